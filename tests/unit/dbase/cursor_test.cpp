// The cursor: order and navigation, locate, deleted rows, sharing between
// cursors, read-only and exclusive use, notifications, empty and rebuild.
#include <gtest/gtest.h>

#include "table_test_util.h"

using namespace dbtest;
using dbase::Change;
using dbase::Error;
using dbase::Table;

namespace {

// Stored order: recno 1..6.
const std::vector<Song> kSongs = {
    {17, "Hot Time", "hottime", "lyrics 17"},
    {3, "apple blossom", "Apple", ""},
    {250, "Zebra Stomp", "zebra", "zebra text"},
    {42, "Apple Jack", "applejack", "jack"},
    {3, "Banana Boat", "banana", ""},  // repeats LFD_NR 3
    {7, "\xDC" "bermut", "\xFC" "bermut", "umlaut"},
};

// Each test gets a new TempDir holding songs.dbf built from kSongs. open defaults to a writable,
// shared cursor.
class TableCursor : public ::testing::Test {
 protected:
  void SetUp() override { makeSongs(dir, kSongs); }
  std::unique_ptr<Table> open(bool readOnly = false, bool exclusive = false) {
    return Table::open(dir.path(), "songs.dbf", readOnly, exclusive);
  }
  TempDir dir;
};

}  // namespace

TEST_F(TableCursor, TagsOrderTheRowsAndKeepTheCurrentRow) {
  auto t = open(true);
  // A new cursor has no tag and stands on record 1.
  EXPECT_EQ(t->recno(), 1u);
  EXPECT_EQ(walk(*t), (std::vector<uint32_t>{1, 2, 3, 4, 5, 6}));
  // Tag names match ignoring case. The two rows with LFD_NR 3 keep their stored order: 2 before 5.
  t->selectTag("Lfd_Nr");
  EXPECT_EQ(walk(*t), (std::vector<uint32_t>{2, 5, 6, 1, 4, 3}));
  t->selectTag("name_down");
  EXPECT_EQ(column(*t, "TITEL").front(), "Zebra Stomp");
  t->goToRecord(4);
  // Changing the order, clearing it, or naming a tag that does not exist all keep the same current
  // record.
  for (const char* tag : {"TITEL", "", "NO_SUCH_TAG", "lfd_nr"}) {
    t->selectTag(tag);
    EXPECT_EQ(t->recno(), 4u) << tag;
  }
  // Under lfd_nr the order is 2 5 6 1 4 3, so record 4 is at position 4, counting from 0.
  EXPECT_EQ(t->position(), 4u);
  t->selectTag("nope");
  EXPECT_EQ(t->currentTag(), "");
  EXPECT_EQ(walk(*t), (std::vector<uint32_t>{1, 2, 3, 4, 5, 6}));

  // eof / bof at the ends; the row stays.
  t->last();
  // Moving past either end sets eof or bof but stays on the last or first row.
  t->next();
  EXPECT_TRUE(t->eof());
  EXPECT_EQ(t->recno(), 6u);
  t->first();
  t->prior();
  EXPECT_TRUE(t->bof());
  EXPECT_EQ(t->recno(), 1u);
}

TEST_F(TableCursor, PositionsServeAGridWithoutMovingTheCursor) {
  auto t = open(true);
  t->selectTag("LFD_NR");
  const int titel = t->schema().fieldIndex("titel");
  // textAt reads by position in the current order and field index. fieldIndex ignores case.
  EXPECT_EQ(t->textAt(0, titel), "apple blossom");
  EXPECT_EQ(t->textAt(5, titel), "Zebra Stomp");
  // Positions 0 to 5 hold the six rows; position 6 is past the end and gives empty text.
  EXPECT_EQ(t->textAt(6, titel), "");
  // textAt reads a memo field's text as well.
  EXPECT_EQ(t->textAt(5, t->schema().fieldIndex("MODULE")), "zebra text");
  EXPECT_EQ(t->recnoAt(1), 5u);
  EXPECT_EQ(t->recno(), 1u);  // not moved
  t->moveTo(4);
  EXPECT_EQ(t->text("LFD_NR"), "42");
  EXPECT_EQ(t->position(), 4u);
  // A position past the end lands on the last row: position 5 under LFD_NR is record 3.
  t->moveTo(99);
  EXPECT_EQ(t->recno(), 3u);
}

