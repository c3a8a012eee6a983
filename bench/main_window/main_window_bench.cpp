// Benchmarks of the start window and the main window, driven as a caller
// drives them, headless (offscreen platform, SDL's dummy audio driver).
//
//   main_window_bench generate FOLDER SONGS   writes a program folder
//   main_window_bench start FOLDER [REPEATS]  Start pressed -> main window shown
//   main_window_bench window FOLDER [ONLY]    creation, search, title click,
//                                             song change, Page Down, memory;
//                                             ONLY (search, title, song or
//                                             page) runs one of them, for a
//                                             profiler
//
// Each measured action ends with the events it caused processed, the
// repaint included (the grid's viewport counts its paint events, and the
// count is printed so that a figure without a repaint shows as such). Every
// action is checked (the song it should reach, the grid on the cursor's row,
// the row visible); a failed check ends the run with exit code 1. The
// results are printed as markdown table rows: measure, goal, measured, notes.
#include <QApplication>
#include <QDir>
#include <QElapsedTimer>
#include <QHeaderView>
#include <QLabel>
#include <QLineEdit>
#include <QTest>

#include <algorithm>
#include <cstdio>
#include <fstream>
#include <functional>
#include <random>
#include <string>
#include <vector>

#include "bench_catalogue.h"
#include "db_grid.h"
#include "dbase/table.h"
#include "player_panel.h"
#include "rich_text_view.h"
#include "song_list_panel.h"
#include "start_checks.h"
#include "text_panes.h"
#include "u_global.h"
#include "u_main.h"
#include "u_menu.h"

using namespace u_global;

namespace {

// ---- measuring ---------------------------------------------------------------

struct Samples {
  std::vector<double> ms;
  double at(double q) const {
    std::vector<double> s = ms;
    std::sort(s.begin(), s.end());
    return s.empty() ? 0 : s[std::min(s.size() - 1, size_t(q * double(s.size())))];
  }
  double median() const { return at(0.5); }
  double max() const { return at(1.0); }
  QString text() const {
    return QStringLiteral("median %1 ms, 95 %: %2 ms, max %3 ms (%4 actions)")
        .arg(median(), 0, 'f', 2).arg(at(0.95), 0, 'f', 2).arg(max(), 0, 'f', 2).arg(ms.size());
  }
};

double timeMs(const std::function<void()>& action) {
  QElapsedTimer t;
  t.start();
  action();
  return double(t.nsecsElapsed()) / 1e6;
}

// VmRSS or VmHWM of this process in MB.
double memoryMb(const char* key) {
  std::ifstream status("/proc/self/status");
  for (std::string line; std::getline(status, line);)
    if (line.rfind(key, 0) == 0) return std::stod(line.substr(line.find(':') + 1)) / 1024.0;
  return 0;
}

void row(const QString& measure, const QString& goal, const QString& measured, const QString& notes) {
  std::printf("| %s | %s | %s | %s |\n", qPrintable(measure), qPrintable(goal), qPrintable(measured),
              qPrintable(notes));
  std::fflush(stdout);
}

[[noreturn]] void fail(const QString& what) {
  std::fprintf(stderr, "main_window_bench: check failed: %s\n", qPrintable(what));
  std::exit(1);
}

void check(bool ok, const QString& what) {
  if (!ok) fail(what);
}

class PaintCounter : public QObject {
 public:
  int paints = 0;
  bool eventFilter(QObject*, QEvent* event) override {
    if (event->type() == QEvent::Paint) ++paints;
    return false;
  }
};

// ---- the program folder ------------------------------------------------------

void configureIn(const QString& folder) {
  check(QDir::setCurrent(folder), folder + QStringLiteral(": no such folder"));
  ReadConfiguration();
  check(!StartAbort, QStringLiteral("the configuration was refused"));
  SetNotifyBox([](const QString& text) { fail(QStringLiteral("message shown: ") + text); });
}

// ---- Start pressed -> main window shown ----------------------------------------

int runStart(const QString& folder, int repeats) {
  configureIn(folder);
  Samples total, untilCalled;
  int songs = 0;
  for (int i = 0; i < repeats; ++i) {
    // As start-up: the start window, then the main window, both before Start.
    auto start = std::make_unique<TF_Main>();
    auto menu = std::make_unique<TF_Menu>();
    start->show();
    QApplication::processEvents();
    QElapsedTimer t;
    double called = -1, shown = -1;
    start->ShowMainWindow = [&] {
      called = double(t.nsecsElapsed()) / 1e6;
      menu->show();
      QApplication::processEvents();  // activation and the first paint
      shown = double(t.nsecsElapsed()) / 1e6;
    };
    t.start();
    start->Btn_StartClick();
    check(shown >= 0 && menu->isVisible() && !StartAbort, QStringLiteral("the main window was not shown"));
    check(SongCount > 0, QStringLiteral("no song was checked"));
    total.ms.push_back(shown);
    untilCalled.ms.push_back(called);
    songs = SongCount;
    SongCount = 0;
  }
  row(QStringLiteral("Start pressed → main window shown, %1 songs, all files present").arg(songs),
      QStringLiteral("≤ 1 s"),
      QStringLiteral("first %1 ms; %2").arg(total.ms.front(), 0, 'f', 1).arg(total.text()),
      QStringLiteral("of which the song-file check (until the main window is called): median %1 ms")
          .arg(untilCalled.median(), 0, 'f', 1));
  return 0;
}

// ---- the main window --------------------------------------------------------------

struct Window {
  TF_Menu& menu;
  PaintCounter& grid;
  int songs;

