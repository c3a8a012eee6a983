#include "mdx_tag_order.h"

#include <algorithm>
#include <cstring>

namespace dbase {

void MdxTagOrder::reset(uint32_t recordCount) {
  // Room for appends: growing the key arena of a large table by doubling
  // would copy all of it at some post (milliseconds at 50,000 rows). Reserved
  // room that is never used costs no memory.
  const size_t room = size_t(recordCount) + std::max<size_t>(recordCount / 8, 1024);
  arena_.clear();
  arena_.reserve(room * order_.length());
  slot_.reserve(room);
  state_.reserve(room);
  slot_.assign(recordCount, 0);
  state_.assign(recordCount, 0);
  live_.clear();
}

void MdxTagOrder::grow(uint32_t recno) {
  if (recno <= state_.size()) return;
  size_t n = std::max<size_t>(recno, std::min(state_.capacity(), state_.size() + state_.size() / 2));
  state_.resize(n, 0);
  slot_.resize(n, 0);
}

const uint8_t* MdxTagOrder::key(uint32_t recno) const {
  if (recno == 0 || recno > state_.size() || !(state_[recno - 1] & kHasKey)) return nullptr;
  return arena_.data() + size_t(slot_[recno - 1] - 1) * order_.length();
}

void MdxTagOrder::setKey(uint32_t recno, const uint8_t* key) {
  grow(recno);
  uint32_t& slot = slot_[recno - 1];
  if (slot == 0) {
    arena_.insert(arena_.end(), key, key + order_.length());
    slot = uint32_t(arena_.size() / order_.length());
  } else {
    std::memcpy(arena_.data() + size_t(slot - 1) * order_.length(), key, order_.length());
  }
  state_[recno - 1] |= kHasKey;
}

void MdxTagOrder::clearKey(uint32_t recno) {
  if (recno >= 1 && recno <= state_.size()) state_[recno - 1] &= uint8_t(~kHasKey);
}

void MdxTagOrder::appendLive(uint32_t recno) {
  if (isLive(recno)) return;
  state_[recno - 1] |= kLive;
  const uint8_t* k = key(recno);
  live_.push_back(recno, order_.sortWord(k), order_.wordIsWholeKey(k));
}

void MdxTagOrder::adopt(std::vector<uint8_t>&& keys, const std::vector<MdxTagTree::Entry>& entries) {
  const size_t len = order_.length();
  const uint8_t* base = keys.data();
  arena_ = std::move(keys);  // a moved vector keeps its buffer: the entries stay valid
  for (const MdxTagTree::Entry& e : entries) {
    grow(e.recno);
    slot_[e.recno - 1] = uint32_t(size_t(e.key - base) / len + 1);
    state_[e.recno - 1] |= kHasKey;
    appendLive(e.recno);
  }
}

size_t MdxTagOrder::lowerBound(uint32_t recno, const uint8_t* k, uint64_t word, bool whole) const {
  return live_.lowerBound([&](uint64_t w, uint32_t r, bool wholeToo) {
    if (w != word) return w < word;
    if (whole && wholeToo) return r < recno;  // equal keys: record numbers decide
    return order_.compare(key(r), r, k, recno) < 0;
  });
}

void MdxTagOrder::addLive(uint32_t recno) {
  const uint8_t* k = key(recno);
  if (isLive(recno) || !k) return;
  const uint64_t word = order_.sortWord(k);
  const bool whole = order_.wordIsWholeKey(k);
  live_.insert(lowerBound(recno, k, word, whole), recno, word, whole);
  state_[recno - 1] |= kLive;
}

void MdxTagOrder::removeLive(uint32_t recno, const uint8_t* likelyKey) {
  size_t pos = positionOf(recno, likelyKey);
  if (pos == live_.size()) return;
  live_.erase(pos);
  state_[recno - 1] &= uint8_t(~kLive);
}

size_t MdxTagOrder::positionOf(uint32_t recno, const uint8_t* likelyKey) const {
  if (!isLive(recno)) return live_.size();
  auto at = [&](const uint8_t* k) {
    size_t pos = lowerBound(recno, k, order_.sortWord(k), order_.wordIsWholeKey(k));
    return pos < live_.size() && live_.at(pos) == recno ? pos : live_.size();
  };
  // The caller's key comes from the record in hand; the stored one lies
  // somewhere in memory and is read only when the two differ.
  if (likelyKey)
    if (size_t pos = at(likelyKey); pos < live_.size()) return pos;
  if (size_t pos = at(key(recno)); pos < live_.size()) return pos;
  // A tree written by other software may hold keys out of our order (dBase
  // tools disagree about zero in numeric tags); find the record anyway.
  size_t i = 0, found = live_.size();
  live_.forEach([&](uint32_t r) {
    if (r == recno && found == live_.size()) found = i;
    ++i;
  });
  return found;
}

}  // namespace dbase