TEST_F(TableCursor, LocateFindsTheFirstMatchInTheCurrentOrder) {
  struct Case {
    const char* tag;
    const char* field;
    const char* value;
    bool ignoreCase, partial;
    uint32_t expect;  // 0: not found
  };
  const Case cases[] = {
      {"LFD_NR", "Lfd_Nr", "3", false, false, 2},    // duplicates: first in tag order
      {"NAME_DOWN", "LFD_NR", "3", false, false, 5},  // ... and in another order
      {"", "LFD_NR", "3", false, false, 2},
      {"LFD_NR", "LFD_NR", "3.0", false, false, 2},
      {"LFD_NR", "LFD_NR", "250", false, false, 3},
      {"LFD_NR", "LFD_NR", "4", false, false, 0},
      {"LFD_NR", "LFD_NR", "x", false, false, 0},
      {"TITEL", "RECORDNAME", "APP", true, true, 2},  // prefix ignoring case
      {"NAME_DOWN", "RECORDNAME", "app", true, true, 4},
      {"TITEL", "RECORDNAME", "app", false, true, 4},  // case matters
      {"TITEL", "RECORDNAME", "apple", true, false, 2},
      {"TITEL", "RECORDNAME", "\xDC" "B", true, true, 6},  // code page 1252 letters
      {"TITEL", "titel", "", true, true, 2},           // empty value: the first row
      {"NAME_DOWN", "titel", "", true, true, 3},
      {"TITEL", "TITEL", "zz", true, true, 0},
      {"", "MODULE", "ZEB", true, true, 3},
  };
  auto t = open(true);
  for (const Case& c : cases) {
    SCOPED_TRACE(std::string(c.tag) + " " + c.field + "=" + c.value);
    t->selectTag(c.tag);
    t->goToRecord(1);
    // Each case starts from record 1. A failed locate must leave the cursor there; 0 in the expect
    // column means not found.
    EXPECT_EQ(t->locate(c.field, c.value, c.ignoreCase, c.partial), c.expect != 0);
    EXPECT_EQ(t->recno(), c.expect ? c.expect : 1u);
  }
}

TEST_F(TableCursor, DeletedRowsAreInvisibleUntilPacked) {
  auto t = open();
  t->selectTag("LFD_NR");  // 2 5 6 1 4 3
  t->goToRecord(5);
  t->remove();
  // remove makes the next row in the current order current: record 6 follows record 5.
  EXPECT_EQ(t->recno(), 6u);  // the next row became current
  EXPECT_EQ(t->rowCount(), 5u);
  EXPECT_EQ(walk(*t), (std::vector<uint32_t>{2, 6, 1, 4, 3}));
  EXPECT_FALSE(t->locate("RECORDNAME", "banana", true, true));
  // A deleted row cannot be reached by record number either.
  EXPECT_FALSE(t->goToRecord(5));
  t->last();
  t->remove();  // the last row: the new last row is current
  EXPECT_EQ(t->recno(), 4u);
  t->selectTag("");
  EXPECT_EQ(walk(*t), (std::vector<uint32_t>{1, 2, 4, 6}));
  t->close();

  auto again = open(true);  // still marked in the file
  EXPECT_EQ(again->rowCount(), 4u);
  // A 32-byte header, 4 field descriptors of 32 bytes, one terminating byte, all 6 records of 76
  // bytes each, and one closing byte. The deleted rows are only marked, not removed.
  EXPECT_EQ(fs::file_size(dir.file("songs.dbf")), 32 + 4 * 32 + 1 + 6 * 76 + 1u);
  EXPECT_TRUE(again->check().empty());
}

