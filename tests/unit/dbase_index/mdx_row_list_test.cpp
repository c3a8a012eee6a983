// The blocked list behind each tag's in-memory order, against a plain vector.
#include <gtest/gtest.h>

#include <algorithm>
#include <random>
#include <vector>

#include "dbase/mdx_row_list.h"

namespace dbase {
namespace {

void expectSame(const MdxRowList& list, const std::vector<uint32_t>& ref) {
  ASSERT_EQ(list.size(), ref.size());
  for (size_t i = 0; i < ref.size(); ++i) ASSERT_EQ(list.at(i), ref[i]) << "at " << i;
  std::vector<uint32_t> walked;
  list.forEach([&](uint32_t r) { walked.push_back(r); });
  ASSERT_EQ(walked, ref);
}

// Random inserts and erases anywhere (front, back, middle, splits and block
// removals included), checked after every phase.
TEST(MdxRowList, RandomChangesMatchAVector) {
  std::mt19937 rng(7);
  MdxRowList list;
  std::vector<uint32_t> ref;
  for (int phase = 0; phase < 6; ++phase) {
    // Grow in phases 0-2, shrink (with some inserts) in 3-5 down to empty.
    bool grow = phase < 3;
    for (int step = 0; step < 3000; ++step) {
      bool insert = ref.empty() || (grow ? rng() % 4 != 0 : rng() % 4 == 0);
      size_t pos = ref.empty() ? 0 : rng() % (ref.size() + (insert ? 1 : 0));
      if (rng() % 8 == 0) pos = insert ? ref.size() : 0;
      if (insert) {
        uint32_t v = rng();
        list.insert(pos, v);
        ref.insert(ref.begin() + long(pos), v);
      } else {
        list.erase(pos);
        ref.erase(ref.begin() + long(pos));
      }
    }
    expectSame(list, ref);
  }
  // Drain from the front of some block: whole blocks empty out and go.
  while (!ref.empty()) {
    size_t pos = rng() % 2 ? 0 : rng() % ref.size();
    list.erase(pos);
    ref.erase(ref.begin() + long(pos));
    if (ref.size() % 97 == 0) expectSame(list, ref);
  }
  expectSame(list, ref);
  list.insert(0, 5);
  expectSame(list, {5});
}

// A full block emptied from its front goes while full blocks follow it.
TEST(MdxRowList, EmptiedBlockBeforeFullOnes) {
  MdxRowList list;
  std::vector<uint32_t> ref;
  for (uint32_t v = 0; v < 3 * MdxRowList::kMaxBlock; ++v) {
    list.push_back(v);
    ref.push_back(v);
  }
  for (size_t i = 0; i < MdxRowList::kMaxBlock + 10; ++i) {
    list.erase(0);
    ref.erase(ref.begin());
  }
  expectSame(list, ref);
  list.insert(0, 1);
  ref.insert(ref.begin(), 1);
  expectSame(list, ref);
}

// A sorted list kept sorted through inserts found by lowerBound and random
// erases (splits, merges and emptied blocks included): every search agrees
// with std::lower_bound on a plain vector.
TEST(MdxRowList, LowerBoundAfterSplitsAndMerges) {
  std::mt19937 rng(5);
  MdxRowList list;
  std::vector<uint32_t> ref;
  auto lower = [&](uint32_t v) { return list.lowerBound([&](uint64_t w, uint32_t, bool) { return w < v; }); };
  for (int phase = 0; phase < 4; ++phase) {
    for (int step = 0; step < 6000; ++step) {
      bool insert = ref.empty() || (phase % 2 == 0 ? rng() % 5 != 0 : rng() % 5 == 0);
      if (insert) {
        uint32_t v = rng() % 100000;
        size_t pos = lower(v);
        ASSERT_EQ(pos, size_t(std::lower_bound(ref.begin(), ref.end(), v) - ref.begin()));
        list.insert(pos, v, v);
        ref.insert(ref.begin() + long(pos), v);
      } else {
        size_t pos = rng() % ref.size();
        list.erase(pos);
        ref.erase(ref.begin() + long(pos));
      }
    }
    expectSame(list, ref);
    for (uint32_t probe = 0; probe < 100000; probe += 997)
      ASSERT_EQ(lower(probe), size_t(std::lower_bound(ref.begin(), ref.end(), probe) - ref.begin())) << probe;
  }
}

TEST(MdxRowList, LowerBoundOnSortedRows) {
  MdxRowList list;
  std::vector<uint32_t> ref;
  for (uint32_t v = 0; v < 5000; v += 2) {
    list.push_back(v);
    ref.push_back(v);
  }
  for (uint32_t probe : {0u, 1u, 2u, 1023u, 2048u, 2049u, 4998u, 4999u, 6000u}) {
    size_t want = size_t(std::lower_bound(ref.begin(), ref.end(), probe) - ref.begin());
    EXPECT_EQ(list.lowerBound([&](uint64_t, uint32_t r, bool) { return r < probe; }), want) << probe;
  }
  EXPECT_EQ(MdxRowList().lowerBound([](uint64_t, uint32_t, bool) { return true; }), 0u);
}

}  // namespace
}  // namespace dbase
