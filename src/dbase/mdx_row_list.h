// dbase::MdxRowList: a sequence of record numbers with fast positional access
// and cheap insertion and removal anywhere.
//
// The rows sit in blocks of at most kMaxBlock entries, with the starting
// position of every block kept beside them. Row N is a jump-table look-up
// and one array access; inserting or erasing a row moves at most
// one block's tail and updates the starts of the blocks after it, so a change
// costs O(sqrt n)-ish memory work instead of moving the whole tail of a flat
// array (which for 50,000 rows and five tags dominated every post). A small
// jump table (one entry per 256 rows) finds a row's block without a search.
#pragma once

#include <cstddef>
#include <cstdint>
#include <vector>

namespace dbase {

class MdxRowList {
 public:
  static constexpr size_t kMaxBlock = 1024;

  size_t size() const { return size_; }
  bool empty() const { return size_ == 0; }
  void clear();
  uint32_t at(size_t pos) const {
    size_t b = blockOf(pos);
    return blocks_[b][pos - starts_[b]];
  }
  static constexpr unsigned kJumpShift = 8;
  // Appends at the end (loading in order).
  void push_back(uint32_t recno);
  void insert(size_t pos, uint32_t recno);
  void erase(size_t pos);

  // The first position whose row does not come before the searched one:
  // `before(row)` is true while `row` sorts before it. Rows must be sorted
  // by that predicate.
  template <typename Before>
  size_t lowerBound(Before before) const {
    // The first block whose last row is not before, then inside it.
    size_t lo = 0, hi = blocks_.size();
    while (lo < hi) {
      size_t mid = (lo + hi) / 2;
      if (before(blocks_[mid].back())) lo = mid + 1; else hi = mid;
    }
    if (lo == blocks_.size()) return size_;
    const std::vector<uint32_t>& b = blocks_[lo];
    size_t l = 0, h = b.size();
    while (l < h) {
      size_t mid = (l + h) / 2;
      if (before(b[mid])) l = mid + 1; else h = mid;
    }
    return starts_[lo] + l;
  }

  // Calls f(recno) for every row in order.
  template <typename F>
  void forEach(F f) const {
    for (const std::vector<uint32_t>& b : blocks_)
      for (uint32_t r : b) f(r);
  }

 private:
  // The block holding `pos`: from the jump table's entry for pos's stretch
  // of 2^kJumpShift rows, a few steps forward at most.
  size_t blockOf(size_t pos) const {
    size_t b = jump_[pos >> kJumpShift];
    while (b + 1 < starts_.size() && starts_[b + 1] <= pos) ++b;
    return b;
  }
  void renumberFrom(size_t block);
  void rebuildJumps(size_t fromBlock);

  std::vector<std::vector<uint32_t>> blocks_;  // none empty
  std::vector<size_t> starts_;                 // position of each block's first row
  std::vector<uint32_t> jump_;                 // per 2^kJumpShift rows: the block of its first row
  size_t size_ = 0;
};

}  // namespace dbase
