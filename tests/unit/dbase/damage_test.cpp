// Damaged files give a clear error naming the file and the fault; nothing
// crashes, hangs or writes.
#include <gtest/gtest.h>

#include <functional>

#include "table_test_util.h"

using namespace dbtest;
using dbase::Error;
using dbase::Table;

namespace {

// Writes v into four bytes from `at`, lowest byte first: put32(s, 4, 0x7FFFFFFF) stores FF FF FF
// 7F in bytes 4 to 7, where the record count is kept.
void put32(std::string& s, size_t at, uint32_t v) {
  for (int i = 0; i < 4; ++i) s[at + i] = char(v >> (8 * i));
}

// A 32-byte header, four 32-byte field descriptors and the one-byte end mark give 161, where
// record 1 starts. A record is 76 bytes: the deletion flag plus fields of 5, 30, 30 and 10. So
// kHeader + kRecord - 10 is record 1's ten-digit memo pointer.
const size_t kHeader = 32 + 4 * 32 + 1, kRecord = 76;

struct Damage {
  const char* name;
  const char* file;    // the file that is damaged and must be named
  const char* says;    // part of the message
  // When false, check() must also report a problem before the memo read throws.
  bool atOpen;         // else when the memo is read
  std::function<void(std::string&)> mutate;
};

}  // namespace

TEST(TableDamage, EachDamagedFileGivesAClearErrorAndIsNotWritten) {
  // Bytes 8 and 9 hold the header length and byte 10 the low byte of the record length. Byte 0 is
  // the version, byte 32 + 11 the first field's type, and kHeader - 1 the field list's end mark.
  // kHeader + kRecord + 20 cuts the file inside record 2. A pointer to a block past the memo file
  // is blamed on songs.dbt, while a pointer with a non-digit is blamed on songs.dbf.
  const std::vector<Damage> cases = {
      {"truncated mid-record", "songs.dbf", "truncated", true,
       [](std::string& s) { s.resize(kHeader + kRecord + 20); }},
      {"shorter than a header", "songs.dbf", "too short", true, [](std::string& s) { s.resize(20); }},
      {"header length past the end", "songs.dbf", "header length", true,
       [](std::string& s) { s[8] = char(0xFF), s[9] = char(0x7F); }},
      {"header length too small", "songs.dbf", "header length", true, [](std::string& s) { s[8] = 10, s[9] = 0; }},
      {"record count lies", "songs.dbf", "truncated", true, [](std::string& s) { put32(s, 4, 0x7FFFFFFF); }},
      {"record length lies", "songs.dbf", "record length", true, [](std::string& s) { s[10] = 99; }},
      {"no end of field list", "songs.dbf", "end mark", true, [](std::string& s) { s[kHeader - 1] = 'X'; }},
      {"unknown field type", "songs.dbf", "field type", true, [](std::string& s) { s[32 + 11] = 'Q'; }},
      {"not a table", "songs.dbf", "version", true, [](std::string& s) { s[0] = 'P'; }},
      {"memo pointer outside the memo file", "songs.dbt", "outside", false,
       [](std::string& s) { s.replace(kHeader + kRecord - 10, 10, "0000099999"); }},
      {"memo pointer not a number", "songs.dbf", "block number", false,
       [](std::string& s) { s.replace(kHeader + kRecord - 10, 10, "00000x0001"); }},
  };
  // Every case starts from a fresh two-row table, so damage from one case never carries into the
  // next.
  for (const Damage& c : cases) {
    SCOPED_TRACE(c.name);
    TempDir dir;
    makeSongs(dir, {{1, "one", "one", "memo"}, {2, "two", "two", "memo two"}});
    std::string dbf = readBytes(dir.file("songs.dbf"));
    c.mutate(dbf);
    writeBytes(dir.file("songs.dbf"), dbf);
    // The snapshot is taken after the damage is written. Whatever open, check or the memo read do,
    // none of the three files may change.
    const std::string before = dbf + readBytes(dir.file("songs.dbt")) + readBytes(dir.file("songs.mdx"));
    try {
      // The third argument false opens for writing and the fourth false is not exclusive, so even
      // a writing open must leave damaged files alone.
      auto t = Table::open(dir.path(), "songs.dbf", false, false);
      ASSERT_FALSE(c.atOpen) << "opened a damaged table";
      EXPECT_FALSE(t->check().empty());
      // Record 1 has a memo in every case, so reading its MODULE field reaches the damaged
      // pointer.
      t->first();
      (void)t->memo("MODULE");
      ADD_FAILURE() << "read a damaged memo";
    } catch (const Error& e) {
      // Only Error is caught, so any other exception fails the test. The message must name the
      // damaged file and carry the fault text.
      std::string msg = e.what();
      EXPECT_NE(msg.find(c.file), std::string::npos) << msg;
      EXPECT_NE(msg.find(c.says), std::string::npos) << msg;
    }
    EXPECT_EQ(readBytes(dir.file("songs.dbf")) + readBytes(dir.file("songs.dbt")) + readBytes(dir.file("songs.mdx")),
              before);
  }
}

