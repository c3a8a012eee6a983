// The bytes the engine writes, and what it reads from files written by TDbf.
#include <gtest/gtest.h>

#include <ctime>

#include "table_test_util.h"

using namespace dbtest;
using dbase::Date;
using dbase::Table;

namespace {

// Each field is given as name, type, width and decimals. NNUM is 8 wide with 2 decimals, so
// 12345.67 fills it exactly.
std::vector<dbase::Field> allTypes() {
  return {{"CNAME", 'C', 10, 0}, {"NNUM", 'N', 8, 2}, {"NINT", 'N', 5, 0}, {"FNUM", 'F', 12, 3},
          {"DDATE", 'D', 8, 0},  {"LFLAG", 'L', 1, 0}, {"MMEMO", 'M', 10, 0}};
}

struct Row {
  std::string cname;
  double nnum;
  int64_t nint;
  double fnum;
  Date ddate;
  bool lflag;
  std::string memo;
  std::string nnumText;  // as stored, blanks trimmed
};

// These are edge values: negatives, a leap day, and a 1505-byte memo with CR LF that spans several
// 512-byte blocks. One memo is six bytes holding NUL, 0x1A and 0xFF, and it must come back whole,
// so the memo read may stop at none of them.
const std::vector<Row> kRows = {
    {"one", 1.0, 17, 1.5, {2024, 1, 31}, true, "memo one", "1.00"},
    {"neg", -12.5, -3, -0.125, {1999, 12, 31}, false, "", "-12.50"},
    {"big", 12345.67, 12345, 98765.432, {2000, 2, 29}, true, std::string(1500, 'x') + "\r\nend", "12345.67"},
    {"zero", 0.0, 0, 0.0, {1970, 1, 1}, false, std::string("bin\0\x1A\xFF", 6), "0.00"},
    {"Ümlaut", 0.01, 99999, 0.001, {2038, 1, 19}, true, "\xE4\xF6\xFC", "0.01"},
};

}  // namespace

TEST(TableFormat, EveryFieldTypeRoundTripsThroughTheFiles) {
  TempDir dir;
  // The table is created without tags and filled through a writing open. The scope closes it
  // before the read-only reopen.
  Table::create(dir.path(), "alltypes.dbf", allTypes(), {});
  {
    auto t = Table::open(dir.path(), "alltypes.dbf", false, false);
    for (const Row& r : kRows) {
      t->append();
      // Field names are matched regardless of case: cname and nint are lowercase here.
      t->setText("cname", r.cname);
      t->setNumber("NNUM", r.nnum);
      t->setInteger("nint", r.nint);
      t->setNumber("FNUM", r.fnum);
      t->setDate("DDATE", r.ddate);
      t->setBoolean("LFLAG", r.lflag);
      t->setMemo("MMEMO", r.memo);
      t->post();
    }
    t->append();  // a row of blanks
    t->post();
  }
  auto t = Table::open(dir.path(), "alltypes.dbf", true, false);
  ASSERT_EQ(t->rowCount(), kRows.size() + 1);
  t->first();
  for (const Row& r : kRows) {
    SCOPED_TRACE(r.cname);
    // CNAME is 10 wide, so any longer text would come back cut to 10 bytes.
    EXPECT_EQ(t->text("CNAME"), r.cname.substr(0, 10));
    EXPECT_DOUBLE_EQ(t->number("NNUM"), r.nnum);
    EXPECT_EQ(t->text("NNUM"), r.nnumText);
    EXPECT_EQ(t->integer("NINT"), r.nint);
    EXPECT_DOUBLE_EQ(t->number("FNUM"), r.fnum);
    EXPECT_EQ(t->date("DDATE"), r.ddate);
    EXPECT_EQ(t->boolean("LFLAG"), r.lflag);
    EXPECT_EQ(t->memo("MMEMO"), r.memo);
    // text() of a memo field returns the memo itself, not its block pointer.
    EXPECT_EQ(t->text("MMEMO"), r.memo);
    t->next();
  }
  // The cursor is now on the blank row, where every type reads as blank and as empty text.
  for (const char* f : {"CNAME", "NNUM", "NINT", "FNUM", "DDATE", "LFLAG", "MMEMO"}) {
    EXPECT_TRUE(t->isBlank(f)) << f;
    EXPECT_EQ(t->text(f), "") << f;
  }
  // A blank date reads as an empty Date, and a blank integer as 0.
  EXPECT_TRUE(t->date("DDATE").empty());
  EXPECT_EQ(t->integer("NINT"), 0);
}

