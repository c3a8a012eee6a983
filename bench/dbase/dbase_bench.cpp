// dbase_bench DIR N: times the table engine on the song catalogue
// DIR/records.dbf (with .dbt and .mdx) that TDbf's benchmark (tdbfbench)
// leaves behind: N rows, a memo on every row, the tags LFD_NR, TITEL, Dauer,
// Level and Artist. The operations and their counts are those of tdbfbench,
// so that the two outputs compare line by line:
//     op=<name> n=<N> ms=<milliseconds for the whole operation>
// Lines starting with '#' carry checks (hits, rows per tag, memo owners).
// The values written by appends and edits come from the same kind of
// generator as tdbfbench's (seeded xorshift64*, mixed-case words with about
// 5 % CP1252 umlauts, ~300-byte RTF memos).
#include <sys/resource.h>

#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <string>
#include <vector>

#include "dbase/table.h"

namespace {

int n = 0;
uint64_t seed = 0x9E3779B97F4A7C15ull;

uint64_t nextRand() {
  seed ^= seed >> 12;
  seed ^= seed << 25;
  seed ^= seed >> 27;
  return seed * 0x2545F4914F6CDD1Dull;
}
int randInt(int range) { return static_cast<int>((nextRand() >> 33) % static_cast<uint64_t>(range)); }

std::string randWord() {
  static const char upperUml[] = "\xC4\xD6\xDC\xDF", lowerUml[] = "\xE4\xF6\xFC\xDF";
  int length = 3 + randInt(7);
  bool allUpper = randInt(20) == 0, cap = randInt(2) == 0;
  std::string w;
  for (int i = 0; i < length; ++i) {
    bool upper = allUpper || (i == 0 && cap);
    if (randInt(20) == 0) {
      int k = randInt(4);
      w += upper ? upperUml[k] : lowerUml[k];
    } else {
      char c = char('a' + randInt(26));
      w += upper ? char(c - 32) : c;
    }
  }
  return w;
}

std::string randWords(int minW, int maxW, size_t maxLen) {
  int count = minW + randInt(maxW - minW + 1);
  std::string s;
  for (int i = 0; i < count; ++i) s += (i ? " " : "") + randWord();
  if (s.size() > maxLen) s.resize(maxLen);
  while (!s.empty() && s.back() == ' ') s.pop_back();
  return s;
}

std::string makeMemo(int nr) {
  std::string memo = "{\\rtf1\\ansi\\ansicpg1252\\deff0{\\fonttbl{\\f0\\fswiss Arial;}}\\viewkind4\\uc1\\pard\\f0\\fs20 Song #" +
                     std::to_string(nr) + "\\par ";
  while (memo.size() < 290) {
    for (unsigned char c : randWord()) {
      if (c >= 128) {
        char esc[8];
        std::snprintf(esc, sizeof esc, "\\'%02x", c);
        memo += esc;
      } else {
        memo += char(c);
      }
    }
    memo += ' ';
  }
  return memo + "\\par}";
}

bool memoBelongsTo(const std::string& memo, int64_t nr) {
  return memo.find("Song #" + std::to_string(nr) + "\\par") != std::string::npos;
}

std::string upper1252(std::string s) {
  for (char& ch : s) {
    unsigned char c = static_cast<unsigned char>(ch);
    if ((c >= 'a' && c <= 'z') || (c >= 0xE0 && c <= 0xFE && c != 0xF7)) ch = char(c - 32);
  }
  return s;
}

using Clock = std::chrono::steady_clock;
Clock::time_point t0;
void start() { t0 = Clock::now(); }
void report(const char* op) {
  double ms = std::chrono::duration<double, std::milli>(Clock::now() - t0).count();
  std::printf("op=%s n=%d ms=%.3f\n", op, n, ms);
  std::fflush(stdout);
}

void fill(dbase::Table& t, int nr) {
  static const char* levels[] = {"Basic", "MS", "Plus", "A1", "A2", "C1", "C2", "C3A", "Round"};
  char text[32];
  t.setInteger("LFD_NR", nr);
  t.setText("TITEL", randWords(1, 4, 60));
  std::snprintf(text, sizeof text, "00:%02d:%02d", 2 + randInt(3), randInt(60));
  t.setText("DAUER", text);
  t.setText("LEVEL", levels[randInt(9)]);
  t.setText("INTERPRETE", randWords(1, 3, 40));
  std::snprintf(text, sizeof text, "%c%c%c-%04d", 'A' + randInt(26), 'A' + randInt(26), 'A' + randInt(26),
                randInt(10000));
  t.setText("BSTNR", text);
  if (randInt(2) == 0) t.setText("Bemerkunge", randWords(1, 4, 40));
  t.setText("RECORDNAME", randWords(1, 3, 60));
  t.setMemo("MODULE", makeMemo(nr));
}

void countTags(const std::string& dir, const char* what) {
  auto t = dbase::Table::open(dir, "records.dbf", true, false);
  std::printf("# check %s rows per tag:", what);
  for (const char* tag : {"LFD_NR", "TITEL", "Dauer", "Level", "Artist"}) {
    t->selectTag(tag);
    size_t rows = 0;
    for (t->first(); !t->eof(); t->next()) ++rows;
    std::printf(" %s=%zu", tag, rows);
  }
  std::printf(" problems=%zu\n", t->check().size());
}

}  // namespace