  DBGrid* dbGrid() const { return menu.Songs->DBGrid_Records; }
  // The grid shows the cursor's row, highlighted and in view.
  void checkGridOnCursor(const QString& what) const {
    const QModelIndex current = dbGrid()->currentIndex();
    check(current.isValid() && current.row() == int(menu.Songs->Records1()->position()),
          what + QStringLiteral(": the grid is not on the cursor's row"));
    check(dbGrid()->viewport()->rect().intersects(dbGrid()->visualRect(current)),
          what + QStringLiteral(": the row is not in view"));
  }
  // An action, then everything it caused, the repaint included.
  double act(const std::function<void()>& action) const {
    return timeMs([&] {
      action();
      QApplication::processEvents();
    });
  }
  QString paints(int before, size_t actions) const {
    return QStringLiteral("grid repainted %1 times in %2 actions").arg(grid.paints - before).arg(actions);
  }
};

void searchKeystroke(Window& w) {
  QLineEdit* box = w.menu.Songs->Edt_RecordSearch;
  box->setFocus();
  QApplication::processEvents();
  check(SearchFocus, QStringLiteral("the search box did not take the focus"));
  auto own = dbase::Table::open(MDBF_Lw.toStdString(), "records.dbf", true, false);
  own->selectTag("TITEL");
  std::mt19937 random(11);
  Samples s, locates;
  const int before = w.grid.paints;
  for (int k = 0; k < 20; ++k) {
    const int nr = 1 + int(random() % unsigned(w.songs));
    const QString name = QString::fromStdString(bench::benchRecordName(nr));
    box->clear();
    QApplication::processEvents();
    for (qsizetype i = 0; i < name.size(); ++i) {
      s.ms.push_back(w.act([&] { QTest::keyClick(box, name[i].toLatin1()); }));
      // The same search on a cursor of its own: the table's share of the time.
      const std::string typed = name.left(i + 1).toStdString();
      locates.ms.push_back(timeMs([&] { own->locate("RECORDNAME", typed, true, true); }));
    }
    check(box->text() == name, QStringLiteral("typed %1, the box holds %2").arg(name, box->text()));
    check(w.menu.Songs->currentSongNr() == nr, QStringLiteral("search for %1 did not find song %2").arg(name).arg(nr));
    w.checkGridOnCursor(QStringLiteral("search"));
  }
  row(QStringLiteral("Search keystroke → grid on the found row, %1 songs").arg(w.songs), QStringLiteral("≤ 5 ms"),
      s.text(),
      QStringLiteral("whole record names of 20 random songs typed key by key (title order, prefix search "
                     "without case); of which the table's locate: median %1 ms, max %2 ms; ")
              .arg(locates.median(), 0, 'f', 2).arg(locates.max(), 0, 'f', 2) +
          w.paints(before, s.ms.size()));
}

void titleClick(Window& w) {
  DBGrid* grid = w.dbGrid();
  grid->setFocus();
  QApplication::processEvents();
  QHeaderView* header = grid->horizontalHeader();
  const char* const tags[] = {"LFD_NR", "TITEL", "Dauer", "Level", "Artist"};
  std::mt19937 random(5);
  Samples s;
  const int before = w.grid.paints;
  for (int k = 0; k < 25; ++k) {
    const int column = (k + 1) % 5;
    w.menu.Songs->locateSong(1 + int(random() % unsigned(w.songs)));
    QApplication::processEvents();
    const int nr = w.menu.Songs->currentSongNr();
    const QPoint at(header->sectionViewportPosition(column) + header->sectionSize(column) / 2, header->height() / 2);
    s.ms.push_back(w.act([&] { QTest::mouseClick(header->viewport(), Qt::LeftButton, {}, at); }));
    check(w.menu.Songs->currentTag().compare(QLatin1String(tags[column]), Qt::CaseInsensitive) == 0,
          QStringLiteral("title click %1 selected %2").arg(column).arg(w.menu.Songs->currentTag()));
    check(w.menu.Songs->currentSongNr() == nr, QStringLiteral("title click moved to another song"));
    w.checkGridOnCursor(QStringLiteral("title click"));
  }
  row(QStringLiteral("Column-title click → re-sorted grid on the same song, %1 songs").arg(w.songs),
      QStringLiteral("≤ 50 ms"), s.text(),
      QStringLiteral("clicks on the titles of number, title, length, level, artist in turn, each on a random "
                     "song; ") + w.paints(before, s.ms.size()));
}

void songSelected(Window& w) {
  DBGrid* grid = w.dbGrid();
  w.menu.Songs->Records1()->selectTag("LFD_NR");
  check(w.menu.Songs->locateSong(bench::kHeavyFirst - 1), QStringLiteral("no song before the long ones"));
  QApplication::processEvents();
  Samples s;
  const int before = w.grid.paints;
  for (int nr = bench::kHeavyFirst; nr <= bench::kHeavyLast; ++nr) {
    s.ms.push_back(w.act([&] { QTest::keyClick(grid, Qt::Key_Down); }));
    check(w.menu.Songs->currentSongNr() == nr, QStringLiteral("Down did not reach song %1").arg(nr));
    check(w.menu.Texts->RTF_Memo_Lyrics->toPlainText().size() > 5000, QStringLiteral("lyrics not shown"));
    check(w.menu.Player->Lbl_Laenge->text() == QLatin1String("05:00"),
          QStringLiteral("length %1 instead of 05:00").arg(w.menu.Player->Lbl_Laenge->text()));
    w.checkGridOnCursor(QStringLiteral("song selected"));
  }
  row(QStringLiteral("Song selected → lyrics shown and length computed (10 KB lyrics; 5-minute MP3 with a "
                     "200 KB picture in its ID3v2 tag)"),
      QStringLiteral("≤ 20 ms"), s.text(),
      QStringLiteral("Down key in the grid onto %1 such songs in turn; ").arg(s.ms.size()) +
          w.paints(before, s.ms.size()));
}

void pageDown(Window& w) {
  DBGrid* grid = w.dbGrid();
  w.menu.Songs->first();
  QApplication::processEvents();
  Samples s;
  const int before = w.grid.paints;
  const int pages = std::min(200, (w.songs - 1) / 25);
  for (int k = 1; k <= pages; ++k) {
    s.ms.push_back(w.act([&] { QTest::keyClick(grid, Qt::Key_PageDown); }));
    check(int(w.menu.Songs->Records1()->position()) == 25 * k, QStringLiteral("Page Down did not move 25 rows"));
    w.checkGridOnCursor(QStringLiteral("page down"));
  }
  row(QStringLiteral("Page Down in the song grid, %1 songs").arg(w.songs), QStringLiteral("≤ 16 ms"), s.text(),
      QStringLiteral("%1 pages from the first song in number order (songs %2 to %3 have 10 KB lyrics and a "
                     "5-minute file); ").arg(s.ms.size()).arg(bench::kHeavyFirst).arg(bench::kHeavyLast) +
          w.paints(before, s.ms.size()));
}

int runWindow(const QString& folder, const std::string& only) {
  configureIn(folder);
  const double baseMb = memoryMb("VmRSS");
  // As start-up: the start window exists before the main window is made.
  auto start = std::make_unique<TF_Main>();
  std::unique_ptr<TF_Menu> menu;
  const double created = timeMs([&] { menu = std::make_unique<TF_Menu>(); });
  start.reset();
  menu->show();
  QApplication::setActiveWindow(menu.get());
  QApplication::processEvents();
  const double openMb = memoryMb("VmRSS");

  PaintCounter counter;
  menu->Songs->DBGrid_Records->viewport()->installEventFilter(&counter);
  Window w{*menu, counter, int(menu->Songs->Records1()->rowCount())};
  const std::pair<const char*, void (*)(Window&)> measures[] = {
      {"search", searchKeystroke}, {"title", titleClick}, {"song", songSelected}, {"page", pageDown}};
  for (const auto& [name, measure] : measures)
    if (only.empty() || only == name) measure(w);
  if (!only.empty()) return 0;
  const double afterMb = memoryMb("VmRSS"), peakMb = memoryMb("VmHWM");
  menu.reset();

  Samples again;
  for (int i = 0; i < 5; ++i) {
    again.ms.push_back(timeMs([&] { menu = std::make_unique<TF_Menu>(); }));
    menu.reset();
  }
  row(QStringLiteral("Main window creation (texts, five tables, audio set-up), %1 songs").arg(w.songs),
      QStringLiteral("≤ 300 ms"), QStringLiteral("%1 ms").arg(created, 0, 'f', 1),
      QStringLiteral("first creation in the process, after the start window as at start-up; five more: median "
                     "%1 ms, max %2 ms (the sound output is open by then)")
          .arg(again.median(), 0, 'f', 1).arg(again.max(), 0, 'f', 1));
  row(QStringLiteral("Resident memory with %1 songs open").arg(w.songs), QStringLiteral("≤ 150 MB"),
      QStringLiteral("%1 MB").arg(openMb, 0, 'f', 1),
      QStringLiteral("main window shown; %1 MB before it was made (Qt, fonts); %2 MB after the actions above, "
                     "peak %3 MB").arg(baseMb, 0, 'f', 1).arg(afterMb, 0, 'f', 1).arg(peakMb, 0, 'f', 1));
  return 0;
}

int usage() {
  std::fprintf(stderr,
               "usage: main_window_bench generate FOLDER SONGS\n"
               "       main_window_bench start FOLDER [REPEATS]\n"
               "       main_window_bench window FOLDER [search|title|song|page]\n");
  return 2;
}

}  // namespace

int main(int argc, char** argv) {
  if (argc < 3) return usage();
  const std::string mode = argv[1];
  if (mode == "generate") {
    if (argc != 4) return usage();
    bench::writeBenchInstallation(argv[2], std::stoi(argv[3]));
    return 0;
  }
  if (!qEnvironmentVariableIsSet("QT_QPA_PLATFORM")) qputenv("QT_QPA_PLATFORM", "offscreen");
  if (!qEnvironmentVariableIsSet("SDL_AUDIODRIVER")) qputenv("SDL_AUDIODRIVER", "dummy");
  QApplication app(argc, argv);
  const QString folder = QString::fromLocal8Bit(argv[2]);
  if (mode == "start") return runStart(folder, argc > 3 ? std::stoi(argv[3]) : 5);
  if (mode == "window") return runWindow(folder, argc > 3 ? argv[3] : "");
  return usage();
}
