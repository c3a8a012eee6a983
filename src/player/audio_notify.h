// The message routine the engine set-up and the error report talk through.
//
// The application installs its message box (a warning tone, then up to
// three lines) with SetAudioNotify(); tests install a recorder. Until one is
// installed, messages go to standard error.
#pragma once

#include <QString>
#include <functional>

using AudioNotifyFunction =
    std::function<void(bool tone, const QString& line1, const QString& line2, const QString& line3)>;

// Installs `notify`; an empty function restores the default.
void SetAudioNotify(AudioNotifyFunction notify);

void AudioNotify(bool tone, const QString& line1, const QString& line2 = QString(),
                 const QString& line3 = QString());
