// promenix-data demo DIR [--songs FILE] [--calls FILE] [--choreo FILE]: a
// new data folder that looks like a caller's: the demo songs (from the
// tab-separated song list, data/demo-songs.tsv by default), each with a
// formatted cue sheet as its lyrics; the modules and gimmicks with formatted
// notes (data/demo-choreo.txt); the call list (data/demo-calls.tsv); and a
// short play log. The music files are made elsewhere.
#include <fstream>
#include <iostream>
#include <sstream>

#include "catalogue/data_folder.h"
#include "command_registry.h"
#include "dbase/table.h"
#include "demo_text.h"

namespace {

// One row of the demo song list, column for column, except SECONDS, which is parsed into seconds
// as a number.
struct DemoSong {
  std::string nr, recordName, title, kind, interprete, bstnr, level, bpm, key;
  int seconds = 0;
};

// "hh:mm:ss"
std::string durationText(int seconds) {
  char text[16];
  // The hour is taken modulo 100 so no more than two digits reach the buffer; 3725 seconds gives
  // 01:02:05.
  std::snprintf(text, sizeof text, "%02d:%02d:%02d", seconds / 3600 % 100, seconds / 60 % 60, seconds % 60);
  return text;
}

std::vector<std::string> tabColumns(const std::string& line) {
  std::vector<std::string> cols;
  std::istringstream split(line);
  // Splitting with getline on a tab means a trailing tab adds no empty last column and an empty
  // line gives no columns at all. The callers' column counts therefore see only the separated
  // parts.
  for (std::string col; std::getline(split, col, '\t');) cols.push_back(col);
  return cols;
}

// The lines of a demo file without line ends; a missing file is an error.
std::vector<std::string> readLines(const std::string& path, const char* what) {
  std::ifstream in(path);
  if (!in) throw std::runtime_error(path + ": cannot read the " + what);
  std::vector<std::string> lines;
  for (std::string line; std::getline(in, line);) {
    // Strips a carriage return so files with CRLF line ends parse the same way as LF ones.
    if (!line.empty() && line.back() == '\r') line.pop_back();
    lines.push_back(line);
  }
  return lines;
}

std::vector<DemoSong> readSongs(const std::string& path) {
  std::vector<DemoSong> songs;
  int number = 0;
  for (const std::string& line : readLines(path, "demo song list")) {
    // Every line is counted, comments and blanks included, so error messages give the file's own
    // line number.
    ++number;
    if (line.empty() || line[0] == '#') continue;
    const std::vector<std::string> cols = tabColumns(line);
    DemoSong s;
    if (cols.size() != 10)
      throw std::runtime_error(path + ":" + std::to_string(number) + ": expected 10 tab-separated columns");
    s.nr = cols[0], s.recordName = cols[1], s.title = cols[2], s.kind = cols[3];
    // cols[4] is skipped here because it holds the duration, which is parsed as a number below.
    s.interprete = cols[5], s.bstnr = cols[6], s.level = cols[7], s.bpm = cols[8], s.key = cols[9];
    try {
      // stoi reads a leading number and ignores what follows, so 90s reads as 90. Text that does
      // not start with a number, or one out of int range, throws and gives the error below.
      s.seconds = std::stoi(cols[4]);
    } catch (const std::exception&) {
      throw std::runtime_error(path + ":" + std::to_string(number) + ": SECONDS is not a number");
    }
    songs.push_back(s);
  }
  // addPlayLog picks songs modulo the list's size, which needs at least one song.
  if (songs.empty()) throw std::runtime_error(path + ": no songs in the demo song list");
  return songs;
}

// A cue sheet: the calls of the song's figure or patter, with headings.
std::vector<std::string> lyricsFor(const DemoSong& s) {
  // Patter songs get a short sheet with their tempo and key, and every other kind gets the longer
  // opener-and-figure sheet. The leading *, - and ! are markup that demoRtf formats.
  if (s.kind == "patter")
    return {"* Patter: " + s.bpm + " beats per minute, key of " + s.key,
            "- Heads Lead Right, Circle to a Line", "- Pass the Ocean, Swing Thru", "- Boys Run Right, Half Tag",
            "- Scoot Back, Allemande Left", "! New dancers: slow the music to " + s.bpm + " - 4."};
  return {"* Opener, middle break and closer",
          "Walk around the lantern light, your corner see-saw,",
          "- Circle Left", "- Allemande Left, Weave the Ring", "- Swing and Promenade",
          "* Figure: twice for the heads, twice for the sides",
          "- Heads Promenade Halfway, Down the Middle Square Thru Four",
          "- Dosado, Swing Thru, Boys Run Right", "- Ferris Wheel, Centres Square Thru Three",
          "- Swing the Corner Lady, Promenade Her Home",
          "Join hands and circle, the evening breeze is blowing, Grüße!",
          "! Tag the last line of the closer twice (key of " + s.key + ")."};
}

void addSongs(const std::string& dir, const std::vector<DemoSong>& songs) {
  auto t = dbase::Table::open(dir, "records.dbf", false, true);
  for (const DemoSong& s : songs) {
    // append starts a new row, the setters fill it, and post stores it before the next row starts.
    t->append();
    t->setText("LFD_NR", s.nr);
    t->setText("TITEL", s.title);
    // DAUER holds the duration as hh:mm:ss text, not as a number.
    t->setText("DAUER", durationText(s.seconds));
    t->setText("LEVEL", s.level);
    t->setText("INTERPRETE", s.interprete);
    t->setText("BSTNR", s.bstnr);
    // The remark field sums up kind, tempo and key, e.g. patter, 128 BPM, key G.
    t->setText("Bemerkunge", s.kind + ", " + s.bpm + " BPM, key " + s.key);
    t->setText("RECORDNAME", s.recordName);
    t->setMemo("MODULE", promenix::data::demoRtf(s.title, lyricsFor(s)));
    t->post();
  }
}

// A module or gimmick: its columns (empty ones hold a single blank, as a new
// row's do) and the markup of its text.
struct TextRow {
  std::string table;  // "module" or "gimmick"
  std::vector<std::string> columns;  // NR LEVEL NAME OPEN_BREAK FIGURE BIS BIS_SUBNR
  // The lines between a header line and the next blank line, passed to demoRtf unchanged.
  std::vector<std::string> markup;
};

// Outside a text, blank and # lines are skipped and any other line must be a header. After a
// header, every line up to the next blank one is markup for that row, so a # line inside a text is
// kept as markup.
std::vector<TextRow> readTextRows(const std::string& path) {
  std::vector<TextRow> rows;
  bool inText = false;
  int number = 0;
  for (const std::string& line : readLines(path, "demo modules and gimmicks")) {
    ++number;
    if (!inText && (line.empty() || line[0] == '#')) continue;
    if (inText && line.empty()) {
      inText = false;
      continue;
    }
    if (inText) {
      rows.back().markup.push_back(line);
      continue;
    }
    std::vector<std::string> cols = tabColumns(line);
    // The last column is optional because a trailing tab yields no empty column. resize(8) adds it
    // as an empty string, which then becomes a blank like every other empty column.
    if (cols.size() < 7 || cols.size() > 8 || (cols[0] != "module" && cols[0] != "gimmick"))
      throw std::runtime_error(path + ":" + std::to_string(number) +
                               ": expected module|gimmick and 7 tab-separated columns");
    cols.resize(8);
    for (std::string& c : cols)
      if (c.empty()) c = " ";
    // cols[0] is the table kind; the seven columns after it map in order onto NR through
    // BIS_SUBNR.
    rows.push_back({cols[0], {cols.begin() + 1, cols.end()}, {}});
    inText = true;
  }
  return rows;
}

// One parsed list serves both tables. kind picks the module or the gimmick rows, so each call
// writes only its own.
void addTextRows(const std::string& dir, const char* file, const char* kind, const std::vector<TextRow>& rows) {
  static const char* const fields[] = {"NR", "LEVEL", "NAME", "OPEN_BREAK", "FIGURE", "BIS", "BIS_SUBNR"};
  auto t = dbase::Table::open(dir, file, false, true);
  for (const TextRow& r : rows) {
    if (r.table != kind) continue;
    t->append();
    for (size_t i = 0; i < r.columns.size(); ++i) t->setText(fields[i], r.columns[i]);
    // columns[2] is NAME, which demoRtf uses as the title of the text.
    t->setMemo("MODULE", promenix::data::demoRtf(r.columns[2], r.markup));
    t->post();
  }
}

// Unlike the songs and the modules, the call list is parsed while its rows are written. An empty
// SUBNR is stored as a single blank.
void addCalls(const std::string& dir, const std::string& path) {
  auto t = dbase::Table::open(dir, "records3.dbf", false, true);
  int number = 0;
  for (const std::string& line : readLines(path, "demo call list")) {
    ++number;
    if (line.empty() || line[0] == '#') continue;
    const std::vector<std::string> cols = tabColumns(line);
    if (cols.size() != 4)
      throw std::runtime_error(path + ":" + std::to_string(number) + ": expected 4 tab-separated columns");
    t->append();
    t->setText("NR", cols[0]);
    t->setText("SUBNR", cols[1].empty() ? " " : cols[1]);
    t->setText("CALL", cols[2]);
    t->setText("LEVEL", cols[3]);
    t->post();
  }
}

void addPlayLog(const std::string& dir, const std::vector<DemoSong>& songs) {
  struct Entry {
    size_t song;
    const char *begin, *end;
  };
  // Three fixed plays. Song indices wrap modulo the list's size, so index 3 with two songs is song
  // 1. The last entry has no end time, so it gets neither ENDE nor DAUER.
  static const Entry entries[] = {{0, "20:05:10", "20:06:42"}, {3, "20:09:30", "20:10:34"}, {1, "20:14:02", ""}};
  auto t = dbase::Table::open(dir, "records5.dbf", false, true);
  for (const Entry& e : entries) {
    const DemoSong& s = songs[e.song % songs.size()];
    t->append();
    t->setText("RECORDNAME", s.recordName);
    t->setText("INTERPRETE", s.interprete);
    t->setText("BSTNR", s.bstnr);
    t->setDate("DATUM", dbase::Date{2026, 12, 12});
    t->setText("BEGINN", e.begin);
    if (*e.end) {
      // stoi stops at each colon, so offsets 0, 3 and 6 read hours, minutes and seconds. 20:06:42
      // minus 20:05:10 is 92 seconds, written as 00:01:32.
      auto seconds = [](const char* hms) { return std::stoi(hms) * 3600 + std::stoi(hms + 3) * 60 + std::stoi(hms + 6); };
      t->setText("ENDE", e.end);
      t->setText("DAUER", durationText(seconds(e.end) - seconds(e.begin)));
    }
    t->post();
  }
}

int runDemo(const promenix::data::Args& args) {
  if (args.positional.size() != 1) throw promenix::data::UsageError();
  const std::string dir = args.positional[0];
  // Each list has a default in the source tree's data folder, used when its option is not given.
  const std::string songList = args.value("songs", PROMENIX_SOURCE_DIR "/data/demo-songs.tsv");
  const std::string callList = args.value("calls", PROMENIX_SOURCE_DIR "/data/demo-calls.tsv");
  const std::string choreo = args.value("choreo", PROMENIX_SOURCE_DIR "/data/demo-choreo.txt");
  // Everything is read before anything is written.
  const std::vector<DemoSong> songs = readSongs(songList);
  const std::vector<TextRow> textRows = readTextRows(choreo);
  // The call list is read here only so a missing file fails before the folder is created; addCalls
  // parses its lines later.
  readLines(callList, "demo call list");
  catalogue::createDataFolder(dir);
  addSongs(dir, songs);
  // Each kind goes to its own table: records2 takes modules, records3 the calls, records4 gimmicks
  // and records5 the play log.
  addTextRows(dir, "records2.dbf", "module", textRows);
  addCalls(dir, callList);
  addTextRows(dir, "records4.dbf", "gimmick", textRows);
  addPlayLog(dir, songs);
  std::cout << "demo data folder written to " << dir << " (" << songs.size() << " songs from " << songList << ")\n";
  return 0;
}

}  // namespace

PROMENIX_DATA_COMMAND(demo, "demo DIR [--songs FILE] [--calls FILE] [--choreo FILE]",
                      "creates DIR with demo rows in every table (default lists in the source tree's data/)",
                      runDemo, "songs,calls,choreo")
