// dbase::Collation: the order of character (C) keys in an index tag.
//
// dBase compares character keys byte by byte through a weight table chosen
// by the table's language driver byte (.dbf header byte 29):
//   0x58 (Western European ANSI, code page 1252; the usual driver): every
//        byte has its own rank: space first, then control characters,
//        punctuation and symbols, digits, and letters with lower case right
//        before upper case and accented letters right after their base
//        letter ("a A á Á ... b B ..."). Because the comparison is per byte,
//        "az" sorts before "A".
//   anything else (0x57, 0x03, 0x00 and the OEM drivers): plain byte order.
//        This is what dBase tools use for 0x57 and 0x03; for the OEM code
//        pages we know no measured order, and byte order at least keeps a
//        tag consistent with itself.
// An index must keep the collation its file was built with, or a search in
// the tree goes wrong; the driver byte is stored in the .mdx header as well.
#pragma once

#include <cstddef>
#include <cstdint>

namespace dbase {

class Collation {
 public:
  explicit Collation(uint8_t languageDriver);
  static bool usesWeightTable(uint8_t languageDriver) { return languageDriver == 0x58; }

  // <0, 0, >0 as a sorts before, with, after b; both are `n` bytes.
  int compare(const uint8_t* a, const uint8_t* b, size_t n) const {
    for (size_t i = 0; i < n; ++i) {
      int d = int(weight_[a[i]]) - int(weight_[b[i]]);
      if (d != 0) return d;
    }
    return 0;
  }
  uint8_t weight(uint8_t byte) const { return weight_[byte]; }

 private:
  uint8_t weight_[256];
};

}  // namespace dbase
