#include "mdx_row_list.h"

#include <algorithm>

namespace dbase {

void MdxRowList::clear() {
  blocks_.clear();
  starts_.clear();
  jump_.clear();
  size_ = 0;
}

void MdxRowList::renumberFrom(size_t block) {
  for (size_t b = block; b < blocks_.size(); ++b) starts_[b] = b == 0 ? 0 : starts_[b - 1] + blocks_[b - 1].size();
  rebuildJumps(block == 0 ? 0 : block - 1);
}

void MdxRowList::rebuildJumps(size_t fromBlock) {
  // Entries for rows from the start of `fromBlock` on may have changed; the
  // blocks before it kept their numbers and rows.
  const size_t step = size_t(1) << kJumpShift;
  size_t first = fromBlock < starts_.size() ? (starts_[fromBlock] + step - 1) >> kJumpShift : jump_.size();
  jump_.resize((size_ + step - 1) >> kJumpShift);
  size_t b = std::min(fromBlock, blocks_.empty() ? 0 : blocks_.size() - 1);
  for (size_t j = std::min(first, jump_.size()); j < jump_.size(); ++j) {
    size_t pos = j << kJumpShift;
    while (b + 1 < starts_.size() && starts_[b + 1] <= pos) ++b;
    jump_[j] = uint32_t(b);
  }
}

void MdxRowList::push_back(uint32_t recno) {
  if (blocks_.empty() || blocks_.back().size() >= kMaxBlock) {
    blocks_.emplace_back();
    blocks_.back().reserve(kMaxBlock);
    starts_.push_back(size_);
  }
  blocks_.back().push_back(recno);
  ++size_;
  if (((size_ - 1) >> kJumpShift) >= jump_.size()) jump_.push_back(uint32_t(blocks_.size() - 1));
}

void MdxRowList::insert(size_t pos, uint32_t recno) {
  if (pos >= size_) {
    push_back(recno);
    return;
  }
  size_t b = blockOf(pos);
  std::vector<uint32_t>& block = blocks_[b];
  block.insert(block.begin() + long(pos - starts_[b]), recno);
  ++size_;
  if (block.size() > kMaxBlock) {
    // Split in halves so that both have room for further inserts.
    std::vector<uint32_t> right(block.begin() + long(block.size() / 2), block.end());
    block.resize(block.size() / 2);
    blocks_.insert(blocks_.begin() + long(b) + 1, std::move(right));
    starts_.insert(starts_.begin() + long(b) + 1, 0);
  }
  renumberFrom(b + 1);
}

void MdxRowList::erase(size_t pos) {
  if (pos >= size_) return;
  size_t b = blockOf(pos);
  std::vector<uint32_t>& block = blocks_[b];
  block.erase(block.begin() + long(pos - starts_[b]));
  --size_;
  if (block.empty()) {
    blocks_.erase(blocks_.begin() + long(b));
    starts_.erase(starts_.begin() + long(b));
  } else if (b + 1 < blocks_.size() && block.size() + blocks_[b + 1].size() <= kMaxBlock / 2) {
    // Keep the block count near size / kMaxBlock after many removals.
    block.insert(block.end(), blocks_[b + 1].begin(), blocks_[b + 1].end());
    blocks_.erase(blocks_.begin() + long(b) + 1);
    starts_.erase(starts_.begin() + long(b) + 1);
  }
  renumberFrom(b);
}

}  // namespace dbase
