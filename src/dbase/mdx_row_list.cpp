/*
 * Carries out the changes to MdxRowList. starts_ and last_ run beside blocks_, one entry per
 * block, and every change keeps each block's first position and last row current. insert splits a
 * block that grows past kMaxBlock in halves. erase drops a block that empties, or merges it with
 * the next block when both fit in half a block. Both then renumber the starts from the first block
 * they touched.
 */
#include "mdx_row_list.h"

#include <algorithm>

namespace dbase {

void MdxRowList::clear() {
  blocks_.clear();
  starts_.clear();
  last_.clear();
  // blockOf checks this hint against starts_ before using it, so 0 is harmless even when there are
  // no blocks.
  lastBlock_ = 0;
  size_ = 0;
}

void MdxRowList::renumberFrom(size_t block) {
  // Each start is the previous start plus the previous block's size. For example, blocks of 512
  // and 300 rows followed by a third block give starts 0, 512 and 812.
  for (size_t b = block; b < blocks_.size(); ++b) starts_[b] = b == 0 ? 0 : starts_[b - 1] + blocks_[b - 1].size();
}

void MdxRowList::push_back(uint32_t recno, uint64_t word, bool whole) {
  if (blocks_.empty() || blocks_.back().size() >= kMaxBlock) {
    blocks_.emplace_back();
    blocks_.back().reserve(kMaxBlock);
    starts_.push_back(size_);
    last_.emplace_back();
  }
  blocks_.back().push_back({word, recno, whole});
  // last_ must follow every append, because lowerBound reads only last_ when it picks a block.
  last_.back() = blocks_.back().back();
  ++size_;
}

void MdxRowList::insert(size_t pos, uint32_t recno, uint64_t word, bool whole) {
  if (pos >= size_) {
    push_back(recno, word, whole);
    return;
  }
  size_t b = blockOf(pos);
  std::vector<Row>& block = blocks_[b];
  block.insert(block.begin() + long(pos - starts_[b]), Row{word, recno, whole});
  ++size_;
  // A block of 513 rows keeps 256 and moves 257 into a new block after it. The new block's start
  // is a placeholder 0 until renumberFrom(b + 1) sets it.
  if (block.size() > kMaxBlock) {
    // Split in halves so that both have room for further inserts.
    std::vector<Row> right(block.begin() + long(block.size() / 2), block.end());
    block.resize(block.size() / 2);
    blocks_.insert(blocks_.begin() + long(b) + 1, std::move(right));
    starts_.insert(starts_.begin() + long(b) + 1, 0);
    last_.insert(last_.begin() + long(b) + 1, blocks_[b + 1].back());
  }
  last_[b] = blocks_[b].back();
  renumberFrom(b + 1);
}

void MdxRowList::erase(size_t pos) {
  if (pos >= size_) return;
  size_t b = blockOf(pos);
  std::vector<Row>& block = blocks_[b];
  block.erase(block.begin() + long(pos - starts_[b]));
  --size_;
  if (block.empty()) {
    blocks_.erase(blocks_.begin() + long(b));
    starts_.erase(starts_.begin() + long(b));
    last_.erase(last_.begin() + long(b));
  } else {
    // Merging only when the two together fit in kMaxBlock / 2 (256) leaves the merged block room
    // for inserts before it splits again.
    if (b + 1 < blocks_.size() && block.size() + blocks_[b + 1].size() <= kMaxBlock / 2) {
      // Keep the block count near size / kMaxBlock after many removals.
      block.insert(block.end(), blocks_[b + 1].begin(), blocks_[b + 1].end());
      blocks_.erase(blocks_.begin() + long(b) + 1);
      starts_.erase(starts_.begin() + long(b) + 1);
      last_.erase(last_.begin() + long(b) + 1);
    }
    last_[b] = block.back();
  }
  // Starting at b covers both cases: after a drop, the next block now sits at b; after a merge,
  // the blocks after b have shifted down.
  renumberFrom(b);
}

}  // namespace dbase
