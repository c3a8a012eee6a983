// Interop of the table engine with TDbf, both ways.
//
// Our tables -> TDbf: every table the engine writes (new, filled through the
// cursor, edited, with deleted rows, packed, re-indexed, and what
// promenix-data init/demo/pack/reindex write) opens in TDbf with every tag,
// each tag walks the rows in the right order, and every memo is intact.
// TDbf's tables -> ours: what mkrecords writes (all field types, umlauts in
// keys, descending tags, deleted rows, memos), also after TDbf's packs,
// reads in our engine with the same rows in the same order for every tag and
// the same values.
//
// Both directions use one comparison: TDbf's walk of every tag (dumptable)
// against our cursor's walk of the same tag, row by row and value by value.
#include <gtest/gtest.h>
#include <sys/wait.h>
#include <unistd.h>

#include <cmath>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <functional>
#include <random>

#include "catalogue/data_folder.h"
#include "dbase/collation.h"
#include "dbase/fault_hook.h"
#include "dbase/table.h"
#include "oracle.h"

namespace {

namespace fs = std::filesystem;
using interop::Dump;

#define REQUIRE_ORACLE()                                          \
  do {                                                            \
    std::string reason = interop::oracleMissingReason();          \
    if (!reason.empty()) GTEST_SKIP() << reason;                  \
  } while (0)

fs::path freshDir(const std::string& name) {
  const char* bin = std::getenv("PROMENIX_BINARY_DIR");
  fs::path dir = fs::path(bin ? bin : fs::temp_directory_path().string()) / "interop-work" / name;
  fs::remove_all(dir);
  fs::create_directories(dir);
  return dir;
}

std::string tool(const std::string& arguments) {
  interop::RunResult r = interop::run(std::string("'") + PROMENIX_DATA_TOOL + "' " + arguments);
  EXPECT_EQ(r.exitCode, 0) << "promenix-data " << arguments << "\n" << r.output;
  return r.output;
}

// TDbf's rendering of field `f` of our cursor's current row.
std::string asTdbfShows(const dbase::Table& t, const dbase::Field& f, int index) {
  if (f.type == 'M') {
    std::string memo = t.memo(f.name);
    return memo.empty() ? "<null>" : interop::escape(memo);
  }
  std::string text = t.text(index);
  if (text.empty()) return "<null>";
  if (f.type == 'D')  // TDbf prints d-m-yy
    return std::to_string(std::stoi(text.substr(6, 2))) + "-" + std::to_string(std::stoi(text.substr(4, 2))) + "-" +
           text.substr(2, 2);
  if (f.type == 'L') return (text == "T" || text == "t" || text == "Y" || text == "y") ? "True" : "False";
  return interop::escape(text);
}

// An empty memo shows as null or as zero bytes, depending on how it was cleared.
std::string memoShown(const std::string& shown) { return shown == "<null>" ? std::string() : shown; }

bool sameValue(char type, const std::string& ours, const std::string& theirs) {
  if (type == 'M') return memoShown(ours) == memoShown(theirs);
  if ((type == 'N' || type == 'F') && ours != "<null>" && theirs != "<null>")
    return std::fabs(std::strtod(ours.c_str(), nullptr) - std::strtod(theirs.c_str(), nullptr)) < 1e-9;
  return ours == theirs;
}

// Compares TDbf's walk of every tag of `table` (and of the stored order) with
// our cursor's. Returns TDbf's dump for further checks.
Dump expectSameAsTdbf(const fs::path& dir, const std::string& table) {
  SCOPED_TRACE(dir.filename().string() + "/" + table);
  Dump dump = interop::dumpTable(dir.string(), table, "*");
  EXPECT_EQ(dump.error, "") << dump.text;
  Dump natural = interop::dumpTable(dir.string(), table, "-");
  EXPECT_EQ(natural.error, "") << natural.text;

  auto cursor = dbase::Table::open(dir.string(), table, true, false);
  const auto& fields = cursor->schema().fields;
  EXPECT_EQ(dump.fields.size(), fields.size());
  EXPECT_EQ(dump.tags.size(), cursor->tagDefs().size()) << dump.text;
  if (dump.fields.size() != fields.size()) return dump;

  auto compareWalk = [&](const std::string& what, const std::vector<interop::DumpRow>& rows) {
    ASSERT_EQ(rows.size(), cursor->rowCount()) << what << "\n" << dump.text;
    cursor->first();
    for (size_t i = 0; i < rows.size(); ++i, cursor->next()) {
      ASSERT_EQ(rows[i].recno, cursor->recno()) << what << ", row " << i;
      for (size_t f = 0; f < fields.size(); ++f) {
        std::string ours = asTdbfShows(*cursor, fields[f], static_cast<int>(f));
        EXPECT_TRUE(sameValue(fields[f].type, ours, rows[i].values[f]))
            << what << ", record " << rows[i].recno << ", field " << fields[f].name << "\n  ours: " << ours
            << "\n  TDbf: " << rows[i].values[f];
      }
    }
  };
  cursor->selectTag("");
  compareWalk("stored order", natural.natural);
  for (const interop::DumpTag& tag : dump.tags) {
    cursor->selectTag(tag.name);
    EXPECT_FALSE(cursor->currentTag().empty()) << "our engine lacks tag " << tag.name;
    compareWalk("tag " + tag.name, tag.rows);
  }
  return dump;
}

// Our tables must not only match TDbf's walk: TDbf's own order checks (numeric
// and collation-aware) must pass for every tag, and every tag we define must be
// there under its name.
void expectTdbfAccepts(const fs::path& dir, const std::string& table) {
  Dump dump = expectSameAsTdbf(dir, table);
  EXPECT_EQ(interop::orderFaults(dump), std::vector<std::string>{}) << dump.text;
  auto cursor = dbase::Table::open(dir.string(), table, true, false);
  for (const dbase::TagDef& def : cursor->tagDefs())
    EXPECT_NE(dump.tag(def.name), nullptr) << "TDbf does not see tag " << def.name << "\n" << dump.text;
}

void expectFolderAccepted(const fs::path& dir) {
  for (const auto& layout : catalogue::tableLayouts()) expectTdbfAccepts(dir, layout.fileName);
}

// ---- Data written through our cursor --------------------------------------

// Deterministic words with mixed case and code page 1252 umlauts.
class Words {
 public:
  explicit Words(unsigned seed) : rng_(seed) {}
  std::string word() {
    static const char umlauts[] = "\xE4\xF6\xFC\xDF\xC4\xD6\xDC";
    std::string w;
    size_t length = 3 + rng_() % 7;
    bool capital = rng_() % 2;
    for (size_t i = 0; i < length; ++i) {
      char c = rng_() % 12 == 0 ? umlauts[rng_() % 7] : char('a' + rng_() % 26);
      if (i == 0 && capital && c >= 'a' && c <= 'z') c = char(c - 32);
      w += c;
    }
    return w;
  }
  std::string words(size_t maxWords) {
    std::string s = word();
    for (size_t n = rng_() % maxWords; n > 0; --n) s += " " + word();
    return s;
  }
  unsigned number(unsigned range) { return rng_() % range; }

