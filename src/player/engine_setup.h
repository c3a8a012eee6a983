// The audio engine set-up run at the end of the main window's construction,
// and the error report every player operation uses.
//
// SetUpAudioEngine() checks each audio library the layer loads against the
// version it was built for, then opens the default output at 44100 Hz. Each
// failure shows its message (with the warning tone) through AudioNotify and
// makes the result true: the caller then asks the application to terminate.
// A failed check does not stop the set-up: the remaining checks and the
// opening of the output are still attempted, so several messages can appear.
//
// Version messages, one per library that does not fit:
//   "An incorrect version of <library> was loaded (<rule> is required)"
//   "Incorrect <library>"
// with <library> one of libSDL2 (output), libmpg123 (decoding) and
// libSoundTouch (tempo and pitch). The device failure reads
//   "Couldnt Initialize Digital Output".
#pragma once

#include <QString>
#include <vector>

#include "audio/versions.h"

// Set-up with the versions of the libraries actually loaded.
bool SetUpAudioEngine(void* window = nullptr);
// Set-up with given versions (tests use made-up ones).
bool SetUpAudioEngine(const std::vector<audio::LibraryVersion>& versions, void* window = nullptr);

// The libraries in the order they are checked: output, decoding, tempo.
std::vector<audio::LibraryVersion> LoadedAudioLibraries();

// The error report: "BASS-Fehler", the error name, and "MPlay = -1" (while
// a song plays) or "MPlay = 0", a carriage return and the call-site tag.
// Always returns true.
bool Bass_Fehler(const QString& errorName, const QString& tag, bool playing);
