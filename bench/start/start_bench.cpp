// start_bench [SONGS]: times, over a generated catalogue of SONGS songs
// (15,000 by default) with a music file for each,
//   check   CheckSongFiles alone (open the catalogue, look for every file)
//   start   Start pressed on the real start window until the main window
//           would be shown (its ShowMainWindow is called)
//   reorg   the whole reorganisation (pack and rebuild all five tables)
// Each is run three times; the table gives every run in milliseconds.
#include <QApplication>

#include "bench_rows.h"
#include <QElapsedTimer>
#include <QPushButton>
#include <QTemporaryDir>
#include <cstdio>

#include "catalogue/reorganisation.h"
#include "catalogue/song_generator.h"
#include "start_checks.h"
#include "u_global.h"
#include "u_main.h"

using namespace u_global;

int main(int argc, char** argv) {
  if (!qEnvironmentVariableIsSet("QT_QPA_PLATFORM")) qputenv("QT_QPA_PLATFORM", "offscreen");
  QApplication app(argc, argv);
  QApplication::setQuitOnLastWindowClosed(false);
  const int songs = argc > 1 ? std::atoi(argv[1]) : 15000;
  QTemporaryDir root;
  MDBF_Lw = root.filePath("data");
  Music_Lw = root.filePath("music");
  ScreenWidth = 1920, ScreenHeight = 1080;
  SetNotifyBox([](const QString& text) { std::fprintf(stderr, "message: %s\n", qPrintable(text)); });
  QElapsedTimer t;
  t.start();
  catalogue::generateSongs(MDBF_Lw.toStdString(), songs, Music_Lw.toStdString());
  std::printf("%d songs generated in %lld ms\n\n| op | run 1 | run 2 | run 3 |\n|---|---:|---:|---:|\n", songs,
              t.elapsed());

  benchRow("check", [] {
    int counter = 0, number = 0;
    if (!CheckSongFiles(counter, number)) std::fprintf(stderr, "check failed at %d\n", number);
  });
  benchRow("start", [] {
    TF_Main w;
    bool shown = false;
    w.ShowMainWindow = [&] { shown = true; };
    w.show();
    QApplication::processEvents();
    w.Btn_Start->click();
    if (!shown) std::fprintf(stderr, "the main window was not reached\n");
  });
  benchRow("reorg", [] {
    catalogue::Reorganisation reorganisation(MDBF_Lw.toStdString());
    if (!reorganisation.run()) std::fprintf(stderr, "%s\n", reorganisation.failure().c_str());
  });
  return 0;
}
