// promenix-data demo DIR [--songs FILE]: a new data folder with a few demo
// rows in every table: the six demo songs (from the tab-separated song list,
// data/demo-songs.tsv by default) with short RTF lyrics, some modules, calls
// and gimmicks, and a short play log. The music files are made elsewhere.
#include <fstream>
#include <iostream>
#include <sstream>

#include "catalogue/data_folder.h"
#include "command_registry.h"
#include "dbase/table.h"

namespace {

struct DemoSong {
  std::string nr, recordName, title, kind, interprete, bstnr, level, bpm, key;
  int seconds = 0;
};

// "hh:mm:ss"
std::string durationText(int seconds) {
  char text[16];
  std::snprintf(text, sizeof text, "%02d:%02d:%02d", seconds / 3600 % 100, seconds / 60 % 60, seconds % 60);
  return text;
}

std::vector<DemoSong> readSongs(const std::string& path) {
  std::ifstream in(path);
  if (!in) throw std::runtime_error(path + ": cannot read the demo song list");
  std::vector<DemoSong> songs;
  std::string line;
  for (int number = 1; std::getline(in, line); ++number) {
    if (!line.empty() && line.back() == '\r') line.pop_back();
    if (line.empty() || line[0] == '#') continue;
    std::vector<std::string> cols;
    std::istringstream split(line);
    for (std::string col; std::getline(split, col, '\t');) cols.push_back(col);
    DemoSong s;
    if (cols.size() != 10)
      throw std::runtime_error(path + ":" + std::to_string(number) + ": expected 10 tab-separated columns");
    s.nr = cols[0], s.recordName = cols[1], s.title = cols[2], s.kind = cols[3];
    s.interprete = cols[5], s.bstnr = cols[6], s.level = cols[7], s.bpm = cols[8], s.key = cols[9];
    try {
      s.seconds = std::stoi(cols[4]);
    } catch (const std::exception&) {
      throw std::runtime_error(path + ":" + std::to_string(number) + ": SECONDS is not a number");
    }
    songs.push_back(s);
  }
  if (songs.empty()) throw std::runtime_error(path + ": no songs in the demo song list");
  return songs;
}

// A rich-text document as a word processor writes it: a bold centred title,
// then one paragraph per line. Lines are 7-bit text with RTF escapes.
std::string rtfDocument(const std::string& title, const std::vector<std::string>& lines) {
  std::string rtf =
      "{\\rtf1\\ansi\\ansicpg1252\\deff0\\nouicompat\\deflang1031{\\fonttbl{\\f0\\fnil\\fcharset0 Arial;}}\r\n"
      "{\\*\\generator Riched20 10.0.19041}\\viewkind4\\uc1 \r\n"
      "\\pard\\qc\\b\\f0\\fs24 " + title + "\\b0\\par\r\n\\pard\\par\r\n";
  for (const std::string& l : lines) rtf += l + "\\par\r\n";
  return rtf + "}\r\n";
}

std::vector<std::string> lyricsFor(const DemoSong& s) {
  if (s.kind == "patter")
    return {"Patter at " + s.bpm + " beats per minute, key of " + s.key + ".",
            "Heads lead right and circle to a line,", "Pass the ocean, swing thru, boys run right,",
            "Half tag, scoot back, find your corner: left allemande."};
  return {"Opener, middle break and closer:", "Walk around the lantern light, your corner see-saw,",
          "Join hands and circle, the evening breeze is blowing,",
          "Heads promenade halfway, down the middle, square thru four,",
          "Swing the corner lady, promenade her home. Gr\\'fc\\'dfe!", "Figure twice for heads, twice for sides."};
}

void addSongs(const std::string& dir, const std::vector<DemoSong>& songs) {
  auto t = dbase::Table::open(dir, "records.dbf", false, true);
  for (const DemoSong& s : songs) {
    t->append();
    t->setText("LFD_NR", s.nr);
    t->setText("TITEL", s.title);
    t->setText("DAUER", durationText(s.seconds));
    t->setText("LEVEL", s.level);
    t->setText("INTERPRETE", s.interprete);
    t->setText("BSTNR", s.bstnr);
    t->setText("Bemerkunge", s.kind + ", " + s.bpm + " BPM, key " + s.key);
    t->setText("RECORDNAME", s.recordName);
    t->setMemo("MODULE", rtfDocument(s.title, lyricsFor(s)));
    t->post();
  }
}

struct TextRow {
  int nr;
  const char *level, *name, *openBreak, *figure, *bis, *bisSubnr;
  std::vector<std::string> lines;
};

void addTextRows(const std::string& dir, const char* file, const std::vector<TextRow>& rows) {
  auto t = dbase::Table::open(dir, file, false, true);
  for (const TextRow& r : rows) {
    t->append();
    t->setInteger("NR", r.nr);
    t->setText("LEVEL", r.level);
    t->setText("NAME", r.name);
    t->setText("OPEN_BREAK", r.openBreak);
    t->setText("FIGURE", r.figure);
    t->setText("BIS", r.bis);
    t->setText("BIS_SUBNR", r.bisSubnr);
    t->setMemo("MODULE", rtfDocument(r.name, r.lines));
    t->post();
  }
}

void addCalls(const std::string& dir) {
  struct Call {
    int nr;
    const char *subnr, *call, *level;
  };
  static const Call calls[] = {
      {1, " ", "Circle Left", "MS"},      {2, " ", "Forward and Back", "MS"}, {3, "a", "Dosado", "MS"},
      {3, "b", "Swing", "MS"},            {4, " ", "Promenade", "MS"},        {5, " ", "Allemande Left", "MS"},
      {6, " ", "Right and Left Grand", "MS"}, {12, " ", "Square Thru", "MS"}, {20, " ", "Swing Thru", "MS"},
      {31, " ", "Spin Chain Thru", "Plus"}, {32, " ", "Relay the Deucey", "Plus"}};
  auto t = dbase::Table::open(dir, "records3.dbf", false, true);
  for (const Call& c : calls) {
    t->append();
    t->setInteger("NR", c.nr);
    t->setText("SUBNR", c.subnr);
    t->setText("CALL", c.call);
    t->setText("LEVEL", c.level);
    t->post();
  }
}

void addPlayLog(const std::string& dir, const std::vector<DemoSong>& songs) {
  struct Entry {
    size_t song;
    const char *begin, *end;
  };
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
  const std::string songList = args.value("songs", PROMENIX_SOURCE_DIR "/data/demo-songs.tsv");
  const std::vector<DemoSong> songs = readSongs(songList);  // before anything is written
  catalogue::createDataFolder(dir);
  addSongs(dir, songs);
  addTextRows(dir, "records2.dbf",
              {{1, "MS", "Zero Box Get-Out", "Break", " ", "12", " ",
                {"From a zero box:", "Swing thru, boys run right, bend the line,", "Star thru, pass thru, left allemande."}},
               {2, "MS", "Heads Square Thru Opener", "Opener", " ", "12", " ",
                {"Heads square thru four,", "Dosado to a wave, girls trade,", "Recycle, pass thru, trade by, left allemande."}},
               {3, "Plus", "Spin Chain Figure", " ", "Figure", "31", " ",
                {"Heads lead right, veer left,", "Ferris wheel, centres pass thru,", "Spin chain thru, girls circulate double,",
                 "Boys run right, swing the corner, promenade."}}});
  addCalls(dir);
  addTextRows(dir, "records4.dbf",
              {{1, "MS", "Lantern Echo", " ", " ", "6", " ",
                {"Dancers echo the caller's last word on every promenade."}},
               {2, "Plus", "Relay Surprise", " ", "Figure", "32", " ",
                {"Relay the deucey from a tidal wave,", "then a sudden right and left grand."}}});
  addPlayLog(dir, songs);
  std::cout << "demo data folder written to " << dir << " (" << songs.size() << " songs from " << songList << ")\n";
  return 0;
}

}  // namespace

PROMENIX_DATA_COMMAND(demo, "demo DIR [--songs FILE]",
                      "creates DIR with demo rows in every table (songs from FILE, default data/demo-songs.tsv)",
                      runDemo, "songs")
