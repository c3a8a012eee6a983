// dbase::bcd: numeric index keys (tags on N and F fields).
//
// dBase IV stores a number in a tag as 12 bytes of packed decimal:
//   byte 0      0x34 + e, where the value is 0.d1 d2 d3 ... x 10^e
//   byte 1      bit 7 sign (1 = negative), bits 2-6 digit count, bits 0-1 = 01
//   bytes 2-11  the digits d1 d2 ..., two per byte, first digit in the high
//               nibble, zero-filled
// Zero (and a blank field) is 34 01 00 ... with a digit count of 0. The count
// we write is the number of nibbles filled (an even number), as other dBase
// writers do; readers look only at the digits.
#pragma once

#include <cstdint>
#include <string_view>

namespace dbase::bcd {

constexpr int kKeyLength = 12;

// Encodes the text of a numeric field ("  -12.50", blanks for none). Text that
// is not a number counts as 0; digits beyond the 20th are dropped.
void encode(std::string_view fieldText, uint8_t out[kKeyLength]);

// Numeric order of two keys: <0, 0, >0.
int compare(const uint8_t* a, const uint8_t* b);

// The key's value as a double (for messages and tests).
double toDouble(const uint8_t* key);

}  // namespace dbase::bcd