TEST(TableFormat, HeaderRecordsAndMemoBlocksFollowTheDBaseIVLayout) {
  TempDir dir;
  makeSongs(dir, {{17, "Hot Time", "hottime", "First line\r\nSecond"}, {3, "apple", "apple", ""}});
  std::string dbf = readBytes(dir.file("songs.dbf"));
  // The header has 161 bytes and the records are 76 bytes: a deletion flag, LFD_NR of 5, two
  // 30-wide texts and a 10-digit memo pointer. The file is 161 + 152 + 1 = 314 bytes.
  const size_t header = 32 + 4 * 32 + 1, record = 1 + 5 + 30 + 30 + 10;
  ASSERT_EQ(dbf.size(), header + 2 * record + 1);
  EXPECT_EQ(uint8_t(dbf[0]), 0x8B);
  std::time_t now = std::time(nullptr);
  std::tm tm {};
  // Bytes 1 to 3 hold the date of the last write: years since 1900, the month counted from 1, then
  // the day.
  localtime_r(&now, &tm);
  EXPECT_EQ(uint8_t(dbf[1]), tm.tm_year);
  EXPECT_EQ(uint8_t(dbf[2]), tm.tm_mon + 1);
  EXPECT_EQ(uint8_t(dbf[3]), tm.tm_mday);
  EXPECT_EQ(uint8_t(dbf[4]), 2);  // record count
  // The two lengths are stored as little-endian pairs: 161 as A1 00 and 76 as 4C 00.
  EXPECT_EQ(uint8_t(dbf[8]) | uint8_t(dbf[9]) << 8, int(header));
  EXPECT_EQ(uint8_t(dbf[10]) | uint8_t(dbf[11]) << 8, int(record));
  EXPECT_EQ(uint8_t(dbf[28]), 1);  // production index
  EXPECT_EQ(uint8_t(dbf[29]), 0x58);
  // The first descriptor holds the name padded with NULs to 11 bytes, then its type byte.
  EXPECT_EQ(dbf.substr(32, 11), std::string("LFD_NR\0\0\0\0\0", 11));
  EXPECT_EQ(dbf[32 + 11], 'N');
  EXPECT_EQ(uint8_t(dbf[header - 1]), 0x0D);
  // This is a blank deletion flag, then 17 right-aligned in LFD_NR's 5 bytes, then the title's
  // first letter.
  EXPECT_EQ(dbf.substr(header, 7), "    17H");
  // Record 1's memo pointer names block 1 in ten zero-padded digits. Record 2 has no memo, so its
  // pointer keeps ten blanks and takes no block.
  EXPECT_EQ(dbf.substr(header + record - 10, 10), "0000000001");
  EXPECT_EQ(dbf.substr(header + 2 * record - 10, 10), std::string(10, ' '));
  EXPECT_EQ(uint8_t(dbf.back()), 0x1A);

  std::string dbt = readBytes(dir.file("songs.dbt"));
  // The memo file is a 512-byte header block plus block 1 for the one memo.
  ASSERT_EQ(dbt.size(), 1024u);
  EXPECT_EQ(dbt.substr(0, 4), std::string("\x02\0\0\0", 4));  // next free block
  EXPECT_EQ(dbt.substr(20, 2), std::string("\0\x02", 2));     // 512-byte blocks
  // Block 1 opens with FF FF 08 00 and a four-byte length that counts the 8 header bytes: 8 + 18 =
  // 26 = 0x1A.
  EXPECT_EQ(dbt.substr(512, 8), std::string("\xFF\xFF\x08\x00\x1A\0\0\0", 8));  // 8 + 18
  EXPECT_EQ(dbt.substr(520, 18), "First line\r\nSecond");

  TempDir plain;
  // A table without memo fields gets version byte 0x03 instead of 0x8B, no production index flag,
  // and no .dbt or .mdx. With no rows its file is the header, two descriptors, the end mark and
  // one more byte.
  Table::create(plain.path(), "log.dbf", {{"NAME", 'C', 10, 0}, {"DATUM", 'D', 0, 0}}, {});
  std::string log = readBytes(plain.file("log.dbf"));
  EXPECT_EQ(uint8_t(log[0]), 0x03);
  EXPECT_EQ(uint8_t(log[28]), 0);
  EXPECT_EQ(log.size(), 32u + 64 + 1 + 1);
  EXPECT_FALSE(fs::exists(plain.file("log.dbt")));
  EXPECT_FALSE(fs::exists(plain.file("log.mdx")));
}

