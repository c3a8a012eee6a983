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

  // A word whose order agrees with compareKeys as far as it goes (see
  // bcd::sortWord): in-memory searches compare words first and whole keys
  // only where the words are equal.
  uint64_t sortWord(const uint8_t* key) const {
    uint64_t w = 0;
    if (type_ == 'N') {
      w = bcd::sortWord(key);
    } else if (type_ == 'D') {
      double x;
      std::memcpy(&x, key, 8);
      if (x != x) x = 0;  // compareKeys finds NaN equal to everything; keep it in one place
      if (x == 0) x = 0;  // -0 and 0 compare equal
      std::memcpy(&w, &x, 8);
      w = (w >> 63) ? ~w : (w | (uint64_t(1) << 63));
    } else {
      for (size_t i = 0; i < 8; ++i) w = w << 8 | (i < length_ ? collation_.weight(key[i]) : 0);
    }
    return descending_ ? ~w : w;
  }

  // True when sortWord() holds the whole key: two such keys with equal words
  // are equal keys (the entries' record numbers decide between them).
  bool wordIsWholeKey(const uint8_t* key) const {
    if (type_ == 'D') return true;
    if (type_ == 'N') {
      for (int i = 7; i < bcd::kKeyLength; ++i)
        if (key[i] != 0) return false;
      return true;
    }
    const uint8_t blank = collation_.weight(' ');
    for (size_t i = 8; i < length_; ++i)
      if (collation_.weight(key[i]) != blank) return false;
    return true;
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
