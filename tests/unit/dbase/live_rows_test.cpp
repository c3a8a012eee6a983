// LiveRows against a plain list of the live record numbers, through appends
// (across the tree's growth), deletions and a fresh assign.
#include <gtest/gtest.h>

#include <algorithm>
#include <random>

#include "dbase/live_rows.h"

using dbase::LiveRows;

namespace {

// The check runs both ways: at(pos) must give the live record and positionOf must map it back.
// Records 0 and records + 1 test both ends, and every dead record must map to size().
void expectSame(const LiveRows& rows, const std::vector<uint32_t>& live, uint32_t records) {
  ASSERT_EQ(rows.size(), live.size());
  ASSERT_EQ(rows.records(), records);
  for (size_t pos = 0; pos < live.size(); ++pos) {
    ASSERT_EQ(rows.at(pos), live[pos]) << "position " << pos;
    ASSERT_EQ(rows.positionOf(live[pos]), pos);
  }
  for (uint32_t r = 0; r <= records + 1; ++r) {
    bool isLive = std::binary_search(live.begin(), live.end(), r);
    ASSERT_EQ(rows.isLive(r), isLive) << "record " << r;
    if (!isLive) {
      ASSERT_EQ(rows.positionOf(r), live.size());
    }
  }
}

}  // namespace

TEST(TableLiveRows, PositionsFollowAppendsAndDeletions) {
  // With a fixed seed every run replays the same 700 steps. About two steps in three append, and
  // one append in five adds a dead record.
  std::mt19937 rng(7);
  LiveRows rows;
  rows.clear();
  std::vector<uint32_t> live;
  uint32_t records = 0;
  expectSame(rows, live, records);
  for (int step = 0; step < 700; ++step) {
    if (live.empty() || rng() % 3 != 0) {
      bool alive = rng() % 5 != 0;
      rows.append(alive);
      ++records;
      if (alive) live.push_back(records);
    } else {
      uint32_t victim = live[rng() % live.size()];
      rows.kill(victim);
      rows.kill(victim);  // twice: no effect
      live.erase(std::find(live.begin(), live.end(), victim));
    }
    if (step % 50 == 0) expectSame(rows, live, records);
  }
  expectSame(rows, live, records);

  // Record r sits at flags[r - 1] because record numbers start at 1. assign must rebuild the same
  // state from the flags alone.
  std::vector<bool> flags(records);
  for (uint32_t r : live) flags[r - 1] = true;
  LiveRows fresh;
  fresh.assign(flags);
  expectSame(fresh, live, records);
}
