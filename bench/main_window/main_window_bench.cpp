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
// the row visible); a failed check ends the run with exit code 1. Each time
// is taken on the wall clock and as the CPU time of the interface thread
// (the machine may be shared: the wall clock then includes waits for a
// core). The results are printed as markdown table rows: measure, goal,
// measured, notes.
#include <QApplication>
#include <QDir>
#include <QHeaderView>
#include <QLabel>
#include <QLineEdit>
#include <QTest>

#include <algorithm>
#include <cstdio>
#include <ctime>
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

// A point in time: the wall clock and the CPU time this thread has used. On
// a shared machine the wall clock also counts the waits for a core; the CPU
// time is what the work itself took.
struct Clock {
  double wallMs, cpuMs;
  static Clock now() {
    timespec wall{}, cpu{};
    clock_gettime(CLOCK_MONOTONIC, &wall);
    clock_gettime(CLOCK_THREAD_CPUTIME_ID, &cpu);
    return {wall.tv_sec * 1e3 + wall.tv_nsec / 1e6, cpu.tv_sec * 1e3 + cpu.tv_nsec / 1e6};
  }
};

struct Samples {
  std::vector<double> ms, cpuMs;

  void add(const Clock& from, const Clock& to) {
    ms.push_back(to.wallMs - from.wallMs);
    cpuMs.push_back(to.cpuMs - from.cpuMs);
  }
  void addLastOf(const Samples& other) {
    ms.push_back(other.ms.back());
    cpuMs.push_back(other.cpuMs.back());
  }
  void time(const std::function<void()>& action) {
    const Clock from = Clock::now();
    action();
    add(from, Clock::now());
  }
  static double at(std::vector<double> v, double q) {
    std::sort(v.begin(), v.end());
    return v.empty() ? 0 : v[std::min(v.size() - 1, size_t(q * double(v.size())))];
  }
  double wall(double q) const { return at(ms, q); }
  double cpu(double q) const { return at(cpuMs, q); }
  QString text() const {
    return QStringLiteral("median %1 ms, 95 %: %2 ms, max %3 ms; CPU median %4 ms, 95 %: %5 ms, max %6 ms (%7 actions)")
        .arg(at(ms, 0.5), 0, 'f', 2).arg(at(ms, 0.95), 0, 'f', 2).arg(at(ms, 1), 0, 'f', 2)
        .arg(at(cpuMs, 0.5), 0, 'f', 2).arg(at(cpuMs, 0.95), 0, 'f', 2).arg(at(cpuMs, 1), 0, 'f', 2)
        .arg(ms.size());
  }
};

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
    Clock pressed{}, called{}, shown{};
    start->ShowMainWindow = [&] {
      called = Clock::now();
      menu->show();
      QApplication::processEvents();  // activation and the first paint
      shown = Clock::now();
    };
    pressed = Clock::now();
    start->Btn_StartClick();
    check(shown.wallMs > 0 && menu->isVisible() && !StartAbort, QStringLiteral("the main window was not shown"));
    check(SongCount > 0, QStringLiteral("no song was checked"));
    total.add(pressed, shown);
    untilCalled.add(pressed, called);
    songs = SongCount;
    SongCount = 0;
  }
  row(QStringLiteral("Start pressed → main window shown, %1 songs, all files present").arg(songs),
      QStringLiteral("≤ 1 s"),
      QStringLiteral("first %1 ms (CPU %2 ms); %3")
          .arg(total.ms.front(), 0, 'f', 1).arg(total.cpuMs.front(), 0, 'f', 1).arg(total.text()),
      QStringLiteral("of which the song-file check (until the main window is called): median %1 ms")
          .arg(untilCalled.wall(0.5), 0, 'f', 1));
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
  // Times an action and everything it caused, the repaint included.
  void act(Samples& s, const std::function<void()>& action) const {
    s.time([&] {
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
  Samples s, locates, newSong;
  const int before = w.grid.paints;
  for (int k = 0; k < 20; ++k) {
    const int nr = 1 + int(random() % unsigned(w.songs));
    const QString name = QString::fromStdString(bench::benchRecordName(nr));
    box->clear();
    QApplication::processEvents();
    for (qsizetype i = 0; i < name.size(); ++i) {
      const int shown = w.menu.Songs->currentSongNr();
      w.act(s, [&] { QTest::keyClick(box, name[i].toLatin1()); });
      if (w.menu.Songs->currentSongNr() != shown) newSong.addLastOf(s);
      // The same search on a cursor of its own: the table's share of the time.
      const std::string typed = name.left(i + 1).toStdString();
      locates.time([&] { own->locate("RECORDNAME", typed, true, true); });
    }
    check(box->text() == name, QStringLiteral("typed %1, the box holds %2").arg(name, box->text()));
    check(w.menu.Songs->currentSongNr() == nr, QStringLiteral("search for %1 did not find song %2").arg(name).arg(nr));
    w.checkGridOnCursor(QStringLiteral("search"));
  }
  row(QStringLiteral("Search keystroke → grid on the found row, %1 songs").arg(w.songs), QStringLiteral("≤ 5 ms"),
      s.text(),
      QStringLiteral("whole record names of 20 random songs typed key by key (title order, prefix search "
                     "without case); the %1 keys that found another song (new lyrics, grid scrolled): CPU "
                     "median %2 ms, max %3 ms; the table's locate alone: median %4 ms, max %5 ms; ")
              .arg(newSong.ms.size()).arg(newSong.cpu(0.5), 0, 'f', 2).arg(newSong.cpu(1), 0, 'f', 2)
              .arg(locates.cpu(0.5), 0, 'f', 2).arg(locates.cpu(1), 0, 'f', 2) +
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
    w.act(s, [&] { QTest::mouseClick(header->viewport(), Qt::LeftButton, {}, at); });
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
    w.act(s, [&] { QTest::keyClick(grid, Qt::Key_Down); });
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
    w.act(s, [&] { QTest::keyClick(grid, Qt::Key_PageDown); });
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
  Samples created;
  created.time([&] { menu = std::make_unique<TF_Menu>(); });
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
    again.time([&] { menu = std::make_unique<TF_Menu>(); });
    menu.reset();
  }
  row(QStringLiteral("Main window creation (texts, five tables, audio set-up), %1 songs").arg(w.songs),
      QStringLiteral("≤ 300 ms"),
      QStringLiteral("%1 ms (CPU %2 ms)").arg(created.wall(1), 0, 'f', 1).arg(created.cpu(1), 0, 'f', 1),
      QStringLiteral("first creation in the process, after the start window as at start-up; five more: median "
                     "%1 ms, max %2 ms (the sound output is open by then)")
          .arg(again.wall(0.5), 0, 'f', 1).arg(again.wall(1), 0, 'f', 1));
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
