// Writing indexes: create, changes in place, rebuild, check.
#include <gtest/gtest.h>

#include <algorithm>
#include <filesystem>
#include <functional>
#include <fstream>
#include <iterator>
#include <random>

#include "dbase/error.h"
#include "dbase/production_index.h"
#include "index_fixture.h"

namespace dbase {
namespace {

namespace fs = std::filesystem;
using testing::IndexFixture;

// Reads the whole file as bytes; the extra parentheses keep the first argument from being parsed
// as a function declaration.
std::vector<uint8_t> readAll(const fs::path& p) {
  std::ifstream in(p, std::ios::binary);
  return std::vector<uint8_t>((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
}

class MdxWrite : public ::testing::Test, public IndexFixture {
 protected:
  fs::path dir = testing::freshDir(::testing::UnitTest::GetInstance()->current_test_info()->name());
  std::string mdx = (dir / "t.mdx").string();

  // Appends `rows` random rows, then marks records 1, 1+d, 1+2d… deleted (d = deleteEvery, 0 for
  // none) before the index is built. Example: 2000 rows with d = 7 deletes 1, 8, 15, … 1996, 286
  // rows in all.
  std::unique_ptr<ProductionIndex> createWith(int rows, int deleteEvery = 0) {
    for (int i = 0; i < rows; ++i) appendRandom();
    if (deleteEvery)
      for (uint32_t r = 1; r <= table.recordCount(); r += uint32_t(deleteEvery)) table.setDeleted(r, true);
    return ProductionIndex::create(mdx, table.schema(), tagDefs(), table);
  }

  // Each line check() returns becomes its own failure, so every mismatch is listed.
  void expectClean(const ProductionIndex& idx) {
    for (const std::string& line : idx.check(table)) ADD_FAILURE() << line;
  }
};

TEST_F(MdxWrite, CreateOrdersEveryTagAndReopensTheSame) {
  auto idx = createWith(2000, 7);
  expectReferenceOrders(*idx);
  expectClean(*idx);
  // Tag lookup ignores case: "upname" finds UPNAME at 4 and "Name_Down" finds tag 2; an unknown
  // name gives -1.
  EXPECT_EQ(idx->findTag("upname"), 4);
  EXPECT_EQ(idx->findTag("Name_Down"), 2);
  EXPECT_EQ(idx->findTag("NONE"), -1);
  idx.reset();

  // readTagDefs() reads the definitions from the file alone, after the index that wrote it has
  // been closed.
  std::vector<TagDef> defs = ProductionIndex::readTagDefs(mdx);
  ASSERT_EQ(defs.size(), tagDefs().size());
  EXPECT_EQ(defs[3].name, "DATBEG");
  EXPECT_EQ(defs[3].expression, "DTOS(DATUM)+BEGINN");
  EXPECT_TRUE(defs[2].descending);
  EXPECT_EQ(defs[4].name, "UPNAME");

  auto again = ProductionIndex::open(mdx, table.schema(), table, false);
  expectReferenceOrders(*again);
  // Every 97th position is sampled to keep the round trip through positionOf() short.
  for (size_t t = 0; t < again->tagCount(); ++t)
    for (size_t p = 0; p < again->size(t); p += 97) {
      uint32_t r = again->recnoAt(t, p);
      EXPECT_EQ(again->positionOf(t, r, table.record(r)), p);
    }
  // Record 1 was deleted by createWith(2000, 7); a row with no entry gets size(0), one past the
  // last position.
  uint32_t deleted = 1;
  EXPECT_EQ(again->positionOf(0, deleted, table.record(deleted)), again->size(0));
}

// A presumed order (what pack and rebuild hand over) is taken only when it
// is right; any fault in it makes that tag sorted as usual.
TEST_F(MdxWrite, PresumedOrdersAreTakenOnlyWhenRight) {
  // With deleted records, and (after the deletes are undone) without any.
  for (bool withDeleted : {true, false}) {
    SCOPED_TRACE(withDeleted ? "with deleted records" : "every record live");
    // The two passes share one table: the first builds 1500 rows with every 9th deleted, and the
    // second recalls them all, so the loop order matters.
    if (withDeleted) createWith(1500, 9);
    else
      for (uint32_t r = 1; r <= table.recordCount(); ++r) table.setDeleted(r, false);
    fs::remove(mdx);
    auto reference = ProductionIndex::create(mdx, table.schema(), tagDefs(), table);
    std::vector<std::vector<uint32_t>> right;
    // The orders of a normal create serve as the right presumed order for each tag.
    for (size_t t = 0; t < reference->tagCount(); ++t) right.push_back(reference->liveOrder(t));
    reference.reset();
    // Every case must write exactly these bytes, so a presumed order that is wrong leaves no trace
    // in the file.
    const std::vector<uint8_t> referenceBytes = readAll(mdx);
    struct Case {
      const char* what;
      std::function<void(std::vector<uint32_t>&)> spoil;
    };
    const std::vector<Case> cases = {
        {"right", [](std::vector<uint32_t>&) {}},
        {"two rows swapped", [](std::vector<uint32_t>& o) { std::swap(o[10], o[700]); }},
        {"reversed", [](std::vector<uint32_t>& o) { std::reverse(o.begin(), o.end()); }},
        {"a row missing", [](std::vector<uint32_t>& o) { o.pop_back(); }},
        {"a row twice", [](std::vector<uint32_t>& o) { o[5] = o[6]; }},
        {"a deleted row, or record 1 twice", [](std::vector<uint32_t>& o) { o[0] = 1; o[1] = 1; }},
        {"record 0", [](std::vector<uint32_t>& o) { o[2] = 0; }},
        {"a row beyond the table", [](std::vector<uint32_t>& o) { o[3] = 99999; }},
        {"empty", [](std::vector<uint32_t>& o) { o.clear(); }},
    };
    for (const Case& c : cases) {
      std::vector<std::vector<uint32_t>> presumed = right;
      // The same spoiling is applied to every tag's order.
      for (auto& order : presumed) c.spoil(order);
      fs::remove(mdx);
      // "t" is passed as the table name, the same one the normal create above wrote, so only the
      // presumed orders can make the bytes differ.
      auto idx = ProductionIndex::create(mdx, table.schema(), tagDefs(), table, "t", presumed);
      expectReferenceOrders(*idx);
      expectClean(*idx);
      idx.reset();
      EXPECT_EQ(readAll(mdx), referenceBytes) << c.what;
    }
  }
}

TEST_F(MdxWrite, ThousandsOfRandomChangesStayConsistent) {
  auto idx = createWith(400);
  for (int i = 0; i < 5000; ++i) {
    uint32_t count = table.recordCount();
    uint32_t r = 1 + rng() % count;
    // Of the 20 outcomes, 6 append, 3 delete, 1 recalls and the other 10 edit a live row; deletes,
    // recalls and edits are skipped when the picked row is in the wrong state.
    switch (rng() % 20) {
      case 0: case 1: case 2: case 3: case 4: case 5:
        // r is replaced by the new record's number; the one picked above is not used.
        r = appendRandom();
        idx->insert(r, table.record(r));
        break;
      case 6: case 7: case 8:
        if (!table.deleted(r)) {
          table.setDeleted(r, true);
          idx->remove(r, table.record(r));
        }
        break;
      case 9:  // recall
        if (table.deleted(r)) {
          table.setDeleted(r, false);
          idx->insert(r, table.record(r));
        }
        break;
      default:
        if (!table.deleted(r)) {
          std::vector<uint8_t> old = table.raw(r);
          changeRandom(r);
          // Late in the run, half of the edits give LONGNAME one shared value, so the LONG entries
          // pile up in one place and leaves elsewhere empty out.
          if (i > 3000 && rng() % 2) table.set(r, "LONGNAME", "zzz");  // empties many leaves
          // The old raw bytes were taken before changeRandom() so that update() can find the
          // entries to move.
          idx->update(r, old.data(), table.record(r));
        }
    }
  }
  expectReferenceOrders(*idx);
  expectClean(*idx);
  // Flushed before the close, so the reopen reads every change from the file.
  idx->flush();
  idx.reset();

  auto again = ProductionIndex::open(mdx, table.schema(), table, true);
  expectReferenceOrders(*again);
  expectClean(*again);
  auto before = fs::file_size(mdx);
  // The test expects the rebuilt file to be smaller than the one grown by the 5000 changes.
  again->rebuild(table);
  expectReferenceOrders(*again);
  expectClean(*again);
  EXPECT_LT(fs::file_size(mdx), before);
}

TEST_F(MdxWrite, EmptiedNodesAreFreedAndTheirBlocksReused) {
  auto idx = createWith(1500);
  const size_t longTag = 7;
  // Gives the first n rows of tag 7's order LONGNAME = prefix plus a zero-padded counter, so they
  // keep their relative order and move as a block. Example: i = 3 with "zzz " gives "zzz 00003".
  auto moveFirst = [&](size_t n, const std::string& prefix) {
    std::vector<uint32_t> first = orderOf(*idx, longTag);
    first.resize(n);
    for (size_t i = 0; i < first.size(); ++i) {
      std::vector<uint8_t> old = table.raw(first[i]);
      char text[32];
      snprintf(text, sizeof text, "%05zu", i);
      table.set(first[i], "LONGNAME", prefix + text);
      idx->update(first[i], old.data(), table.record(first[i]));
    }
  };
  // The front of the tree empties out (leaves, then whole subtrees go) while
  // the end grows: the freed blocks take the new nodes, the file barely grows.
  auto size = fs::file_size(mdx);
  moveFirst(1400, "zzz ");
  expectReferenceOrders(*idx);
  expectClean(*idx);
  // Growth may not exceed 24 KiB, that is 48 pages of 512 bytes, although 1400 entries moved to
  // the end of the tree.
  EXPECT_LE(fs::file_size(mdx), size + 24 * 1024);
  // The second pass moves the same rows to the front, so the tree empties out at its end instead.
  moveFirst(1400, "aaa ");
  expectReferenceOrders(*idx);
  expectClean(*idx);
  idx.reset();
  auto again = ProductionIndex::open(mdx, table.schema(), table, true);
  expectReferenceOrders(*again);
  expectClean(*again);
}

// A unique tag drops the entries of rows that take an existing key, so a
// deep tree shrinks down to one leaf: leaves go, interior nodes merge, the
// root hands over to its only child.
TEST_F(MdxWrite, AUniqueTreeShrinksToOneLeaf) {
  // The index is created and closed first so that its header can be patched on disk.
  createWith(1200).reset();
  {  // make LONG (9 keys a node, four levels) a unique tag
    std::vector<uint8_t> b = readAll(mdx);
    // Tag 7's header page comes from its 16-bit slot in the tag table at 544 + 32 × 7, scaled by
    // 512.
    size_t header = size_t(b[544 + 32 * 7] | b[545 + 32 * 7] << 8) * 512;
    std::fstream f(mdx, std::ios::in | std::ios::out | std::ios::binary);
    f.seekp(std::streamoff(header + 8));
    // Sets bit 0x40 of the header's byte 8, the bit this test uses to make the tag unique, and
    // keeps the other bits of that byte.
    f.put(char(b[header + 8] | 0x40));
  }
  auto idx = ProductionIndex::open(mdx, table.schema(), table, true);
  std::vector<uint32_t> rows = orderOf(*idx, 7);
  // The shuffle makes the entries leave from all over the tree, not from one end.
  std::shuffle(rows.begin(), rows.end(), rng);
  for (size_t i = 0; i < rows.size(); ++i) {
    std::vector<uint8_t> old = table.raw(rows[i]);
    table.set(rows[i], "LONGNAME", "same");
    idx->update(rows[i], old.data(), table.record(rows[i]));
    // The tree is checked every 300 updates while it shrinks, not just at the end.
    if (i % 300 == 0) expectClean(*idx);
  }
  EXPECT_EQ(idx->size(7), 1u);
  expectClean(*idx);
  idx.reset();
  auto again = ProductionIndex::open(mdx, table.schema(), table, true);
  // Only rows.front() keeps an entry: it took "same" while that key was new, and each later row
  // that took it was dropped.
  EXPECT_EQ(orderOf(*again, 7), std::vector<uint32_t>{rows.front()});
  expectClean(*again);
}

TEST_F(MdxWrite, APostWritesOnlyThePagesItTouches) {
  auto idx = createWith(3000);
  idx->flush();
  std::vector<uint8_t> before = readAll(mdx);
  // Byte 47 is the dirty mark, clear after a flush.
  EXPECT_EQ(before[47], 0);
  uint32_t r = appendRandom();
  idx->insert(r, table.record(r));
  // Written behind: until the flush only the dirty mark has reached the file.
  std::vector<uint8_t> pending = readAll(mdx);
  ASSERT_EQ(pending.size(), before.size());
  EXPECT_EQ(pending[47], 1);
  // With the mark cleared, the file must equal the one before the insert, as nothing else was
  // written yet.
  pending[47] = 0;
  EXPECT_TRUE(pending == before);
  idx->flush();
  std::vector<uint8_t> after = readAll(mdx);
  EXPECT_EQ(after[47], 0);
  ASSERT_GE(after.size(), before.size());
  size_t changedPages = 0;
  // Only the pages of the old length are compared; pages a split appends are not counted.
  for (size_t p = 0; p < before.size() / 512; ++p)
    changedPages += !std::equal(before.begin() + long(p * 512), before.begin() + long(p * 512 + 512), after.begin() + long(p * 512));
  // A leaf per tag, now and then a split (two more blocks, tag header), the header.
  EXPECT_LE(changedPages, 8 * 2 + 8 * 4 + 1);
  // The bound counts 8 tags: each must change at least its leaf, and at most a leaf, two split
  // blocks and a tag header more, plus the file header.
  EXPECT_GE(changedPages, 8u);

  // Marking a record deleted leaves its keys on disk, as dBase does.
  before = after;
  table.setDeleted(r, true);
  idx->remove(r, table.record(r));
  idx->flush();
  // After the flush the file is byte for byte what it was, since the deleted record's keys stay on
  // disk.
  EXPECT_EQ(readAll(mdx), before);
  expectReferenceOrders(*idx);
  expectClean(*idx);
  // Recalling it does not list it twice.
  table.setDeleted(r, false);
  // The keys never left the file, so the recall must not add a second entry; the reference orders
  // would show a duplicate.
  idx->insert(r, table.record(r));
  expectReferenceOrders(*idx);
  expectClean(*idx);
}

TEST_F(MdxWrite, TheHeaderNamesTheTable) {
  for (int i = 0; i < 3; ++i) appendRandom();
  std::string copy = (dir / "t_1.mdx").string();
  ProductionIndex::create(copy, table.schema(), tagDefs(), table, "records5");
  ProductionIndex::create(mdx, table.schema(), tagDefs(), table);
  // The table name is read at byte 4 up to its NUL; with no name given, this file's header holds
  // "t".
  EXPECT_EQ(std::string(reinterpret_cast<const char*>(readAll(copy).data()) + 4), "records5");
  EXPECT_EQ(std::string(reinterpret_cast<const char*>(readAll(mdx).data()) + 4), "t");
  auto idx = ProductionIndex::open(copy, table.schema(), table, true);
  // rebuild() must keep the name the header already holds.
  idx->rebuild(table);
  EXPECT_EQ(std::string(reinterpret_cast<const char*>(readAll(copy).data()) + 4), "records5");
}

TEST_F(MdxWrite, EmptyTableGrowsFromAnEmptyRoot) {
  auto idx = createWith(0);
  for (size_t t = 0; t < idx->tagCount(); ++t) EXPECT_EQ(idx->size(t), 0u);
  expectClean(*idx);
  for (int i = 0; i < 300; ++i) {
    uint32_t r = appendRandom();
    idx->insert(r, table.record(r));
  }
  expectReferenceOrders(*idx);
  expectClean(*idx);
}

// Other dBase software adds a key after all equal keys, whatever the record
// number; changes must still find the old entry.
TEST_F(MdxWrite, FindsEqualKeysOutOfRecordOrder) {
  // All 150 rows get NR "5", so every entry in tag 0 has the same key.
  for (int i = 0; i < 150; ++i) table.set(appendRandom(), "NR", "5");
  ProductionIndex::create(mdx, table.schema(), tagDefs(), table);
  {  // reverse the record numbers in each leaf of NR (a root over three leaves)
    std::vector<uint8_t> b = readAll(mdx);
    auto get32 = [&](size_t at) { return uint32_t(b[at] | b[at + 1] << 8 | b[at + 2] << 16 | uint32_t(b[at + 3]) << 24); };
    // Tag 0's header page comes from the word at 544 and its root page from that header's first
    // word, both scaled by 512.
    size_t root = size_t(get32(size_t(get32(544)) * 512)) * 512;
    uint32_t n = get32(root);
    ASSERT_GE(n, 1u);
    std::vector<size_t> leaves;
    // A root with n keys has n + 1 child pointers, the n entries and the word past them, each at a
    // 16-byte step from byte 8.
    for (uint32_t i = 0; i <= n; ++i) leaves.push_back(size_t(get32(root + 8 + i * 16)) * 512);
    std::fstream f(mdx, std::ios::in | std::ios::out | std::ios::binary);
    for (size_t leaf : leaves) {
      uint32_t count = get32(leaf);
      for (uint32_t i = 0; i < count; ++i) {
        // Each leaf's record numbers are written back in reverse, so equal keys now run against
        // record order; the keys themselves stay in place.
        uint32_t r = get32(leaf + 8 + (count - 1 - i) * 16);
        f.seekp(std::streamoff(leaf + 8 + i * 16));
        f.write(reinterpret_cast<const char*>(&r), 4);
      }
    }
  }
  auto idx = ProductionIndex::open(mdx, table.schema(), table, true);
  std::vector<uint32_t> before = orderOf(*idx, 0);
  // The last, middle and first rows in tag 0 take key "7", which sorts after every "5".
  std::vector<uint32_t> moved = {before.back(), before[before.size() / 2], before.front()};
  for (uint32_t r : moved) {
    std::vector<uint8_t> old = table.raw(r);
    table.set(r, "NR", "7");
    idx->update(r, old.data(), table.record(r));
  }
  std::sort(moved.begin(), moved.end());
  std::vector<uint32_t> after = orderOf(*idx, 0);
  // The test expects the three moved rows at the end in ascending record order.
  EXPECT_EQ(std::vector<uint32_t>(after.end() - 3, after.end()), moved);
  // With the old first row moved away, the old second row is now at position 0.
  EXPECT_EQ(idx->positionOf(0, before[1], table.record(before[1])), 0u);
  // The reversed leaves may be reported, but only as equal keys out of record order.
  for (const std::string& line : idx->check(table))
    EXPECT_NE(line.find("with the same key"), std::string::npos) << line;
}

TEST_F(MdxWrite, CheckReportsWhatDoesNotMatch) {
  auto idx = createWith(200);
  // Changed behind the index's back.
  table.set(5, "NAME", "changed");
  uint32_t extra = table.append({"1", "unindexed"});
  std::vector<std::string> problems = idx->check(table);
  auto has = [&](const std::string& what) {
    return std::any_of(problems.begin(), problems.end(), [&](const std::string& l) { return l.find(what) != std::string::npos; });
  };
  EXPECT_TRUE(has("tag NAME: the key of record 5 does not match the record"));
  EXPECT_TRUE(has("tag NR: record " + std::to_string(extra) + " is missing"));
}

TEST_F(MdxWrite, RefusesBadDefinitionsAndChangesWhenReadOnly) {
  for (int i = 0; i < 5; ++i) appendRandom();
  // Each set must be refused: two names that differ only in case, an 11-character name, an empty
  // name, an expression naming no field, and 48 tags.
  std::vector<std::vector<TagDef>> bad = {
      {{"A", "NR", false}, {"a", "NAME", false}},
      {{"ELEVENCHARS", "NR", false}},
      {{"", "NR", false}},
      {{"X", "NOFIELD", false}},
      std::vector<TagDef>(48, TagDef{"T", "NR", false}),
  };
  for (const auto& defs : bad) EXPECT_THROW(ProductionIndex::create(mdx, table.schema(), defs, table), Error);

  ProductionIndex::create(mdx, table.schema(), tagDefs(), table);
  auto ro = ProductionIndex::open(mdx, table.schema(), table, false);
  // An index opened read-only throws an Error on a change or a rebuild.
  EXPECT_THROW(ro->insert(1, table.record(1)), Error);
  EXPECT_THROW(ro->rebuild(table), Error);
}

}  // namespace
}  // namespace dbase