TEST_F(TableCursor, CursorsShareOneTableAndSeeEachOthersPosts) {
  auto reader = open(true);
  auto writer = open(false);
  std::vector<Change> seen;
  reader->addListener([&](Change c) { seen.push_back(c); });
  reader->selectTag("TITEL");
  // Cleared after selectTag, so only the notifications from the moves and changes below are
  // counted.
  seen.clear();
  reader->goToRecord(3);

  writer->append();
  writer->setText("TITEL", "Aardvark");
  writer->setInteger("LFD_NR", 1);
  writer->setMemo("MODULE", "new memo");
  writer->post();
  // The reader sees the writer's new row at once, as record 7.
  EXPECT_EQ(reader->rowCount(), 7u);
  ASSERT_TRUE(reader->goToRecord(7));
  EXPECT_EQ(reader->text("TITEL"), "Aardvark");
  EXPECT_EQ(reader->memo("MODULE"), "new memo");

  writer->goToRecord(1);
  writer->edit();
  writer->setText("titel", "Hot Time Again");
  writer->post();
  reader->goToRecord(1);
  EXPECT_EQ(reader->text("TITEL"), "Hot Time Again");

  reader->goToRecord(4);
  writer->goToRecord(4);
  writer->remove();  // the reader's row goes: it moves on like the writer
  EXPECT_EQ(reader->recno(), writer->recno());
  // One DataChanged for each of the writer's append, edit and remove.
  EXPECT_EQ(std::count(seen.begin(), seen.end(), Change::DataChanged), 3);
  // The reader's row was deleted, so its last notification is the move onto the next row.
  EXPECT_EQ(seen.back(), Change::RowMoved);

  // An edit of a row that another cursor deletes meanwhile is refused, and
  // the row the editing cursor moved on to is left alone.
  auto editor = open(false);
  editor->goToRecord(5);
  editor->edit();
  editor->setText("TITEL", "lost edit");
  writer->goToRecord(5);
  writer->remove();
  // Deleting record 5 moved the editor on. Its recno is noted, so the test can show that row did
  // not receive the refused edit.
  const uint32_t next = editor->recno();
  // cancel is still needed after the throw to leave edit mode.
  EXPECT_THROW(editor->post(), Error);
  editor->cancel();
  ASSERT_TRUE(reader->goToRecord(next));
  EXPECT_NE(reader->text("TITEL"), "lost edit");
  EXPECT_FALSE(reader->goToRecord(5));
}

TEST_F(TableCursor, ReadOnlyCursorRefusesEveryChange) {
  const std::string before = readBytes(dir.file("songs.dbf"));
  auto t = open(true);
  // Every changing call, including setText outside edit mode, must throw an Error that names the
  // file.
  const std::vector<std::function<void()>> changes = {
      [&] { t->append(); }, [&] { t->edit(); }, [&] { t->remove(); },
      [&] { t->pack(); },   [&] { t->empty(); }, [&] { t->rebuildTags(); },
      [&] { t->setText("TITEL", "x"); }};
  for (const auto& change : changes) {
    try {
      change();
      ADD_FAILURE() << "a change was accepted";
    } catch (const Error& e) {
      EXPECT_NE(std::string(e.what()).find("songs.dbf"), std::string::npos);
    }
  }
  EXPECT_EQ(t->rowCount(), 6u);
  // The file is byte for byte unchanged.
  EXPECT_EQ(readBytes(dir.file("songs.dbf")), before);
}

TEST_F(TableCursor, ExclusiveOpenNeedsTheTableAlone) {
  {
    auto shared = open(true);
    // An exclusive open fails while a read-only shared cursor is open.
    EXPECT_THROW(open(false, true), Error);
  }
  auto alone = open(false, true);
  EXPECT_THROW(open(true), Error);
  alone->close();
  EXPECT_NO_THROW(open(true));
  // A shared writer packs only while no other cursor is on the table.
  auto a = open(false);
  auto b = open(true);
  // a is writable but not alone, so pack throws until b is gone.
  EXPECT_THROW(a->pack(), Error);
  b.reset();
  EXPECT_NO_THROW(a->pack());
}

TEST_F(TableCursor, EditBufferPostCancelAndMovesPostPendingChanges) {
  auto t = open();
  t->goToRecord(2);
  // Setting a field needs append or edit first.
  EXPECT_THROW(t->setText("TITEL", "x"), Error);
  t->append();
  // The appended row has no record number until it is posted.
  EXPECT_EQ(t->recno(), 0u);
  t->setText("TITEL", "draft");
  EXPECT_EQ(t->text("TITEL"), "draft");
  t->cancel();
  // cancel drops the draft and returns to the row that was current before.
  EXPECT_EQ(t->recno(), 2u);
  EXPECT_EQ(t->rowCount(), 6u);

  t->edit();
  t->setText("TITEL", "changed");
  t->setMemo("MODULE", "memo now");
  // Moving while editing posts the pending changes first, memo included.
  t->next();  // posts
  t->goToRecord(2);
  EXPECT_EQ(t->text("TITEL"), "changed");
  EXPECT_EQ(t->memo("MODULE"), "memo now");
  t->edit();
  EXPECT_THROW(t->setInteger("LFD_NR", 123456), Error);  // does not fit N(5)
  // TITEL is 30 wide. Longer text is cut, not refused, unlike a number that does not fit.
  t->setText("TITEL", std::string(40, 'L'));              // cut at 30
  t->post();
  EXPECT_EQ(t->text("TITEL"), std::string(30, 'L'));
}

