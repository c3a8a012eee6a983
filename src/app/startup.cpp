#include "startup.h"

#include <QApplication>
#include <memory>

#include "audio/tone.h"
#include "player/audio_notify.h"
#include "program_logo.h"
#include "u_global.h"
#include "u_main.h"
#include "help_key.h"
#include "u_menu.h"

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
  installHelpKey(app);
  auto start = std::make_unique<TF_Main>();
  if (StartAbort) return 1;  // no window has been shown, only the messages
  // The main window is ready (tables open, sound set up) before the start
  // window shows; Start shows it modally and it is destroyed when it closes.
  std::unique_ptr<TF_Menu> menu;
  try {
    menu = std::make_unique<TF_Menu>();
  } catch (const std::exception& e) {
    Notify(true, QString::fromLocal8Bit(e.what()), QString(), QStringLiteral("Click to terminate the program."));
    return 1;
  }
  start->ShowMainWindow = [&menu] {
    menu->ShowModal();
    menu.reset();
  };
  start->show();
  return app.exec();
}
