/*
 * Checks the loaded audio libraries against their required versions, opens the default output, and
 * shows each failure through AudioNotify; the combined result tells the caller whether to
 * terminate. Bass_Fehler formats a failed library call for the same notifier.
 */
#include "engine_setup.h"

#include "audio/bass_api.h"
#include "audio_notify.h"

std::vector<audio::LibraryVersion> LoadedAudioLibraries() {
  return {audio::OutputLibraryVersion(), audio::DecoderLibraryVersion(),
          audio::TempoLibraryVersion()};
}

bool SetUpAudioEngine(void* window) { return SetUpAudioEngine(LoadedAudioLibraries(), window); }

bool SetUpAudioEngine(const std::vector<audio::LibraryVersion>& versions, void* window) {
  bool terminate = false;
  // The loop never breaks, so one wrong library does not hide a later one, and the output is still
  // opened afterwards.
  for (const audio::LibraryVersion& v : versions) {
    if (v.ok) continue;
    const QString name = QString::fromStdString(v.name);
    AudioNotify(true,
                QStringLiteral("An incorrect version of %1 was loaded (%2 is required)")
                    .arg(name, QString::fromStdString(v.required)),
                QStringLiteral("Incorrect %1").arg(name));
    terminate = true;
  }
  // A second set-up in the same run (a main window built again) finds the
  // output open already; that is no failure.
  if (!BASS_Init(-1, 44100, 0, window, nullptr) && BASS_ErrorGetCode() != audio::kErrorAlready) {
    AudioNotify(true, QStringLiteral("Couldnt Initialize Digital Output"));
    terminate = true;
  }
  // True means that at least one message was shown.
  return terminate;
}

bool Bass_Fehler(const QString& errorName, const QString& tag, bool playing) {
  AudioNotify(true, QStringLiteral("BASS-Fehler"), errorName,
              QStringLiteral("MPlay = ") + (playing ? QStringLiteral("-1") : QStringLiteral("0")) +
                  QChar('\r') + tag);
  return true;
}
