// Locate through a tag on the located field: the rows are bisected instead of
// scanned, and the answer must stay the one a scan gives: the first visible
// row in the current order that matches.
#include <gtest/gtest.h>

#include "table_test_util.h"

using namespace dbtest;
using dbase::Table;

namespace {

// A table whose tags order by the located fields, both ways.
std::vector<dbase::TagDef> locateTags() {
  return {{"NR", "LFD_NR", false},           {"NR_DOWN", "LFD_NR", true},
          {"NAME", "RECORDNAME", false},     {"NAME_UP", "UPPER(RECORDNAME)", false},
          {"UP_DOWN", "UPPER(RECORDNAME)", true}, {"TITEL", "TITEL", false}};
}

struct Row {
  int nr;
  const char* name;
  bool deleted = false;
};

// Stored order: recno 1..12.
const std::vector<Row> kRows = {
    {5, "apple"},      {3, "Banana", true},  {7, "APPLEJACK"}, {3, "banjo"},
    {0, "cherry"},     {7, "apple"},         {9, "Cherub", true}, {12, "\xDC" "ber"},
    {3, "bandit"},     {9, "zebra"},         {-4, "Apple pie"}, {12, "\xFC" "bung"},
};

void makeTable(const TempDir& dir) {
  Table::create(dir.path(), "loc.dbf", songFields(), locateTags());
  auto t = Table::open(dir.path(), "loc.dbf", false, true);
  for (const Row& r : kRows) {
    t->append();
    t->setInteger("LFD_NR", r.nr);
    t->setText("RECORDNAME", r.name);
    t->setText("TITEL", std::to_string(100 - r.nr));
    t->post();
  }
  for (uint32_t recno = 1; recno <= kRows.size(); ++recno)
    if (kRows[recno - 1].deleted) {
      ASSERT_TRUE(t->goToRecord(recno));
      t->remove();
    }
}

uint8_t upper(uint8_t c) { return (c >= 'a' && c <= 'z') || (c >= 0xE0 && c <= 0xFE && c != 0xF7) ? c - 32 : c; }

// The answer of a plain scan of the current order.
uint32_t scanFor(Table& t, const std::string& field, const std::string& value, bool ignoreCase, bool partial) {
  int fi = t.schema().fieldIndex(field);
  bool number = t.schema().fields[size_t(fi)].type == 'N';
  for (size_t pos = 0; pos < t.rowCount(); ++pos) {
    std::string text = t.textAt(pos, fi);
    bool match;
    if (number) {
      match = std::stod(text.empty() ? "0" : text) == std::stod(value);
    } else if (partial ? text.size() < value.size() : text.size() != value.size()) {
      match = false;
    } else {
      match = true;
      for (size_t i = 0; i < value.size() && match; ++i) {
        uint8_t a = uint8_t(text[i]), b = uint8_t(value[i]);
        match = ignoreCase ? upper(a) == upper(b) : a == b;
      }
    }
    if (match) return t.recnoAt(pos);
  }
  return 0;
}

}  // namespace

