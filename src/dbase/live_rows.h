// dbase::LiveRows: which records of a table are live (not deleted), and the
// stored order of the live ones by position, for the cursor browsing without
// a tag. Counting and finding by position take O(log n) (a Fenwick tree over
// the records), so marking a record deleted or appending one costs the same
// at 50,000 rows as at 50.
#pragma once

#include <cstddef>
#include <cstdint>
#include <vector>

namespace dbase {

class LiveRows {
 public:
  // Records 1..live.size(); live[i] tells whether record i + 1 is live.
  void assign(const std::vector<bool>& live);
  void clear() { assign({}); }
  // Adds record records() + 1.
  void append(bool live);
  // Marks `recno` deleted (no effect when it already is).
  void kill(uint32_t recno);

  uint32_t records() const { return uint32_t(live_.size()); }
  size_t size() const { return count_; }
  bool isLive(uint32_t recno) const { return recno >= 1 && recno <= live_.size() && live_[recno - 1]; }
  // The live record at position `pos` (< size()) of the stored order.
  uint32_t at(size_t pos) const;
  // Position of live record `recno`, or size() when it is not live.
  size_t positionOf(uint32_t recno) const;

 private:
  void rebuild(size_t capacity);

  std::vector<uint8_t> live_;
  std::vector<uint32_t> tree_;  // Fenwick tree over capacity() slots, 1-based
  size_t count_ = 0;
};

}  // namespace dbase