int main(int argc, char** argv) {
  if (argc != 3) {
    std::fprintf(stderr, "usage: dbase_bench DIR N\n");
    return 2;
  }
  const std::string dir = argv[1];
  n = std::atoi(argv[2]);
  try {
    // 1. open shared read-only, tag LFD_NR, first row
    start();
    auto t = dbase::Table::open(dir, "records.dbf", true, false);
    t->selectTag("LFD_NR");
    t->first();
    int64_t first = t->integer("LFD_NR");
    report("open");
    std::printf("# open first LFD_NR=%lld rows=%zu\n", static_cast<long long>(first), t->rowCount());
    const int rows = static_cast<int>(t->rowCount());
    const int titel = t->schema().fieldIndex("TITEL"), recordname = t->schema().fieldIndex("RECORDNAME");

    // 2. scan in TITEL order
    t->selectTag("TITEL");
    start();
    size_t chars = 0, total = 0;
    for (t->first(); !t->eof(); t->next(), ++total) chars += t->text(titel).size() + t->text(recordname).size();
    report("scan");
    std::printf("# scan rows=%zu chars=%zu\n", total, chars);

    // 3. 1000 prefix locates on RECORDNAME (ignore case, partial), TITEL tag
    std::vector<std::string> prefixes(1000);
    for (auto& p : prefixes) p = t->textAt(static_cast<size_t>(randInt(rows)), recordname).substr(0, 3);
    int ok = 0, wrong = 0;
    start();
    for (const auto& p : prefixes)
      if (t->locate("RECORDNAME", p, true, true))
        (upper1252(t->text(recordname).substr(0, p.size())) == upper1252(p) ? ok : wrong)++;
    report("locate_prefix");
    std::printf("# locate_prefix reps=1000 found_ok=%d found_wrong=%d\n", ok, wrong);

    // 4. 1000 number locates, LFD_NR tag
    t->selectTag("LFD_NR");
    ok = wrong = 0;
    start();
    for (int i = 0; i < 1000; ++i) {
      int k = 1 + randInt(rows);
      if (t->locate("LFD_NR", std::to_string(k), false, false)) (t->integer("LFD_NR") == k ? ok : wrong)++;
    }
    report("locate_number");
    std::printf("# locate_number reps=1000 found_ok=%d found_wrong=%d\n", ok, wrong);

    // 5. 100 tag switches keeping the row
    static const char* tags[] = {"LFD_NR", "TITEL", "Dauer", "Level", "Artist"};
    t->moveTo(static_cast<size_t>(randInt(rows)));
    uint32_t target = t->recno();
    int lost = 0;
    start();
    for (int i = 1; i <= 100; ++i) {
      t->selectTag(tags[i % 5]);
      if (t->recno() != target) ++lost;
    }
    report("tag_switch");
    std::printf("# tag_switch reps=100 row_not_kept=%d\n", lost);
    t.reset();

    // 6. writable shared open, 1000 appends with memo
    start();
    t = dbase::Table::open(dir, "records.dbf", false, false);
    t->selectTag("LFD_NR");
    report("open_rw");
    start();
    for (int i = 1; i <= 1000; ++i) {
      t->append();
      fill(*t, rows + i);
      t->post();
    }
    report("append_post");
    const int physical = rows + 1000;

    // 7. 1000 edits of TITEL on random rows
    start();
    for (int i = 0; i < 1000; ++i) {
      t->goToRecord(static_cast<uint32_t>(1 + randInt(physical)));
      t->edit();
      t->setText("TITEL", randWords(1, 4, 60));
      t->post();
    }
    report("edit_post");

    // 8. 1000 deletes of random distinct rows
    std::vector<bool> deleted(physical + 1);
    std::vector<uint32_t> victims;
    while (victims.size() < 1000) {
      int r = 1 + randInt(physical);
      if (!deleted[r]) deleted[r] = true, victims.push_back(static_cast<uint32_t>(r));
    }
    int missed = 0;
    start();
    for (uint32_t r : victims) {
      if (t->goToRecord(r)) t->remove();
      else ++missed;
    }
    report("delete");
    std::printf("# delete reps=1000 missed=%d live_rows=%zu\n", missed, t->rowCount());
    // Not compared: closing writes the index pages the 3000 posts left
    // pending and makes the files durable.
    start();
    t.reset();
    std::printf("# close after the posts ms=%.3f\n",
                std::chrono::duration<double, std::milli>(Clock::now() - t0).count());

    // 9. pack (exclusive open + pack + close)
    start();
    t = dbase::Table::open(dir, "records.dbf", false, true);
    t->pack();
    t.reset();
    report("pack");
    countTags(dir, "pack");

    // 10. rebuild all tags (exclusive open + rebuild + close)
    start();
    t = dbase::Table::open(dir, "records.dbf", false, true);
    t->rebuildTags();
    t.reset();
    report("regen");
    countTags(dir, "regen");

    // 11. 1000 memo reads of random rows
    t = dbase::Table::open(dir, "records.dbf", true, false);
    const int live = static_cast<int>(t->rowCount());
    std::vector<uint32_t> recnos(1000);
    for (auto& r : recnos) r = t->recnoAt(static_cast<size_t>(randInt(live)));
    ok = wrong = 0;
    start();
    for (uint32_t r : recnos) {
      t->goToRecord(r);
      (memoBelongsTo(t->memo("MODULE"), t->integer("LFD_NR")) ? ok : wrong)++;
    }
    report("memo_read");
    std::printf("# memo_read reps=1000 memo_ok=%d memo_wrong=%d\n", ok, wrong);
  } catch (const std::exception& e) {
    std::printf("# FAILED: %s\n", e.what());
    return 1;
  }
  rusage usage{};
  getrusage(RUSAGE_SELF, &usage);
  std::printf("op=peak_rss_kb n=%d kb=%ld\n", n, usage.ru_maxrss);
  return 0;
}
