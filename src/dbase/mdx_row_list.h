// dbase::MdxRowList: a sequence of record numbers with fast positional access
// and cheap insertion and removal anywhere. Each row carries a 64-bit sort
// word given by the owner (a tag's order keeps a prefix of the row's key
// there), so that a search compares words that sit beside the record
// numbers before it looks at anything else, and a flag saying whether the
// word holds the whole key.
//
// The rows sit in blocks of at most kMaxBlock entries, with the starting
// position of every block kept beside them. Row N is a binary search over
// the block starts (a small array) and one array access, and a walk in
// order finds the next row's block in the one it used last; inserting or
// erasing a row moves at most one block's tail and updates the starts of
// the blocks after it, so a change costs O(sqrt n)-ish memory work instead of
// moving the whole tail of a flat array (which for 50,000 rows and five tags
// dominated every post).
#pragma once

#include <cstddef>
#include <cstdint>
#include <vector>

namespace dbase {

class MdxRowList {
 public:
  static constexpr size_t kMaxBlock = 512;

  size_t size() const { return size_; }
  bool empty() const { return size_ == 0; }
  void clear();
  uint32_t at(size_t pos) const {
    size_t b = blockOf(pos);
    return blocks_[b][pos - starts_[b]].recno;
  }
  // Appends at the end (loading in order).
  void push_back(uint32_t recno, uint64_t word = 0, bool whole = false);
  void insert(size_t pos, uint32_t recno, uint64_t word = 0, bool whole = false);
  void erase(size_t pos);

  // The first position whose row does not come before the searched one:
  // `before(word, recno, whole)` is true while that row sorts before it.
  // Rows must be sorted by that predicate.
  template <typename Before>
  size_t lowerBound(Before before) const {
    // The first block whose last row is not before, then inside it.
    size_t lo = 0, hi = blocks_.size();
    while (lo < hi) {
      size_t mid = (lo + hi) / 2;
      const Row& last = last_[mid];
      if (before(last.word, last.recno, last.whole != 0)) lo = mid + 1; else hi = mid;
    }
    if (lo == blocks_.size()) return size_;
    const std::vector<Row>& b = blocks_[lo];
    size_t l = 0, h = b.size();
    while (l < h) {
      size_t mid = (l + h) / 2;
      if (before(b[mid].word, b[mid].recno, b[mid].whole != 0)) l = mid + 1; else h = mid;
    }
    return starts_[lo] + l;
  }

  // Calls f(recno) for every row in order.
  template <typename F>
  void forEach(F f) const {
    for (const std::vector<Row>& b : blocks_)
      for (const Row& r : b) f(r.recno);
  }

 private:
  // The block holding `pos` (< size()): the one used last or the next, else
  // a binary search over the starts.
  size_t blockOf(size_t pos) const {
    size_t b = lastBlock_;
    if (b < starts_.size() && starts_[b] <= pos) {
      if (pos < starts_[b] + blocks_[b].size()) return b;
      if (b + 1 < starts_.size() && pos < starts_[b + 1] + blocks_[b + 1].size()) return lastBlock_ = b + 1;
    }
    size_t lo = 0, hi = starts_.size();
    while (hi - lo > 1) {
      size_t mid = (lo + hi) / 2;
      if (starts_[mid] <= pos) lo = mid; else hi = mid;
    }
    return lastBlock_ = lo;
  }
  void renumberFrom(size_t block);

  struct Row {
    uint64_t word;
    uint32_t recno;
    uint32_t whole;  // the word holds the whole key
  };
  std::vector<std::vector<Row>> blocks_;       // none empty
  std::vector<size_t> starts_;                 // position of each block's first row
  std::vector<Row> last_;                      // each block's last row: the search over blocks reads only these
  mutable size_t lastBlock_ = 0;               // the block blockOf found last
  size_t size_ = 0;
};

}  // namespace dbase