TEST(TableDamage, DamagedMemoFilesAreReportedToo) {
  // Bytes 516 to 519 hold block 1's stored length, here 1 << 30, far past the file end. Bytes 20
  // and 21 hold the block size.
  const std::vector<Damage> cases = {
      {"memo length past the end", "songs.dbt", "past the end", false, [](std::string& s) { put32(s, 516, 1u << 30); }},
      {"block size zero", "songs.dbt", "block size", true, [](std::string& s) { s[20] = 0, s[21] = 0; }},
      {"cut to a few bytes", "songs.dbt", "too short", true, [](std::string& s) { s.resize(10); }},
  };
  for (const Damage& c : cases) {
    SCOPED_TRACE(c.name);
    TempDir dir;
    makeSongs(dir, {{1, "one", "one", "memo"}});
    std::string dbt = readBytes(dir.file("songs.dbt"));
    c.mutate(dbt);
    writeBytes(dir.file("songs.dbt"), dbt);
    try {
      auto t = Table::open(dir.path(), "songs.dbf", false, false);
      ASSERT_FALSE(c.atOpen);
      (void)t->memo("MODULE");
      ADD_FAILURE() << "read a damaged memo";
    } catch (const Error& e) {
      EXPECT_NE(std::string(e.what()).find(c.file), std::string::npos) << e.what();
      EXPECT_NE(std::string(e.what()).find(c.says), std::string::npos) << e.what();
    }
    // This compares with the damaged bytes, not the original ones: neither open nor the read may
    // rewrite the memo file.
    EXPECT_EQ(readBytes(dir.file("songs.dbt")), dbt);
  }
  // Three opens must throw even when read-only: a memo table whose .dbt is gone, a .dbf that does
  // not exist, and a directory the test never creates.
  TempDir dir;
  makeSongs(dir, {{1, "one", "one", "memo"}});
  fs::remove(dir.file("songs.dbt"));
  EXPECT_THROW(Table::open(dir.path(), "songs.dbf", true, false), Error);
  EXPECT_THROW(Table::open(dir.path(), "missing.dbf", true, false), Error);
  EXPECT_THROW(Table::open(dir.file("no-folder"), "songs.dbf", true, false), Error);
}

// A memo block whose dBase IV block mark is damaged is reported with its
// record, never read on as dBase III text (over the memos behind it), and
// pack refuses the table rather than carry the damage into the packed files.
TEST(TableDamage, AMemoWithoutItsBlockMarkIsReportedAndNotPacked) {
  TempDir dir;
  makeSongs(dir, {{1, "one", "one", "memo of one"}, {2, "two", "two", "memo of two"}, {3, "three", "three", ""}});
  {
    auto t = Table::open(dir.path(), "songs.dbf", false, false);
    t->goToRecord(3);
    t->remove();  // something for pack to do
  }
  std::string dbt = readBytes(dir.file("songs.dbt"));
  dbt[512] = 'X';  // block 1: record 1's memo
  writeBytes(dir.file("songs.dbt"), dbt);
  // The snapshot is taken after the delete, so record 3's deletion flag is part of the expected
  // bytes.
  const std::string before = readBytes(dir.file("songs.dbf")) + dbt + readBytes(dir.file("songs.mdx"));

  auto t = Table::open(dir.path(), "songs.dbf", false, true);
  t->goToRecord(1);
  try {
    (void)t->memo("MODULE");
    ADD_FAILURE() << "read a memo without its block mark";
  } catch (const Error& e) {
    for (const char* part : {"songs.dbt", "record 1 field MODULE", "block 1", "block mark"})
      EXPECT_NE(std::string(e.what()).find(part), std::string::npos) << part << " in " << e.what();
  }
  // Record 2's memo sits in its own block and still reads, so the damage stays with record 1.
  t->goToRecord(2);
  EXPECT_EQ(t->memo("MODULE"), "memo of two");
  std::vector<std::string> problems = t->check();
  // check() reports the bad block once, as a problem string rather than an exception.
  ASSERT_EQ(problems.size(), 1u);
  EXPECT_NE(problems[0].find("record 1 field MODULE: songs.dbt: memo block 1"), std::string::npos) << problems[0];
  try {
    t->pack();
    ADD_FAILURE() << "packed a table with a damaged memo";
  } catch (const Error& e) {
    for (const char* part : {"songs.dbt", "record 1", "not packed"})
      EXPECT_NE(std::string(e.what()).find(part), std::string::npos) << part << " in " << e.what();
  }
  // After close every file equals the snapshot and no songs_1.dbt working copy exists, so the
  // refused pack wrote nothing.
  t->close();
  EXPECT_EQ(readBytes(dir.file("songs.dbf")) + readBytes(dir.file("songs.dbt")) + readBytes(dir.file("songs.mdx")),
            before);
  EXPECT_FALSE(fs::exists(dir.file("songs_1.dbt")));
}
