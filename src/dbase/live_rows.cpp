/*
 * Keeps one live flag per record plus a Fenwick tree of live counts, so that prefix counts and the
 * search from position to record each walk O(log n) slots. assign() and append() size the tree to
 * a power-of-two capacity through rebuild(), which recounts everything; kill() and append()
 * otherwise adjust the counts in place.
 */
#include "live_rows.h"

namespace dbase {

void LiveRows::assign(const std::vector<bool>& live) {
  live_.assign(live.begin(), live.end());
  size_t capacity = 1;
  while (capacity < live_.size() + 1) capacity *= 2;
  rebuild(capacity);
}

void LiveRows::rebuild(size_t capacity) {
  tree_.assign(capacity + 1, 0);
  count_ = 0;
  for (size_t i = 1; i <= live_.size(); ++i) {
    tree_[i] += live_[i - 1];
    count_ += live_[i - 1];
  }
  for (size_t i = 1; i <= capacity; ++i) {
    size_t parent = i + (i & -i);
    if (parent <= capacity) tree_[parent] += tree_[i];
  }
}

void LiveRows::append(bool live) {
  live_.push_back(live);
  size_t capacity = tree_.size() - 1;
  if (live_.size() > capacity) {
    rebuild(capacity * 2);
    return;
  }
  if (!live) return;
  ++count_;
  for (size_t i = live_.size(); i <= capacity; i += i & -i) ++tree_[i];
}

void LiveRows::kill(uint32_t recno) {
  if (!isLive(recno)) return;
  live_[recno - 1] = 0;
  --count_;
  const size_t capacity = tree_.size() - 1;
  for (size_t i = recno; i <= capacity; i += i & -i) --tree_[i];
}

uint32_t LiveRows::at(size_t pos) const {
  // Descend the tree for the smallest record with pos + 1 live records up to it.
  const size_t capacity = tree_.size() - 1;
  // Example: with live flags 1,0,1,1 and pos 1, rest starts at 2. The descent skips slots 8 and 4
  // (3 live each), takes slot 2 (1 live, rest 1), and returns record 3, the second live one.
  size_t at = 0, rest = pos + 1;
  for (size_t step = capacity; step > 0; step /= 2)
    if (at + step <= capacity && tree_[at + step] < rest) {
      at += step;
      rest -= tree_[at];
    }
  return uint32_t(at + 1);
}

size_t LiveRows::positionOf(uint32_t recno) const {
  if (!isLive(recno)) return count_;
  size_t before = 0;
  for (size_t i = recno - 1; i > 0; i -= i & -i) before += tree_[i];
  return before;
}

}  // namespace dbase