TEST(TableLocate, IndexedLocateFindsTheFirstMatchInTheCurrentOrder) {
  TempDir dir;
  makeTable(dir);
  struct Case {
    const char* tag;
    const char* field;
    const char* value;
    bool ignoreCase, partial;
    uint32_t expect;  // 0: not found
  };
  const Case cases[] = {
      {"NR", "LFD_NR", "3", false, false, 4},        // duplicates: the first in tag order
      {"NR_DOWN", "LFD_NR", "3", false, false, 4},   // descending: equal keys by record
      {"NR", "LFD_NR", "7", false, false, 3},
      {"NR_DOWN", "LFD_NR", "12", false, false, 8},
      {"NR", "LFD_NR", "9", false, false, 10},       // the deleted 9 is skipped
      {"NR", "LFD_NR", "-4", false, false, 11},
      {"NR", "LFD_NR", "0", false, false, 5},
      {"NR_DOWN", "LFD_NR", "0", false, false, 5},
      {"NR", "LFD_NR", "6", false, false, 0},        // absent: the row stays
      {"NR_DOWN", "LFD_NR", "100", false, false, 0},
      {"NR", "LFD_NR", "3.5", false, false, 0},
      {"TITEL", "LFD_NR", "3", false, false, 4},     // another tag: a scan of its order
      {"NAME_UP", "RECORDNAME", "app", true, true, 1},
      {"UP_DOWN", "RECORDNAME", "app", true, true, 3},
      {"NAME_UP", "RECORDNAME", "APPLE", true, false, 1},
      {"UP_DOWN", "RECORDNAME", "apple", true, false, 1},
      {"NAME_UP", "RECORDNAME", "ban", true, true, 9},  // the deleted Banana is skipped
      {"NAME_UP", "RECORDNAME", "cheru", true, true, 0},
      {"NAME_UP", "RECORDNAME", "\xFC" "b", true, true, 8},  // code page 1252 letters
      {"UP_DOWN", "RECORDNAME", "\xDC" "B", true, true, 12},
      {"NAME_UP", "RECORDNAME", "appl", false, true, 1},    // case matters: not this tag's order
      {"NAME", "RECORDNAME", "APPLE", false, true, 3},
      {"NAME", "RECORDNAME", "Apple", false, false, 0},
      {"NAME", "RECORDNAME", "apple", true, false, 1},      // ignoring case: not this tag's order
      {"NAME_UP", "RECORDNAME", "zz", true, true, 0},
      {"NAME_UP", "RECORDNAME", "", true, true, 1},
  };
  auto t = Table::open(dir.path(), "loc.dbf", true, false);
  for (const Case& c : cases) {
    SCOPED_TRACE(std::string(c.tag) + " " + c.field + "=" + c.value);
    t->selectTag(c.tag);
    t->goToRecord(1);
    EXPECT_EQ(t->locate(c.field, c.value, c.ignoreCase, c.partial), c.expect != 0);
    EXPECT_EQ(t->recno(), c.expect ? c.expect : 1u);
    EXPECT_EQ(scanFor(*t, c.field, c.value, c.ignoreCase, c.partial), c.expect);
  }
}

TEST(TableLocate, IndexedLocateAgreesWithAScanOnEveryValueAndTag) {
  TempDir dir;
  makeTable(dir);
  auto t = Table::open(dir.path(), "loc.dbf", false, false);
  // More rows, many equal keys, some deleted, so that the bisection has depth.
  for (int i = 0; i < 300; ++i) {
    t->append();
    t->setInteger("LFD_NR", (i * 37) % 61 - 5);
    static const char* names[] = {"alpha", "Alpine", "ALTO", "beta", "Bet", "\xE4pfel", "\xC4" "RGER", "zulu"};
    t->setText("RECORDNAME", std::string(names[i % 8]) + std::to_string(i % 5));
    t->post();
    if (i % 7 == 0) t->remove();
  }
  const char* prefixes[] = {"a", "AL", "alp", "alpha3", "ALTO4", "be", "bet1", "\xC4", "\xE4p", "z", "y", "c"};
  for (const char* tag : {"NR", "NR_DOWN", "NAME", "NAME_UP", "UP_DOWN", "TITEL"}) {
    t->selectTag(tag);
    for (int nr = -7; nr <= 57; ++nr) {
      std::string v = std::to_string(nr);
      SCOPED_TRACE(std::string(tag) + " LFD_NR=" + v);
      t->first();
      uint32_t expect = scanFor(*t, "LFD_NR", v, false, false);
      EXPECT_EQ(t->locate("LFD_NR", v, false, false), expect != 0);
      if (expect) {
        EXPECT_EQ(t->recno(), expect);
      }
    }
    for (const char* p : prefixes)
      for (bool ignoreCase : {false, true})
        for (bool partial : {false, true}) {
          SCOPED_TRACE(std::string(tag) + " RECORDNAME=" + p + (ignoreCase ? " i" : "") + (partial ? " p" : ""));
          t->first();
          uint32_t expect = scanFor(*t, "RECORDNAME", p, ignoreCase, partial);
          EXPECT_EQ(t->locate("RECORDNAME", p, ignoreCase, partial), expect != 0);
          if (expect) {
            EXPECT_EQ(t->recno(), expect);
          }
        }
  }
  EXPECT_TRUE(t->check().empty());
}