TEST_F(TableCursor, EmptyRemovesAllRowsAndRebuildRestoresALostIndex) {
  {
    auto t = open();
    t->empty();
    EXPECT_TRUE(t->isEmpty());
    EXPECT_TRUE(t->eof());
    // After empty, the memo file is back to a single 512-byte block.
    EXPECT_EQ(fs::file_size(dir.file("songs.dbt")), 512u);
    t->append();
    t->setInteger("LFD_NR", 5);
    t->post();
    EXPECT_EQ(t->rowCount(), 1u);
  }
  fs::remove(dir.file("songs.mdx"));
  // Opened exclusive, as rebuildTags needs the table alone.
  auto t = open(false, true);
  EXPECT_FALSE(t->hasIndex());
  // With no index, selectTag keeps stored order and raises no error.
  t->selectTag("LFD_NR");  // no index: stored order, no error
  EXPECT_EQ(t->currentTag(), "");
  // Given a list, rebuildTags creates these tags in a new index.
  t->rebuildTags(songTags());
  EXPECT_TRUE(t->hasIndex());
  t->selectTag("lfd_nr");
  EXPECT_EQ(t->currentTag(), "LFD_NR");
  EXPECT_EQ(t->rowCount(), 1u);
  EXPECT_TRUE(t->check().empty());
}

// Rebuilding repairs an index that no longer matches the rows (here: a title
// changed behind the index's back), in place or, when the index file is
// write-protected, as a new file.
TEST_F(TableCursor, RebuildRepairsAStaleIndexInPlaceOrAsANewFile) {
  for (bool protectedIndex : {false, true}) {
    SCOPED_TRACE(protectedIndex ? "write-protected index" : "writable index");
    TempDir d;
    makeSongs(d, kSongs);
    {
      // Record 3 ("Zebra Stomp") gets a title that sorts first.
      std::string dbf = readBytes(d.file("songs.dbf"));
      // Bytes 8–9 and 10–11 give the header and record lengths, low byte first.
      const size_t header = size_t(uint8_t(dbf[8]) | uint8_t(dbf[9]) << 8);
      const size_t length = size_t(uint8_t(dbf[10]) | uint8_t(dbf[11]) << 8);
      // Record 3 starts after two whole records. One byte for the deletion flag and five for
      // LFD_NR come before TITEL.
      const size_t titel = header + 2 * length + 1 + 5;  // after the flag and LFD_NR
      ASSERT_EQ(dbf.substr(titel, 5), "Zebra");
      dbf.replace(titel, 5, "aaaaa");
      writeBytes(d.file("songs.dbf"), dbf);
    }
    // With the index file read-only, rebuildTags cannot write it in place and has to write the
    // index as a new file.
    if (protectedIndex) fs::permissions(d.file("songs.mdx"), fs::perms::owner_read);
    auto t = Table::open(d.path(), "songs.dbf", false, true);
    // The changed title no longer matches the index, and check reports that.
    EXPECT_FALSE(t->check().empty());
    // Without a list, rebuildTags rebuilds the tags the index already has.
    t->rebuildTags();
    EXPECT_TRUE(t->check().empty());
    t->selectTag("TITEL");
    t->first();
    EXPECT_EQ(t->text("TITEL"), "aaaaa Stomp");
    t.reset();
    // A new cursor, opened after the old one is gone, must find the rebuilt index, whichever file
    // it was written to.
    auto again = Table::open(d.path(), "songs.dbf", true, false);
    again->selectTag("TITEL");
    EXPECT_EQ(column(*again, "TITEL").front(), "aaaaa Stomp");
    EXPECT_TRUE(again->check().empty());
  }
}
