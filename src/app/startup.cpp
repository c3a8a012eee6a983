#include "startup.h"

#include <QApplication>
#include <memory>

#include "audio/tone.h"
#include "player/audio_notify.h"
#include "program_logo.h"
#include "u_global.h"
#include "u_main.h"

using namespace u_global;

int RunPromenix(int argc, char** argv) {
  QApplication app(argc, argv);
  // Warning tones sound through the audio output, mixed over the music.
  SetToneDevice([](int hz) { audio::ToneStart(hz); }, [] { audio::ToneStop(); });
  SetAudioNotify([](bool tone, const QString& a, const QString& b, const QString& c) { Notify(tone, a, b, c); });
  ReadConfiguration();
  if (StartAbort) return 1;
  QApplication::setApplicationName(Titel);
  QApplication::setWindowIcon(ProgramIcon());
  auto start = std::make_unique<TF_Main>();
  if (StartAbort) return 1;  // no window has been shown, only the messages
  // The main window: created when Start has checked the songs, shown
  // modally, destroyed when it closes. It joins here once it is part of the
  // program; until then Start ends the program after the check.
  start->ShowMainWindow = [] {};
  start->show();
  return app.exec();
}
