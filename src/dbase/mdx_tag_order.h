// dbase::MdxTagOrder: one tag's order of the live records, in memory.
//
// Keeps, per record number, the key the tag's tree holds for it, and the live
// records (deletion flag not '*') in tag order in an MdxRowList, so that row
// N of the tag is a short search and one array access, the position of a
// record is a binary search over the keys, and inserting or removing a row
// moves at most one block of the list. Keys sit in an arena in the order
// they were first set (tag order when loaded, so loading writes it straight
// through); a record's slot is reused when its key changes.
#pragma once

#include <cstdint>
#include <vector>

#include "mdx_key_order.h"
#include "mdx_row_list.h"
#include "mdx_tag_tree.h"

namespace dbase {

class MdxTagOrder {
 public:
  explicit MdxTagOrder(const KeyOrder& order) : order_(order) {}
  const KeyOrder& keyOrder() const { return order_; }

  // Forgets everything; room for records 1..recordCount.
  void reset(uint32_t recordCount);

  size_t size() const { return live_.size(); }
  uint32_t at(size_t pos) const { return live_.at(pos); }
  const MdxRowList& live() const { return live_; }

  // The key the tree holds for `recno`, or nullptr.
  const uint8_t* key(uint32_t recno) const;
  void setKey(uint32_t recno, const uint8_t* key);
  void clearKey(uint32_t recno);
  bool isLive(uint32_t recno) const { return recno >= 1 && recno <= state_.size() && (state_[recno - 1] & kLive); }

  // While loading in tag order: appends a live record (its key set before).
  void appendLive(uint32_t recno);
  // Loads a built tag at once: `keys` holds the keys `entries` (live
  // records in tag order) point into, and becomes the key arena.
  void adopt(std::vector<uint8_t>&& keys, const std::vector<MdxTagTree::Entry>& entries);
  // Adds a record with a key to the order / takes it out.
  void addLive(uint32_t recno);
  // `likelyKey`: the record's key as the caller computed it (a hint; the
  // stored key decides).
  void removeLive(uint32_t recno, const uint8_t* likelyKey = nullptr);
  // Position of a live record, or size(). `likelyKey` as for removeLive.
  size_t positionOf(uint32_t recno, const uint8_t* likelyKey = nullptr) const;

 private:
  static constexpr uint8_t kHasKey = 1, kLive = 2;
  void grow(uint32_t recno);
  // First position not before the entry (`k`, `recno`); `word` and `whole`
  // are the key's sort word and whether it holds the whole key.
  size_t lowerBound(uint32_t recno, const uint8_t* k, uint64_t word, bool whole) const;

  KeyOrder order_;
  std::vector<uint8_t> arena_;  // key slots of `length` bytes
  std::vector<uint32_t> slot_;  // per record: 1 + slot in the arena, 0 = none
  std::vector<uint8_t> state_;  // per record: kHasKey | kLive
  MdxRowList live_;
};

}  // namespace dbase
