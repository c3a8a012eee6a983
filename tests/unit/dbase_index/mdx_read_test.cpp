// Reading indexes written by other dBase software (the samples), and keeping
// them current.
#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <map>
#include <sstream>

#include "dbase/production_index.h"
#include "test_table.h"

namespace dbase {
namespace {

namespace fs = std::filesystem;
using testing::TestTable;

// "tag name -> record numbers" as the oracle's dump walked each tag.
std::map<std::string, std::vector<uint32_t>> oracleWalks(const fs::path& dump) {
  // Each tag's record numbers are collected in the order the dump listed them.
  std::map<std::string, std::vector<uint32_t>> walks;
  std::ifstream in(dump);
  std::string line, tag;
  while (std::getline(in, line)) {
    // A header line starts a tag: substr(24) skips the 24-character prefix, and the first word
    // after it is the tag's name.
    if (line.rfind("== rows in order of tag ", 0) == 0) {
      std::istringstream s(line.substr(24));
      s >> tag;
    } else if (!tag.empty() && line.find("walked ") != std::string::npos) {
      std::istringstream s(line.substr(line.find(':') + 1));
      uint32_t r;
      while (s >> r) walks[tag].push_back(r);
      tag.clear();
    }
  }
  return walks;
}

// Collects tag t's record numbers in position order, from 0 to size(t)-1.
std::vector<uint32_t> order(const ProductionIndex& idx, size_t t) {
  std::vector<uint32_t> v;
  for (size_t p = 0; p < idx.size(t); ++p) v.push_back(idx.recnoAt(t, p));
  return v;
}

fs::path copySamples(const std::string& name) {
  fs::path dir = testing::freshDir(name);
  // The samples are copied so that the tests that write change only their own copy.
  fs::copy(testing::sharedDir() / "dbase/samples/basic", dir);
  // Owner write permission is added to each copy, since the writing tests open these files
  // writable.
  for (auto& e : fs::directory_iterator(dir)) fs::permissions(e.path(), fs::perms::owner_write, fs::perm_options::add);
  return dir;
}

TEST(MdxRead, TagsWalkInTheOrderTheOracleSaw) {
  fs::path dir = copySamples("walk");
  for (const char* name : {"records", "alltypes"}) {
    SCOPED_TRACE(name);
    TestTable table = TestTable::readDbf(dir / (std::string(name) + ".dbf"));
    auto walks = oracleWalks(testing::sharedDir() / "dbase/samples" / ("basic." + std::string(name) + ".dump.txt"));
    std::string mdx = (dir / (std::string(name) + ".mdx")).string();
    auto idx = ProductionIndex::open(mdx, table.schema(), table, false);
    // The index must have exactly as many tags as the dump walked; a tag missing from the dump
    // would compare against an empty walk.
    ASSERT_EQ(idx->tagCount(), walks.size());
    for (size_t t = 0; t < idx->tagCount(); ++t) {
      const TagDef& def = idx->tag(t);
      EXPECT_EQ(order(*idx, t), walks[def.name]) << def.name;
      // findTag() must lead each tag's own name back to its position.
      EXPECT_EQ(idx->findTag(def.name), int(t));
      // positionOf() must invert recnoAt() at every position of every tag.
      for (size_t p = 0; p < idx->size(t); ++p)
        EXPECT_EQ(idx->positionOf(t, idx->recnoAt(t, p), table.record(idx->recnoAt(t, p))), p);
    }
    // alltypes: TDbf wrote "18991230" for the blank date of record 6 under
    // DTOS(), its normal form of that key, which is no damage.
    EXPECT_EQ(idx->check(table), std::vector<std::string>{});
  }
}

TEST(MdxRead, ChangesGoIntoAnIndexWrittenByOtherSoftware) {
  fs::path dir = copySamples("post");
  TestTable table = TestTable::readDbf(dir / "records.dbf");
  std::string mdx = (dir / "records.mdx").string();
  auto idx = ProductionIndex::open(mdx, table.schema(), table, true);
  const int titel = idx->findTag("titel"), lfd = idx->findTag("Lfd_Nr"), down = idx->findTag("NAME_DOWN");
  ASSERT_GE(titel, 0);
  ASSERT_GE(lfd, 0);
  // The appended record's values are given in field order; it enters the index only through the
  // insert that follows.
  uint32_t r = table.append({"9", "apple pie", "3:00", "MS", "Blue Star", "BS-1", "", "pie.mp3"});
  idx->insert(r, table.record(r));
  // The raw bytes are taken before set() so that update() can find record 2's old keys, both of
  // which change here.
  std::vector<uint8_t> old = table.raw(2);
  table.set(2, "TITEL", "Zz top");
  table.set(2, "LFD_NR", "99999");
  idx->update(2, old.data(), table.record(2));
  table.setDeleted(5, true);
  // remove() follows setDeleted(), with the record as it now stands.
  idx->remove(5, table.record(5));
  EXPECT_EQ(idx->check(table), std::vector<std::string>{});
  // Titles: "apple pie" right after "apple blossom"... which was record 2, now last.
  EXPECT_EQ(order(*idx, size_t(titel)), (std::vector<uint32_t>{r, 6, 4, 7, 1, 8, 2}));
  EXPECT_EQ(order(*idx, size_t(down)), (std::vector<uint32_t>{2, 8, 1, 4, 7, 6, r}));
  EXPECT_EQ(order(*idx, size_t(lfd)), (std::vector<uint32_t>{8, 6, r, 1, 7, 4, 2}));
  idx.reset();
  // The file is reopened read-only after the close, to show the changes were written and not just
  // held in memory.
  auto again = ProductionIndex::open(mdx, table.schema(), table, false);
  EXPECT_EQ(order(*again, size_t(titel)), (std::vector<uint32_t>{r, 6, 4, 7, 1, 8, 2}));
  EXPECT_EQ(again->check(table), std::vector<std::string>{});
}

TEST(MdxRead, AUniqueTagKeepsOneEntryPerKey) {
  fs::path dir = copySamples("unique");
  TestTable table = TestTable::readDbf(dir / "alltypes.dbf");
  auto idx = ProductionIndex::open((dir / "alltypes.mdx").string(), table.schema(), table, true);
  const size_t u = size_t(idx->findTag("CNAME_U"));
  size_t before = idx->size(u);
  // The test expects "one" to be a key the unique tag already holds, so this insert adds no entry
  // while "two" adds one.
  uint32_t same = table.append({"one"});
  idx->insert(same, table.record(same));
  EXPECT_EQ(idx->size(u), before);
  uint32_t fresh = table.append({"two"});
  idx->insert(fresh, table.record(fresh));
  EXPECT_EQ(idx->size(u), before + 1);
}

}  // namespace
}  // namespace dbase