 private:
  std::mt19937 rng_;
};

// The memo of song `nr`: no memo for every seventh, else an RTF text of 0 to
// about 1500 bytes that names its song, so a memo on the wrong row shows.
std::string songMemo(int nr) {
  if (nr % 7 == 0) return {};
  std::string memo = "{\\rtf1\\ansi\\ansicpg1252 Song #" + std::to_string(nr) + "\\par ";
  for (int i = 0; i < (nr * 37) % 1500; i += 10) memo += "la-la-la\r\n";
  return memo + "Gr\xFC\xDF" "e}";
}

void appendSongs(dbase::Table& t, int from, int count, Words& words) {
  for (int nr = from; nr < from + count; ++nr) {
    t.append();
    t.setInteger("LFD_NR", nr % 97 == 0 ? 42 : nr);  // some repeated numbers
    t.setText("TITEL", nr % 50 == 0 ? std::string("Banana Boat") : words.words(4));
    t.setText("DAUER", "00:0" + std::to_string(2 + nr % 3) + ":" + std::to_string(10 + nr % 50));
    t.setText("LEVEL", nr % 3 ? "MS" : "Plus");
    t.setText("INTERPRETE", words.words(2));
    t.setText("BSTNR", "PMX-" + std::to_string(nr));
    t.setText("Bemerkunge", nr % 2 ? words.words(3) : std::string());
    t.setText("RECORDNAME", words.words(3));
    t.setMemo("MODULE", songMemo(nr));
    t.post();
  }
}

void fillFolder(const fs::path& dir) {
  Words words(7);
  auto dbs = dir.string();
  {
    auto t = dbase::Table::open(dbs, "records.dbf", false, false);
    appendSongs(*t, 1, 400, words);
  }
  for (const char* file : {"records2.dbf", "records4.dbf"}) {
    auto t = dbase::Table::open(dbs, file, false, false);
    for (int nr = 1; nr <= 120; ++nr) {
      t->append();
      t->setInteger("NR", nr);
      t->setText("LEVEL", nr % 4 ? words.word() : " ");
      t->setText("NAME", nr == 1 ? "_Gimmicks are not available.rtf" : words.words(5));
      t->setText("OPEN_BREAK", words.word());
      t->setText("FIGURE", nr % 5 ? words.word() : "");
      t->setText("BIS", std::to_string(nr % 30));
      t->setText("BIS_SUBNR", nr % 2 ? "a" : " ");
      t->setMemo("MODULE", nr % 9 ? songMemo(nr) : std::string());
      t->post();
    }
  }
  {
    auto t = dbase::Table::open(dbs, "records3.dbf", false, false);
    for (int nr = 1; nr <= 150; ++nr) {
      t->append();
      t->setInteger("NR", 151 - nr);
      t->setText("SUBNR", nr % 3 ? "" : "b");
      t->setText("CALL", words.words(3));
      t->setText("LEVEL", nr % 2 ? "MS" : "A1");
      t->post();
    }
  }
  {
    auto t = dbase::Table::open(dbs, "records5.dbf", false, false);
    for (int i = 0; i < 200; ++i) {
      t->append();
      t->setText("RECORDNAME", words.words(3));
      t->setText("INTERPRETE", words.words(2));
      t->setText("BSTNR", "PMX-" + std::to_string(words.number(50)));
      if (i % 11) t->setDate("DATUM", dbase::Date{2026, 1 + int(words.number(12)), 1 + int(words.number(28))});
      char begin[16];
      std::snprintf(begin, sizeof begin, "%02u:%02u:%02u", 19 + words.number(4), words.number(60), words.number(60));
      t->setText("BEGINN", begin);
      if (i % 4) {
        t->setText("ENDE", "23:59:59");
        t->setText("DAUER", "00:0" + std::to_string(words.number(10)) + ":00");
      }
      t->post();
    }
  }
}

// Changes keys and memos of existing rows and deletes some, in every table.
void editFolder(const fs::path& dir) {
  Words words(11);
  auto dbs = dir.string();
  for (const auto& layout : catalogue::tableLayouts()) {
    auto t = dbase::Table::open(dbs, layout.fileName, false, false);
    t->selectTag(layout.tags.front().name);
    for (size_t pos = 0; pos < t->rowCount(); pos += 3) {
      t->moveTo(pos);
      t->edit();
      for (const auto& f : layout.schema.fields) {
        if (f.type == 'C' && words.number(2)) t->setText(f.name, words.words(2));
        if (f.type == 'N' && words.number(4) == 0) t->setInteger(f.name, words.number(500));
        if (f.type == 'M') {
          int choice = int(words.number(3));  // grow, shrink, clear
          t->setMemo(f.name, choice == 2 ? std::string() : songMemo(choice ? 3 : 1400 + int(pos % 40)));
        }
      }
      t->post();
    }
    for (size_t n = 0; n < 15 && !t->isEmpty(); ++n) {
      t->moveTo(words.number(static_cast<unsigned>(t->rowCount())));
      t->remove();
    }
    Words more(13);
    if (layout.fileName == "records.dbf") appendSongs(*t, 1000, 30, more);
  }
}

// DATBEG is a compound key that TDbf's own check leaves out: check that the
// rows come by date, then start time (in the table's collation).
void expectDatbegOrder(const fs::path& dir) {
  auto t = dbase::Table::open(dir.string(), "records5.dbf", true, false);
  t->selectTag("DATBEG");
  dbase::Collation collation(t->schema().languageDriver);
  std::string previous;
  for (t->first(); !t->eof(); t->next()) {
    std::string date = t->text("DATUM"), begin = t->text("BEGINN");
    std::string key = (date.empty() ? std::string(8, ' ') : date) + begin + std::string(8 - begin.size(), ' ');
    if (!previous.empty())
      EXPECT_LE(collation.compare(reinterpret_cast<const uint8_t*>(previous.data()),
                                  reinterpret_cast<const uint8_t*>(key.data()), key.size()),
                0)
          << "record " << t->recno() << ": \"" << previous << "\" before \"" << key << "\"";
    previous = key;
  }
}

// Every live row of `table` in stored order, every field as text (memos too).
std::vector<std::vector<std::string>> snapshot(const fs::path& dir, const std::string& table) {
  auto t = dbase::Table::open(dir.string(), table, true, false);
  std::vector<std::vector<std::string>> rows;
  for (t->first(); !t->eof(); t->next()) {
    rows.emplace_back();
    for (size_t f = 0; f < t->schema().fields.size(); ++f) rows.back().push_back(t->text(static_cast<int>(f)));
  }
  return rows;
}

// Packs every table with `pack` and checks that exactly the live rows stay,
// in their order, with their memos.
void packFolder(const fs::path& dir, const std::function<void(const std::string&)>& pack) {
  for (const auto& layout : catalogue::tableLayouts()) {
    auto before = snapshot(dir, layout.fileName);
    pack(layout.fileName);
    EXPECT_EQ(snapshot(dir, layout.fileName), before) << layout.fileName;
  }
}

// TDbf finds on each song row the memo that was written for it.
void expectMemosOnTheirRows(const fs::path& dir) {
  Dump dump = interop::dumpTable(dir.string(), "records.dbf", "LFD_NR");
  const interop::DumpTag* tag = dump.tag("LFD_NR");
  ASSERT_NE(tag, nullptr) << dump.text;
  ASSERT_EQ(tag->rows.size(), 400u);
  for (const interop::DumpRow& row : tag->rows) {
    int nr = std::stoi(row.values[0]);
    if (nr == 42) continue;
    std::string memo = songMemo(nr);
    EXPECT_EQ(memoShown(row.values[8]), interop::escape(memo)) << "song " << nr;
  }
}

void createFolder(const fs::path& dir) { catalogue::createDataFolder(dir.string()); }

struct Scenario {
  const char* name;
  std::function<void(const fs::path&)> build;
  friend void PrintTo(const Scenario& s, std::ostream* os) { *os << s.name; }
};

class OurTablesInTdbf : public ::testing::TestWithParam<Scenario> {};

TEST_P(OurTablesInTdbf, OpenWithEveryTagInOrderAndEveryMemo) {
  REQUIRE_ORACLE();
  fs::path dir = freshDir(GetParam().name);
  GetParam().build(dir);
  if (HasFatalFailure()) return;
  expectFolderAccepted(dir);
  expectDatbegOrder(dir);
}


INSTANTIATE_TEST_SUITE_P(
    Engine, OurTablesInTdbf,
    ::testing::Values(
        Scenario{"created", createFolder},
        Scenario{"filled",
                 [](const fs::path& d) {
                   createFolder(d), fillFolder(d);
                   expectMemosOnTheirRows(d);
                 }},
        Scenario{"edited", [](const fs::path& d) { createFolder(d), fillFolder(d), editFolder(d); }},
        Scenario{"packed",
                 [](const fs::path& d) {
                   createFolder(d), fillFolder(d), editFolder(d);
                   packFolder(d, [&](const std::string& table) {
                     dbase::Table::open(d.string(), table, false, true)->pack();
                   });
                 }},
        Scenario{"rebuilt",
                 [](const fs::path& d) {
                   createFolder(d), fillFolder(d), editFolder(d);
                   for (const auto& layout : catalogue::tableLayouts())
                     dbase::Table::open(d.string(), layout.fileName, false, true)->rebuildTags();
                 }},
        Scenario{"tool_init", [](const fs::path& d) { tool("init '" + d.string() + "'"); }},
        Scenario{"tool_demo", [](const fs::path& d) { tool("demo '" + d.string() + "'"); }},
        Scenario{"tool_pack",
                 [](const fs::path& d) {
                   createFolder(d), fillFolder(d), editFolder(d);
                   packFolder(d, [&](const std::string& table) { tool("pack '" + d.string() + "' " + table); });
                 }},
        Scenario{"tool_reindex_lost_index",
                 [](const fs::path& d) {
                   createFolder(d), fillFolder(d), editFolder(d);
                   for (const char* stem : {"records", "records3", "records5"}) fs::remove(d / (std::string(stem) + ".mdx"));
                   tool("reindex '" + d.string() + "'");
                 }}),
    [](const ::testing::TestParamInfo<Scenario>& info) { return std::string(info.param.name); });

// ---- Data written by TDbf -------------------------------------------------

fs::path tdbfTables(const std::string& name, const std::string& packMode) {
  fs::path dir = freshDir(name);
  interop::RunResult r = interop::run("'" + interop::oracleBin() + "/mkrecords' '" + dir.string() + "' 300");
  EXPECT_EQ(r.exitCode, 0) << r.output;
  if (!packMode.empty())
    for (const char* table : {"records.dbf", "alltypes.dbf", "nomemo.dbf"}) {
      r = interop::run("'" + interop::oracleBin() + "/packtable' '" + dir.string() + "' " + table + " " + packMode);
      EXPECT_EQ(r.exitCode, 0) << r.output;
    }
  return dir;
}

class TdbfTablesInOurEngine : public ::testing::TestWithParam<const char*> {};

TEST_P(TdbfTablesInOurEngine, ReadWithTheSameOrderAndValues) {
  REQUIRE_ORACLE();
  std::string mode = GetParam();
  fs::path dir = tdbfTables(std::string("tdbf_") + (mode.empty() ? "written" : mode), mode);
  for (const char* table : {"records.dbf", "alltypes.dbf", "nomemo.dbf"}) expectSameAsTdbf(dir, table);
}

// TDbf's own pack ("both" = PackTable and RegenerateIndexes) leaves 0x1A as
// the first record's flag and moves memo links; we must read what TDbf reads.
INSTANTIATE_TEST_SUITE_P(Tdbf, TdbfTablesInOurEngine, ::testing::Values("", "both", "copypack"),
                         [](const ::testing::TestParamInfo<const char*>& info) {
                           return std::string(*info.param ? info.param : "as_written");
                         });

// Deeper trees built post by post. TDbf never descends into the right-most
// child of an interior node that holds the tag's max-keys count of keys (15
// for TITEL, a C(60) key), so the index must keep interior nodes below it.
TEST(DeepTrees, TdbfWalksEveryRowOfTagsBuiltPostByPost) {
  REQUIRE_ORACLE();
  fs::path dir = freshDir("grown");
  createFolder(dir);
  Words words(3);
  appendSongs(*dbase::Table::open(dir.string(), "records.dbf", false, false), 1, 2500, words);
  expectTdbfAccepts(dir, "records.dbf");
}

// Our changes to a table TDbf wrote: TDbf must still accept every tag (also
// after splits of TDbf's own interior nodes).
TEST(TdbfTablesChangedByUs, StayReadableInTdbf) {
  REQUIRE_ORACLE();
  fs::path dir = tdbfTables("tdbf_changed", "");
  {
    Words words(5);
    auto t = dbase::Table::open(dir.string(), "records.dbf", false, false);
    appendSongs(*t, 2000, 60, words);
    t->selectTag("TITEL");
    for (size_t pos = 0; pos < t->rowCount(); pos += 4) {
      t->moveTo(pos);
      t->edit();
      t->setText("TITEL", words.words(3));
      t->setMemo("MODULE", songMemo(int(pos) + 1));
      t->post();
    }
    for (int n = 0; n < 20; ++n) {
      t->moveTo(words.number(static_cast<unsigned>(t->rowCount())));
      t->remove();
    }
  }
  expectTdbfAccepts(dir, "records.dbf");
  expectTdbfAccepts(dir, "nomemo.dbf");
  dbase::Table::open(dir.string(), "records.dbf", false, true)->pack();
  expectTdbfAccepts(dir, "records.dbf");
}

// ---- Kills: what TDbf finds after a pack or reindex killed at each step ----

// TDbf's whole view of a table: the stored order and every tag's walk, each
// row with its record number, flag and values (memos in full).
std::vector<std::string> tdbfView(const fs::path& dir, const std::string& table, std::string* error = nullptr) {
  std::vector<std::string> view;
  for (const char* arg : {"-", "*"}) {
    Dump dump = interop::dumpTable(dir.string(), table, arg);
    if (!dump.error.empty()) {
      if (error) *error = dump.text;
      return {};
    }
    auto add = [&](const std::string& what, const std::vector<interop::DumpRow>& rows) {
      for (const interop::DumpRow& row : rows) {
        std::string line = what + " " + std::to_string(row.recno) + (row.deleted ? "*" : "");
        for (const std::string& v : row.values) line += "|" + memoShown(v);
        view.push_back(std::move(line));
      }
    };
    add("stored", dump.natural);
    for (const interop::DumpTag& tag : dump.tags) add("tag " + tag.name, tag.rows);
  }
  return view;
}

// records.dbf with 300 songs, every fourth deleted.
void songsWithDeletedRows(const fs::path& dir) {
  createFolder(dir);
  Words words(17);
  auto t = dbase::Table::open(dir.string(), "records.dbf", false, false);
  appendSongs(*t, 1, 300, words);
  for (uint32_t r = 1; r <= 300; r += 4) {
    t->goToRecord(r);
    t->remove();
  }
}

// Runs `body` in a child process killed at engine step `step`.
void killedAt(const std::string& step, const std::function<void()>& body) {
  pid_t pid = ::fork();
  if (pid == 0) {
    dbase::setFaultHook([&](std::string_view at) {
      if (at == step) ::_exit(42);
    });
    try {
      body();
    } catch (...) {
    }
    ::_exit(0);
  }
  int status = 0;
  ::waitpid(pid, &status, 0);
  ASSERT_EQ(WEXITSTATUS(status), 42) << "not killed at " << step;
}

TEST(Kills, TdbfNeverReadsAMixOfOldAndNewFiles) {
  REQUIRE_ORACLE();
  fs::path ref = freshDir("kill_reference");
  songsWithDeletedRows(ref);
  const std::vector<std::string> before = tdbfView(ref, "records.dbf");
  dbase::Table::open(ref.string(), "records.dbf", false, true)->pack();
  const std::vector<std::string> after = tdbfView(ref, "records.dbf");
  ASSERT_FALSE(before.empty());
  ASSERT_NE(before, after);

  struct Kill {
    const char* step;
    bool pack;
    bool sealedAllowed;
  };
  for (Kill k : {Kill{"pack:copy-dbf", true, false}, Kill{"pack:marker", true, false},
                 Kill{"pack:rename-dbf", true, true}, Kill{"pack:rename-dbt", true, true},
                 Kill{"pack:rename-mdx", true, true}, Kill{"pack:unsealed", true, false},
                 Kill{"reindex:copy-mdx", false, false}, Kill{"reindex:rename-mdx", false, false}}) {
    SCOPED_TRACE(k.step);
    fs::path dir = freshDir(std::string("kill_") + (k.step + std::string(k.step).find(':') + 1));
    songsWithDeletedRows(dir);
    killedAt(k.step, [&] {
      auto t = dbase::Table::open(dir.string(), "records.dbf", false, true);
      k.pack ? t->pack() : t->rebuildTags();
    });
    if (HasFatalFailure()) return;
    // What another program finds before ours has opened the folder again.
    std::string error;
    std::vector<std::string> seen = tdbfView(dir, "records.dbf", &error);
    if (!error.empty()) {
      EXPECT_TRUE(k.sealedAllowed) << error;
      EXPECT_NE(error.find("Invalid DBF file"), std::string::npos) << error;
    } else {
      EXPECT_TRUE(seen == before || seen == after) << "TDbf reads a mix of old and new files";
    }
    // Our next open puts the folder right; TDbf then reads one whole table.
    dbase::Table::open(dir.string(), "records.dbf", false, false)->close();
    EXPECT_TRUE(tdbfView(dir, "records.dbf") == (k.pack && std::string(k.step) != "pack:copy-dbf" ? after : before));
    expectTdbfAccepts(dir, "records.dbf");
  }
}

// An index left cut short under its dirty mark (the state a reindex killed
// after shortening the file used to leave) is rebuilt by the next exclusive
// open, and TDbf walks every tag of it.
TEST(Kills, ACutShortDirtyIndexIsRebuiltForTdbf) {
  REQUIRE_ORACLE();
  fs::path dir = freshDir("kill_cut_short");
  songsWithDeletedRows(dir);
  const fs::path mdx = dir / "records.mdx";
  {
    std::fstream f(mdx, std::ios::in | std::ios::out | std::ios::binary);
    f.seekp(47);
    f.put('\x01');
  }
  fs::resize_file(mdx, fs::file_size(mdx) / 2);
  EXPECT_FALSE(dbase::Table::open(dir.string(), "records.dbf", true, false)->check().empty());
  auto t = dbase::Table::open(dir.string(), "records.dbf", false, true);
  EXPECT_EQ(t->check(), std::vector<std::string>{});
  t->close();
  expectTdbfAccepts(dir, "records.dbf");
}

// TDbf writes DTOS() of a blank date as "18991230": our check takes that
// for the key it is, in the tables TDbf wrote.
TEST(TdbfTablesChecked, HaveNoProblemsInOurCheck) {
  REQUIRE_ORACLE();
  fs::path dir = tdbfTables("tdbf_checked", "");
  for (const char* table : {"records.dbf", "alltypes.dbf", "nomemo.dbf"})
    EXPECT_EQ(dbase::Table::open(dir.string(), table, true, false)->check(), std::vector<std::string>{}) << table;
}

}  // namespace
