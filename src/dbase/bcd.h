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

// Order of two keys in a tag: <0, 0, >0. This is the order of the values,
// with one exception that every .mdx file shares: zero is stored with the
// exponent byte 0x34 and keys compare by sign, exponent byte, then digits, so
// zero sorts after the positive values below 0.1 (0.01 < 0 < 0.1). Other
// dBase software searches and walks its trees with this comparison; a tree
// in strict numeric order makes it skip rows or loop.
int compare(const uint8_t* a, const uint8_t* b);

// A word whose order agrees with compare() as far as it goes: where two
// keys' words differ, so do the keys, the same way round; equal words say
// nothing. Sign, exponent byte, zero or not, then the first ten digits.
uint64_t sortWord(const uint8_t* key);

// The key's value as a double (for messages and tests).
double toDouble(const uint8_t* key);

}  // namespace dbase::bcd
