// promenix-data, run as the user runs it: exit codes, messages, output.
#include <gtest/gtest.h>
#include <sys/wait.h>
#include <unistd.h>

#include <cstdio>
#include <filesystem>
#include <fstream>
#include <sstream>

#include "dbase/table.h"

namespace {

namespace fs = std::filesystem;

struct ToolRun {
  int exitCode = -1;
  std::string out;  // stdout and stderr
};

// Runs the tool through the shell, with the binary path from the PROMENIX_DATA_TOOL string literal
// and the arguments pasted in as they stand. Callers must therefore wrap paths in single quotes
// themselves, as every test here does.
ToolRun tool(const std::string& arguments) {
  ToolRun r;
  // The single quotes keep a tool path with spaces in one word. The trailing 2>&1 sends error
  // messages into the same pipe, so one string holds everything the user would see.
  FILE* pipe = popen(("'" PROMENIX_DATA_TOOL "' " + arguments + " 2>&1").c_str(), "r");
  char buffer[4096];
  // Reads chunks of up to 4096 bytes and appends exactly the n bytes each fread returned, stopping
  // when fread returns 0 at end of output.
  for (size_t n; (n = fread(buffer, 1, sizeof buffer, pipe)) > 0;) r.out.append(buffer, n);
  int status = pclose(pipe);
  // A run that did not end through exit, for example one killed by a signal, gets -1. No test
  // expects -1, so a crash fails every exit-code check.
  r.exitCode = WIFEXITED(status) ? WEXITSTATUS(status) : -1;
  return r;
}

// Gives a path under the temp directory that includes this process id, so separate test runs do
// not share folders. remove_all clears what an earlier test of the same name left. The folder
// itself is not created; the tool being tested must create it.
fs::path freshDir(const std::string& name) {
  fs::path dir = fs::temp_directory_path() / ("promenix-data-test-" + std::to_string(::getpid())) / name;
  fs::remove_all(dir);
  return dir;
}

// EXPECT rather than ASSERT: a failed demo is reported, but the caller still gets the path, and
// its own checks show what went wrong.
fs::path demoFolder(const std::string& name) {
  fs::path dir = freshDir(name);
  ToolRun r = tool("demo '" + dir.string() + "'");
  EXPECT_EQ(r.exitCode, 0) << r.out;
  return dir;
}

// Splits on newlines. A final newline adds no empty last element, so a dump with a header and 61
// rows gives 62 lines.
std::vector<std::string> lines(const std::string& text) {
  std::vector<std::string> out;
  std::istringstream in(text);
  for (std::string l; std::getline(in, l);) out.push_back(l);
  return out;
}

bool contains(const std::string& text, const std::string& part) { return text.find(part) != std::string::npos; }

// Usage errors are caught before any file is touched, and each must exit with code 2 and print the
// matching line. The cases cover no command, an unknown command, too few or too many arguments, an
// option without a value, and an N that is not a number.
TEST(PromenixData, WrongArgumentsGiveUsageAndExitCodeTwo) {
  struct Case {
    const char* arguments;
    const char* expected;
  } cases[] = {
      {"", "usage: promenix-data COMMAND"},
      {"frobnicate", "unknown command \"frobnicate\""},
      {"dump", "usage: promenix-data dump DIR TABLE"},
      {"dump /tmp records.dbf --tag", "option --tag needs a value"},
      {"init", "usage: promenix-data init DIR"},
      {"pack /tmp a.dbf b.dbf", "too many arguments"},
      {"generate /tmp/x 5", "usage: promenix-data generate DIR N --music MUSICDIR"},
      {"generate /tmp/x 5x --music /tmp/y", "N must be a number from 0 to 99999"},
  };
  for (const Case& c : cases) {
    ToolRun r = tool(c.arguments);
    EXPECT_EQ(r.exitCode, 2) << c.arguments << "\n" << r.out;
    EXPECT_TRUE(contains(r.out, c.expected)) << c.arguments << "\n" << r.out;
  }
}

// Errors met while working, as opposed to usage errors, must exit with code 1 and name the file or
// tag involved. init on a folder the demo already filled is expected to fail naming records.dbf.
TEST(PromenixData, EngineAndFileErrorsNameTheFile) {
  fs::path dir = demoFolder("errors");
  struct Case {
    std::string arguments;
    std::string expected;
  } cases[] = {
      {"dump '" + dir.string() + "' records9.dbf", "records9.dbf"},
      {"dump '" + dir.string() + "' records.dbf --tag NOSUCHTAG", "NOSUCHTAG"},
      {"init '" + dir.string() + "'", "records.dbf"},
      {"check '" + dir.string() + "/nothing'", "no such folder"},
      {"demo '" + freshDir("nosongs").string() + "' --songs /nonexistent.tsv", "/nonexistent.tsv"},
  };
  for (const Case& c : cases) {
    ToolRun r = tool(c.arguments);
    EXPECT_EQ(r.exitCode, 1) << c.arguments << "\n" << r.out;
    EXPECT_TRUE(contains(r.out, c.expected)) << c.arguments << "\n" << r.out;
  }
  // A demo that fails on its songs file must not leave a half-made table in the new folder.
  EXPECT_FALSE(fs::exists(freshDir("nosongs") / "records.dbf"));
}

TEST(PromenixData, DemoFillsEveryTable) {
  fs::path dir = demoFolder("demo");
  // Rows the demo is expected to write into each of the five tables.
  const std::pair<const char*, size_t> counts[] = {
      {"records.dbf", 6}, {"records2.dbf", 12}, {"records3.dbf", 63}, {"records4.dbf", 10}, {"records5.dbf", 3}};
  for (const auto& [file, rows] : counts)
    EXPECT_EQ(dbase::Table::open(dir.string(), file, true, false)->rowCount(), rows) << file;
  auto songs = dbase::Table::open(dir.string(), "records.dbf", true, false);
  songs->selectTag("LFD_NR");
  // The LFD_NR tag is selected first, so locate finds song 1 by its number.
  ASSERT_TRUE(songs->locate("LFD_NR", "1", false, false));
  // 92 seconds is 1 minute 32 seconds, written as HH:MM:SS.
  EXPECT_EQ(songs->text("DAUER"), "00:01:32");  // 92 seconds
  EXPECT_EQ(songs->text("RECORDNAME"), "PMX101 Lighthouse Patter");
  // Every song's MODULE memo must be RTF with a code page 1252 header, a font table, a font size,
  // a centred bold line and paragraph marks, and must contain that song's title.
  for (songs->first(); !songs->eof(); songs->next()) {
    std::string rtf = songs->memo("MODULE");
    for (const char* part : {"{\\rtf1\\ansi\\ansicpg1252", "\\fonttbl", "\\fs24", "\\qc\\b", "\\par"})
      EXPECT_TRUE(contains(rtf, part)) << part << " in\n" << rtf;
    EXPECT_TRUE(contains(rtf, songs->text("TITEL"))) << rtf;
  }
  auto log = dbase::Table::open(dir.string(), "records5.dbf", true, false);
  log->selectTag("DATBEG");
  log->last();
  // DATBEG orders the log by date and then start time, so the last row is the latest song played.
  EXPECT_EQ(log->text("ENDE"), "");  // the song still playing when the evening ended
}

TEST(PromenixData, GenerateWritesSongsWithTheirMusicFiles) {
  fs::path dir = freshDir("generate");
  // generate takes the data folder, a count and a music folder; each song's RECORDNAME names an
  // .mp3 in that folder.
  ToolRun r = tool("generate '" + (dir / "data").string() + "' 25 --music '" + (dir / "music").string() + "'");
  ASSERT_EQ(r.exitCode, 0) << r.out;
  auto songs = dbase::Table::open((dir / "data").string(), "records.dbf", true, false);
  songs->selectTag("LFD_NR");
  ASSERT_EQ(songs->rowCount(), 25u);
  int expected = 1;
  // expected steps in lockstep with next, so the LFD_NR values must be exactly 1, 2, …, 25 in tag
  // order.
  for (songs->first(); !songs->eof(); songs->next(), ++expected) {
    EXPECT_EQ(songs->integer("LFD_NR"), expected);
    std::ifstream mp3(dir / "music" / (songs->text("RECORDNAME") + ".mp3"), std::ios::binary);
    char header[4] = {};
    // ASSERT stops at the first song without a readable music file, instead of going on to compare
    // an empty header.
    ASSERT_TRUE(mp3.read(header, 4)) << songs->text("RECORDNAME");
    EXPECT_EQ(std::string(header, 2), "\xFF\xFB");  // an MPEG-1 Layer III frame
  }
  // generate writes songs only; records2 is left with no rows.
  EXPECT_EQ(dbase::Table::open((dir / "data").string(), "records2.dbf", true, false)->rowCount(), 0u);
}

TEST(PromenixData, DumpWritesCsvInTagOrderWithRawMemos) {
  fs::path dir = demoFolder("dump");
  // The tag is given as Titel; tag names match ignoring case.
  ToolRun r = tool("dump '" + dir.string() + "' records.dbf --tag Titel");
  ASSERT_EQ(r.exitCode, 0) << r.out;
  // The header line holds the field names in stored order.
  EXPECT_EQ(lines(r.out).front(), "LFD_NR,TITEL,DAUER,LEVEL,INTERPRETE,BSTNR,BEMERKUNGE,RECORDNAME,MODULE");
  // BEMERKUNGE contains a comma, so that value is quoted CSV. The memo after it is the raw RTF,
  // also quoted.
  EXPECT_TRUE(contains(r.out, "\n3,Blue Ridge Patter,00:01:50,A1,Promenix Demo Band,PMX-103,\"patter, 130 BPM"));
  // Rows come out in title order, not stored order.
  EXPECT_LT(r.out.find("Blue Ridge"), r.out.find("Lighthouse"));
  EXPECT_LT(r.out.find("Lighthouse"), r.out.find("Sunday Waltz"));
  EXPECT_TRUE(contains(r.out, "\"{\\rtf1\\ansi")) << r.out;

  {
    // Writable shared cursor. The block closes it before the tool reads the folder again.
    auto t = dbase::Table::open(dir.string(), "records.dbf", false, false);
    t->selectTag("LFD_NR");
    ASSERT_TRUE(t->locate("LFD_NR", "2", false, false));
    t->remove();
  }
  // Without --deleted, rows marked as deleted are left out.
  r = tool("dump '" + dir.string() + "' records.dbf");
  EXPECT_FALSE(contains(r.out, "Prairie Wind")) << r.out;
  // With --deleted, a DELETED column comes first and a deleted row is marked with * there.
  r = tool("dump '" + dir.string() + "' records.dbf --deleted");
  ASSERT_EQ(r.exitCode, 0) << r.out;
  EXPECT_TRUE(contains(r.out, "DELETED,LFD_NR,")) << r.out;
  EXPECT_TRUE(contains(r.out, "\n*,2,Prairie Wind Patter,")) << r.out;
  // Searches only from the deleted row onward, so the title found with its trailing \b0 comes from
  // that row's own memo.
  EXPECT_TRUE(contains(r.out.substr(r.out.find("\n*,2,")), "Prairie Wind Patter\\b0")) << "memo of the deleted row";
}

TEST(PromenixData, CheckFindsMissingFilesAndBrokenMemoPointers) {
  fs::path dir = demoFolder("check");
  ToolRun r = tool("check '" + dir.string() + "'");
  EXPECT_EQ(r.exitCode, 0) << r.out;

  // Removes the memo file of one table and the index of another. Both must be reported as missing.
  fs::remove(dir / "records2.dbt");
  fs::remove(dir / "records5.mdx");
  {  // song 1's memo pointer now leads past the end of the memo file
    std::fstream dbf(dir / "records.dbf", std::ios::in | std::ios::out | std::ios::binary);
    unsigned char header[12];
    dbf.read(reinterpret_cast<char*>(header), 12);
    // Bytes 8–9 and 10–11 of the table header hold the header length and the record length, low
    // byte first.
    size_t headerLength = header[8] | header[9] << 8, recordLength = header[10] | header[11] << 8;
    // headerLength points at record 1. Adding recordLength and going back 10 lands on the last 10
    // bytes of that record, where MODULE, the last field, keeps its memo block number.
    dbf.seekp(static_cast<std::streamoff>(headerLength + recordLength - 10));
    dbf.write("0000099999", 10);
  }
  r = tool("check '" + dir.string() + "'");
  EXPECT_EQ(r.exitCode, 1) << r.out;
  EXPECT_TRUE(contains(r.out, "records2.dbt: missing")) << r.out;
  EXPECT_TRUE(contains(r.out, "records5.mdx: missing")) << r.out;
  EXPECT_TRUE(contains(r.out, "records.dbf: record 1 field MODULE: ")) << r.out;
  // records3 was not touched, so no failure to open it may appear among the other tables' reports.
  EXPECT_FALSE(contains(r.out, "records3.dbf: cannot")) << r.out;

  // dump goes on past the bad pointer: every row, the bad memo empty, the
  // record named, exit code 1.
  r = tool("dump '" + dir.string() + "' records.dbf");
  // The bad pointer makes the exit code 1 even though every row was written.
  EXPECT_EQ(r.exitCode, 1) << r.out;
  EXPECT_TRUE(contains(r.out, "record 1 field MODULE: ")) << r.out;
  EXPECT_TRUE(contains(r.out, "records.dbt")) << r.out;
  EXPECT_TRUE(contains(r.out, "Sunday Waltz")) << "the rows after it are dumped too\n" << r.out;
}

// Sets field `index`'s stored name in the header of `dbf` (same length or shorter).
void renameField(const fs::path& dbf, int index, const std::string& name) {
  // Field descriptors start at byte 32 and take 32 bytes each, with the name in their first 11
  // bytes. Writing all 11 bytes, padded with NULs, leaves nothing of a longer old name behind.
  std::fstream f(dbf, std::ios::in | std::ios::out | std::ios::binary);
  std::string bytes(11, '\0');
  bytes.replace(0, name.size(), name);
  f.seekp(32 + 32 * index);
  f.write(bytes.data(), 11);
}

// Reads the whole file, so the index can be compared byte for byte before and after a command.
std::string fileBytes(const fs::path& p) {
  std::ifstream in(p, std::ios::binary);
  return std::string(std::istreambuf_iterator<char>(in), {});
}

// A field name damaged into another name: check names it, pack refuses, and
// reindex leaves the healthy index alone and names the .dbf (a tag on the
// damaged field made the index look damaged, and reindex moved it aside).
TEST(PromenixData, ADamagedFieldNameIsFoundAndLeavesTheIndexAlone) {
  fs::path dir = demoFolder("fieldname");
  // Index 8 is the ninth field, MODULE. Messages count fields from 1, so it is reported as field
  // 9.
  renameField(dir / "records.dbf", 8, "MODUL");   // no tag uses it: the table opens
  // Index 0 is NR, the field the Call tag sorts on.
  renameField(dir / "records3.dbf", 0, "NQ");     // tag "Call" (NR) no longer fits
  // Snapshot of the healthy index, to prove reindex leaves it alone.
  const std::string mdx3 = fileBytes(dir / "records3.mdx");

  ToolRun r = tool("check '" + dir.string() + "'");
  EXPECT_EQ(r.exitCode, 1) << r.out;
  EXPECT_TRUE(contains(r.out, "records.dbf: field 9 is named \"MODUL\", the program expects \"MODULE\"")) << r.out;
  EXPECT_TRUE(contains(r.out, "records3.dbf: field 1 is named \"NQ\", the program expects \"NR\"")) << r.out;

  r = tool("pack '" + dir.string() + "' records");
  EXPECT_EQ(r.exitCode, 1) << r.out;
  EXPECT_TRUE(contains(r.out, "records.dbf: damaged table header: field 9")) << r.out;

  r = tool("reindex '" + dir.string() + "' records3");
  EXPECT_EQ(r.exitCode, 1) << r.out;
  EXPECT_TRUE(contains(r.out, "records3.dbf: damaged table header: field 1 is named \"NQ\"")) << r.out;
  // No new index beside the old one, no change to the old one, and no copy moved aside.
  EXPECT_FALSE(contains(r.out, "records3_1.mdx")) << r.out;
  EXPECT_EQ(fileBytes(dir / "records3.mdx"), mdx3) << "the index was touched";
  EXPECT_FALSE(fs::exists(dir / "records3.mdx.damaged"));

  // With the name restored, reindex succeeds, so the damaged name was the only obstacle.
  renameField(dir / "records3.dbf", 0, "NR");
  EXPECT_EQ(tool("reindex '" + dir.string() + "' records3").exitCode, 0);
}

TEST(PromenixData, ReindexRecoversLostAndDamagedIndexes) {
  fs::path dir = demoFolder("reindex");
  fs::remove(dir / "records.mdx");
  { std::ofstream(dir / "records2.mdx", std::ios::trunc) << std::string(3000, '\x5a'); }
  ToolRun r = tool("reindex '" + dir.string() + "'");
  EXPECT_EQ(r.exitCode, 0) << r.out;
  // A damaged index is moved aside under a .damaged suffix and rebuilt; a missing one is just
  // rebuilt. Both leave the exit code at 0.
  EXPECT_TRUE(fs::exists(dir / "records2.mdx.damaged")) << r.out;
  r = tool("check '" + dir.string() + "'");
  EXPECT_EQ(r.exitCode, 0) << r.out;
  auto t = dbase::Table::open(dir.string(), "records.dbf", true, false);
  t->selectTag("Artist");
  // selectTag clears the current tag when no such tag exists, so a six-letter name here proves the
  // rebuilt index has Artist.
  EXPECT_EQ(t->currentTag().size(), 6u);
}

TEST(PromenixData, PackRemovesDeletedRows) {
  fs::path dir = demoFolder("pack");
  {
    auto t = dbase::Table::open(dir.string(), "records3.dbf", false, false);
    t->first();
    // remove moves the cursor on to the next row, so the two calls delete the first two rows in
    // stored order.
    t->remove();
    t->remove();
  }
  ToolRun r = tool("pack '" + dir.string() + "' records3");
  EXPECT_EQ(r.exitCode, 0) << r.out;
  r = tool("dump '" + dir.string() + "' records3.dbf --deleted");
  EXPECT_FALSE(contains(r.out, "\n*,")) << r.out;
  // After packing, dump --deleted shows no * rows, only the header and the 61 rows that remain.
  EXPECT_EQ(lines(r.out).size(), 1u + 61u) << r.out;  // the header and 63 - 2 calls
  EXPECT_EQ(tool("check '" + dir.string() + "'").exitCode, 0);
}

}  // namespace
