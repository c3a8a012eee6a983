// dbase::KeyOrder: the order of the keys of one tag.
//
// Character keys compare through the table's collation, numeric keys by
// value (BCD), date keys as the Julian day doubles they hold; a descending
// tag reverses that order. Entries with equal keys are ordered by ascending
// record number in both directions, as dBase keeps them.
#pragma once

#include <cstdint>
#include <cstring>

#include "bcd.h"
#include "collation.h"

namespace dbase {

class KeyOrder {
 public:
  KeyOrder(char type, uint16_t length, bool descending, uint8_t languageDriver)
      : type_(type), length_(length), descending_(descending), collation_(languageDriver) {}

  uint16_t length() const { return length_; }
  char type() const { return type_; }
  bool descending() const { return descending_; }
  const Collation& collation() const { return collation_; }

  // Order of two keys alone: <0, 0, >0 in tag order.
  int compareKeys(const uint8_t* a, const uint8_t* b) const {
    int c = 0;
    if (type_ == 'N') {
      c = bcd::compare(a, b);
    } else if (type_ == 'D') {
      double x, y;
      std::memcpy(&x, a, 8);
      std::memcpy(&y, b, 8);
      c = x < y ? -1 : (x > y ? 1 : 0);
    } else {
      c = collation_.compare(a, b, length_);
    }
    return descending_ ? -c : c;
  }

  // Order of two entries (key, record number).
  int compare(const uint8_t* a, uint32_t recA, const uint8_t* b, uint32_t recB) const {
    int c = compareKeys(a, b);
    if (c != 0) return c;
    return recA < recB ? -1 : (recA > recB ? 1 : 0);
  }

 private:
  char type_;
  uint16_t length_;
  bool descending_;
  Collation collation_;
};

}  // namespace dbase