TEST(TableFormat, MemoRewriteReusesItsBlocksWhenTheTextFits) {
  TempDir dir;
  // The 1000 bytes plus the 8-byte block header fill two 512-byte blocks.
  makeSongs(dir, {{1, "a", "a", std::string(1000, 'a')}, {2, "b", "b", "bee"}});
  auto t = Table::open(dir.path(), "songs.dbf", false, false);
  const auto size0 = fs::file_size(dir.file("songs.dbt"));
  t->first();
  t->edit();
  t->setMemo("MODULE", std::string(700, 'c'));  // fits the two blocks it had
  t->post();
  EXPECT_EQ(fs::file_size(dir.file("songs.dbt")), size0);
  t->edit();
  t->setMemo("MODULE", std::string(1100, 'd'));  // needs three: appended
  t->post();
  // 1100 + 8 = 1108 bytes need three blocks, appended at the end. The two old blocks stay unused,
  // and check() does not report them.
  EXPECT_EQ(fs::file_size(dir.file("songs.dbt")), size0 + 3 * 512);
  EXPECT_EQ(t->memo("MODULE"), std::string(1100, 'd'));
  t->next();
  EXPECT_EQ(t->memo("MODULE"), "bee");
  EXPECT_TRUE(t->check().empty());
}

TEST(TableFormat, AMemoBlockTwoRowsShareIsNeverWrittenOver) {
  // Another program's pack can leave two rows pointing at one memo.
  TempDir dir;
  makeSongs(dir, {{1, "a", "a", "shared text"}, {2, "b", "b", ""}});
  std::string dbf = readBytes(dir.file("songs.dbf"));
  // 161 + 2 * 76 - 10 is record 2's memo pointer, here pointed at record 1's block 1.
  const size_t second = 32 + 4 * 32 + 1 + 2 * 76 - 10;
  dbf.replace(second, 10, "0000000001");
  writeBytes(dir.file("songs.dbf"), dbf);
  auto t = Table::open(dir.path(), "songs.dbf", false, false);
  // check() names the sharing, yet the table still opens for writing.
  ASSERT_EQ(t->check().size(), 1u);
  EXPECT_NE(t->check()[0].find("shares memo block 1 with record 1"), std::string::npos) << t->check()[0];
  t->first();
  t->edit();
  // Record 1 gets new blocks rather than overwriting block 1, which record 2 still reads.
  t->setMemo("MODULE", "new");
  t->post();
  EXPECT_EQ(t->memo("MODULE"), "new");
  t->next();
  EXPECT_EQ(t->memo("MODULE"), "shared text");
  t->edit();
  t->setMemo("MODULE", "now alone");  // the block is its own now: reused
  // The size is measured before post, so an unchanged size shows the post wrote into the existing
  // block without growing the file.
  const auto size = fs::file_size(dir.file("songs.dbt"));
  t->post();
  EXPECT_EQ(fs::file_size(dir.file("songs.dbt")), size);
  EXPECT_EQ(t->memo("MODULE"), "now alone");
  EXPECT_TRUE(t->check().empty());
}

