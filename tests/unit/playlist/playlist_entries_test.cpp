// The playlist as a plain list: order, selection, and the operations that
// must change nothing at the ends.
#include "playlist_entries.h"

#include <gtest/gtest.h>

#include <string>

namespace {

// Builds an entry whose second field is ten times the record number as text, so song(7, "Echo")
// gives {7, "70", "Echo", "03:00"}; equal arguments give equal entries, which the comparison at 40
// relies on.
PlaylistEntry song(uint32_t recordNo, const char* name) {
  return {recordNo, QString::number(recordNo * 10), QString::fromLatin1(name), QStringLiteral("03:00")};
}

// The list "A B C ..." with entry `selected` selected.
PlaylistEntries listOf(const std::string& names, int selected) {
  PlaylistEntries list;
  // Each character becomes one entry whose record number is the character's code and whose name is
  // that one character, so names() of listOf("ABC", ...) reads back "ABC".
  for (char c : names) list.add(song(uint32_t(c), std::string(1, c).c_str()));
  // The empty list is never selected, which is why its cases pass -1; otherwise the explicit
  // select replaces the selection that the last add made.
  if (!names.empty()) list.select(selected);
  return list;
}

// Names are joined with no separator, so a whole list compares as one string; listOf's one-letter
// names keep that unambiguous.
std::string names(const PlaylistEntries& list) {
  std::string s;
  for (int i = 0; i < list.count(); ++i) s += list.at(i).name.toStdString();
  return s;
}

TEST(PlaylistEntries, AddingAppendsAndSelectsTheNewEntryEvenForTheSameSong) {
  PlaylistEntries list;
  EXPECT_EQ(list.selected(), nullptr);
  EXPECT_EQ(list.selectedIndex(), PlaylistEntries::kNone);
  list.add(song(7, "Echo"));
  list.add(song(3, "Charlie"));
  list.add(song(7, "Echo"));
  EXPECT_EQ(list.count(), 3);
  EXPECT_EQ(list.selectedIndex(), 2);
  ASSERT_NE(list.selected(), nullptr);
  EXPECT_EQ(*list.selected(), song(7, "Echo"));
  // Deleting one of the two entries of a song leaves the other.
  ASSERT_TRUE(list.removeSelected());
  EXPECT_EQ(names(list), "EchoCharlie");
  EXPECT_EQ(list.selectedIndex(), 1);
}

TEST(PlaylistEntries, OperationsKeepOrderAndSelectionByTheRules) {
  enum Op { Up, Down, Remove, Next };
  struct Case {
    const char* list;
    int selected;
    Op op;
    bool acts;
    const char* after;
    int selectedAfter;
  };
  // Each row gives the starting list, its selected index, the operation, whether it should report
  // acting, the names after it and the selected index after it; -1 doubles as kNone. For example,
  // removing C from "ABC" with index 2 selected gives "AB" with 1, while removing B with index 1
  // selected keeps index 1, which now holds C.
  const Case cases[] = {
      {"ABC", 1, Up, true, "BAC", 0},     {"ABC", 0, Up, false, "ABC", 0},
      {"ABC", 1, Down, true, "ACB", 2},   {"ABC", 2, Down, false, "ABC", 2},
      {"AB", 0, Down, true, "BA", 1},     {"A", 0, Up, false, "A", 0},
      {"A", 0, Down, false, "A", 0},      {"ABC", 1, Remove, true, "AC", 1},
      {"ABC", 2, Remove, true, "AB", 1},  {"ABC", 0, Remove, true, "BC", 0},
      {"A", 0, Remove, true, "", -1},     {"ABC", 0, Next, true, "ABC", 1},
      {"ABC", 2, Next, false, "ABC", 2},  {"", -1, Up, false, "", -1},
      {"", -1, Down, false, "", -1},      {"", -1, Remove, false, "", -1},
      {"", -1, Next, false, "", -1},
  };
  for (const Case& c : cases) {
    PlaylistEntries list = listOf(c.list, c.selected);
    const PlaylistEntry* before = list.selected();
    // A copy rather than the pointer is kept, so the check at 85 compares the entry's content
    // wherever the move put it; with no selection a default entry is used.
    const PlaylistEntry moved = before ? *before : PlaylistEntry{};
    bool acted = false;
    switch (c.op) {
      case Up: acted = list.moveUp(); break;
      case Down: acted = list.moveDown(); break;
      case Remove: acted = list.removeSelected(); break;
      case Next: acted = list.selectNext(); break;
    }
    // The failure message names the case, with the operation as its enum number 0 to 3.
    const std::string what = std::string(c.list) + " sel " + std::to_string(c.selected) + " op " +
                             std::to_string(int(c.op));
    EXPECT_EQ(acted, c.acts) << what;
    EXPECT_EQ(names(list), c.after) << what;
    EXPECT_EQ(list.selectedIndex(), c.selectedAfter) << what;
    // Only moves that acted are checked here, because Remove and Next change which entry is
    // selected.
    if ((c.op == Up || c.op == Down) && c.acts) {
      EXPECT_EQ(*list.selected(), moved) << "the moved entry stays selected";
    }
  }
}

TEST(PlaylistEntries, SelectOutsideTheListChangesNothingAndClearEmpties) {
  PlaylistEntries list = listOf("ABC", 1);
  // Index 3 is one past the end of three entries; both out-of-range calls return false and leave
  // index 1 selected.
  EXPECT_FALSE(list.select(3));
  EXPECT_FALSE(list.select(-1));
  EXPECT_EQ(list.selectedIndex(), 1);
  EXPECT_TRUE(list.select(0));
  EXPECT_EQ(list.selected()->name, "A");
  list.clear();
  EXPECT_TRUE(list.isEmpty());
  EXPECT_EQ(list.selected(), nullptr);
  list.add(song(1, "Z"));
  EXPECT_EQ(list.selectedIndex(), 0);
}

}  // namespace
