// promenix-shots: renders the program's windows to PNG files, headless.
//
//   promenix-shots OUTDIR PREFIX
//
// Run in a program folder (promenix.ini in the working directory), on Qt's
// offscreen platform whose screen size is the one to show. Reads the
// configuration as start-up does, then writes
//   PREFIX-start.png         the start window as it first shows
//   PREFIX-main.png          the main window after its activation
//   PREFIX-main-modules.png  the same with the modules tab chosen
//   PREFIX-records.png       the catalogue window
//   PREFIX-lyrics.png, PREFIX-modules.png, PREFIX-gimmicks.png, PREFIX-fonttest.png
//                            the editors and the font test window
//   PREFIX-playlog.png       the play-log window
//   PREFIX-options.png       the options window
//   PREFIX-about.png, PREFIX-licence.png  the about and licence windows
//   PREFIX-reorg-busy.png    the reorganisation window while it rebuilds
//   PREFIX-reorg-done.png    the same once it has finished
// The reorganisation rebuilds the tables of the folder: run it on a copy.
// Messages the program would show in a box go to stderr; exit status 1 when
// one was shown or a window could not be rendered.
#include <QApplication>
#include <QDir>
#include <QElapsedTimer>
#include <QLabel>
#include <QPixmap>
#include <QPushButton>
#include <QTabWidget>
#include <QTimer>

#include <cstdio>
#include <functional>

#include "text_panes.h"
#include "u_global.h"
#include "u_main.h"
#include "u_menu.h"
#include "u_neuindiz.h"
#include "u_about.h"
#include "u_lizenz.h"
#include "u_options.h"
#include "u_playlist.h"
#include "u_records.h"
#include "u_lyrics.h"
#include "u_modules.h"
#include "u_fonttest.h"


using namespace u_global;

namespace {

bool failed = false;

void save(QWidget& window, const QString& file) {
  const QPixmap picture = window.grab();
  if (picture.isNull() || !picture.save(file, "PNG")) {
    std::fprintf(stderr, "promenix-shots: %s: cannot render or write\n", qPrintable(file));
    failed = true;
  }
}

// Processes events until `done` or `ms` milliseconds have passed.
void waitFor(const std::function<bool()>& done, int ms) {
  QElapsedTimer t;
  t.start();
  while (!done() && t.elapsed() < ms) QApplication::processEvents(QEventLoop::AllEvents, 20);
}

// Shows a window of the menu as it opens and renders it.
template <class Window>
void shoot(const QString& file) {
  Window window;
  window.show();
  QApplication::setActiveWindow(&window);
  waitFor([] { return false; }, 150);
  save(window, file);
  window.close();
}

}  // namespace

int main(int argc, char** argv) {
  if (argc != 3) {
    std::fprintf(stderr, "usage: promenix-shots OUTDIR PREFIX\n");
    return 2;
  }
  QApplication app(argc, argv);
  const QString out = QDir(QString::fromLocal8Bit(argv[1])).filePath(QString::fromLocal8Bit(argv[2]));
  SetNotifyBox([](const QString& text) {
    std::fprintf(stderr, "promenix-shots: message: %s\n", qPrintable(text));
    failed = true;
  });
  ReadConfiguration();
  if (StartAbort) return 1;
  QApplication::setApplicationName(Titel);

  {
    TF_Main start;
    if (StartAbort) return 1;
    start.show();
    QApplication::processEvents();
    save(start, out + QStringLiteral("-start.png"));
  }
  {
    TF_Menu menu;
    menu.show();
    QApplication::setActiveWindow(&menu);
    waitFor([] { return false; }, 200);  // activation, layout and the first paint
    save(menu, out + QStringLiteral("-main.png"));
    menu.Texts->PaC_Texte->setCurrentWidget(menu.Texts->TaS_Modules);
    QApplication::processEvents();
    save(menu, out + QStringLiteral("-main-modules.png"));
  }  // the windows below and the rebuild open the tables themselves
  shoot<TF_Records>(out + QStringLiteral("-records.png"));
  shoot<TF_Lyrics>(out + QStringLiteral("-lyrics.png"));
  shoot<TF_Modules>(out + QStringLiteral("-modules.png"));
  ModulesMode = false;
  shoot<TF_Modules>(out + QStringLiteral("-gimmicks.png"));
  ModulesMode = true;
  shoot<TF_Fonttest>(out + QStringLiteral("-fonttest.png"));
  shoot<TF_Playlist>(out + QStringLiteral("-playlog.png"));
  shoot<TF_Options>(out + QStringLiteral("-options.png"));
  shoot<TF_About>(out + QStringLiteral("-about.png"));
  shoot<TF_Lizenz>(out + QStringLiteral("-licence.png"));
  {
    TF_NeuIndiz reorganisation;
    // The finished rebuild stays in view for two seconds: the busy picture is
    // taken as soon as the status text is there.
    QTimer poll;
    bool busyTaken = false;
    QObject::connect(&poll, &QTimer::timeout, [&] {
      // A table's step ("... records.dbf (1 / 5)") is shown.
      if (!busyTaken && reorganisation.Lbl_MDX_Missing2->text().contains(QLatin1Char('/'))) {
        busyTaken = true;
        save(reorganisation, out + QStringLiteral("-reorg-busy.png"));
      }
    });
    poll.start(5);
    reorganisation.show();
    waitFor([&] { return reorganisation.Btn_Exit->isVisible(); }, 30000);
    poll.stop();
    QApplication::processEvents();
    save(reorganisation, out + QStringLiteral("-reorg-done.png"));
    if (!busyTaken || !reorganisation.succeeded()) failed = true;
    reorganisation.accept();
  }
  return failed ? 1 : 0;
}