TEST(TableFormat, ReadsTheTablesTDbfWrote) {
  TempDir dir;
  copySamples("basic", {"records.dbf", "records.dbt", "records.mdx", "alltypes.dbf", "alltypes.dbt",
                        "alltypes.mdx", "level3.dbf", "level3.dbt", "nomemo.dbf", "nomemo.mdx"},
              dir);
  // A read-only open must leave the TDbf files byte for byte as they were.
  const std::string before = readBytes(dir.file("records.dbf")) + readBytes(dir.file("records.mdx"));
  {
    auto t = Table::open(dir.path(), "records.dbf", true, false);
    EXPECT_EQ(t->rowCount(), 7u);  // record 3 is deleted
    // walk lists record numbers in the current order. With no tag that is the stored order without
    // deleted record 3.
    EXPECT_EQ(walk(*t), (std::vector<uint32_t>{1, 2, 4, 5, 6, 7, 8}));
    // Tag names match in any case, and currentTag reports the stored upper-case name.
    for (const char* tag : {"Lfd_Nr", "LFD_NR", "lfd_nr"}) {
      t->selectTag(tag);
      EXPECT_EQ(t->currentTag(), "LFD_NR");
      EXPECT_EQ(walk(*t), (std::vector<uint32_t>{2, 8, 6, 1, 5, 7, 4})) << tag;
    }
    t->selectTag("TITEL");
    EXPECT_EQ(walk(*t), (std::vector<uint32_t>{2, 5, 6, 4, 7, 1, 8}));
    t->first();
    EXPECT_EQ(t->text("Titel"), "apple blossom");
    // Field names also match in any case, and an empty text field reads as empty.
    EXPECT_EQ(t->text("Bemerkunge"), "");
    EXPECT_EQ(t->memo("module"), "short memo");
    ASSERT_TRUE(t->goToRecord(8));
    EXPECT_EQ(t->memo("MODULE").size(), 1440u);
    EXPECT_EQ(t->memo("MODULE").substr(0, 46), "Line  1 of a long memo text that spans blocks.");
    // goToRecord cannot reach a deleted record.
    EXPECT_FALSE(t->goToRecord(3));
    EXPECT_TRUE(t->check().empty());
  }
  EXPECT_EQ(readBytes(dir.file("records.dbf")) + readBytes(dir.file("records.mdx")), before);

  auto a = Table::open(dir.path(), "alltypes.dbf", true, false);
  // The blank last row reads as empty text.
  EXPECT_EQ(column(*a, "NNUM"), (std::vector<std::string>{"1.00", "-12.50", "12345.67", "0.00", "0.01", ""}));
  a->first();
  EXPECT_DOUBLE_EQ(a->number("FNUM"), 1.5);
  EXPECT_EQ(a->date("DDATE"), (Date{2024, 1, 31}));
  EXPECT_TRUE(a->boolean("LFLAG"));
  EXPECT_EQ(a->memo("MMEMO"), "memo one");

  auto l3 = Table::open(dir.path(), "level3.dbf", true, false);  // dBase III memo layout
  std::vector<std::string> memos;
  // Every memo field of every row is read. No memo may contain 0x1A, and at least one must be 600
  // bytes, longer than a 512-byte block.
  for (l3->first(); !l3->eof(); l3->next())
    for (const dbase::Field& f : l3->schema().fields)
      if (f.type == 'M') memos.push_back(l3->memo(f.name));
  ASSERT_FALSE(memos.empty());
  bool long600 = false;
  for (const std::string& m : memos) {
    EXPECT_EQ(m.find('\x1A'), std::string::npos);
    long600 = long600 || m.size() == 600;
  }
  EXPECT_TRUE(long600);
  auto n = Table::open(dir.path(), "nomemo.dbf", true, false);
  EXPECT_GT(n->rowCount(), 0u);

  copySamples("empty", {"empty.dbf", "empty.dbt", "empty.mdx"}, dir);
  auto e = Table::open(dir.path(), "empty.dbf", true, false);
  // An empty table is at eof and bof at once, has record number 0, and gives empty text for field
  // 0 rather than throwing.
  EXPECT_TRUE(e->isEmpty());
  EXPECT_TRUE(e->eof() && e->bof());
  EXPECT_EQ(e->recno(), 0u);
  EXPECT_EQ(e->text(0), "");

  // TDbf's own pack leaves 0x1A as the flag of record 1: still a live row.
  TempDir packed;
  copySamples("packed_copypack", {"records.dbf", "records.dbt", "records.mdx"}, packed);
  std::string dbf = readBytes(packed.file("records.dbf"));
  // The first record starts at the header length held in bytes 8 and 9, and its first byte is the
  // deletion flag.
  const size_t first = uint8_t(dbf[8]) | uint8_t(dbf[9]) << 8;
  dbf[first] = '\x1A';
  writeBytes(packed.file("records.dbf"), dbf);
  auto p = Table::open(packed.path(), "records.dbf", true, false);
  // All 7 rows stay live, and record 1 is the current row.
  EXPECT_EQ(p->rowCount(), 7u);
  EXPECT_EQ(p->recno(), 1u);
  EXPECT_TRUE(p->check().empty());
}
