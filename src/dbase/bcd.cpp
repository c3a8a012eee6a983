#include "bcd.h"

#include <cmath>
#include <cstring>
#include <string>

namespace dbase::bcd {
namespace {

constexpr int kMaxDigits = 20;
constexpr uint8_t kExponentBias = 0x34;

bool isZero(const uint8_t* key) {
  for (int i = 2; i < kKeyLength; ++i)
    if (key[i] != 0) return false;
  return true;
}

}  // namespace

void encode(std::string_view text, uint8_t out[kKeyLength]) {
  std::memset(out, 0, kKeyLength);
  out[0] = kExponentBias;
  out[1] = 0x01;

  size_t i = 0;
  while (i < text.size() && text[i] == ' ') ++i;
  bool negative = false;
  if (i < text.size() && (text[i] == '-' || text[i] == '+')) negative = text[i++] == '-';

  // Collect the significant digits and the position of the decimal point.
  std::string digits;
  int exponent = 0;        // digits before the point, once the first non-zero digit is seen
  bool seenPoint = false, seenNonZero = false;
  int zerosAfterPoint = 0; // leading zeros after the point before the first non-zero digit
  for (; i < text.size(); ++i) {
    char c = text[i];
    if (c == '.' && !seenPoint) {
      seenPoint = true;
      continue;
    }
    if (c < '0' || c > '9') break;
    if (!seenNonZero && c == '0') {
      if (seenPoint) ++zerosAfterPoint;
      continue;
    }
    seenNonZero = true;
    if (!seenPoint) ++exponent;
    if (int(digits.size()) < kMaxDigits) digits.push_back(c);
  }
  if (!seenNonZero) return;  // zero, blank or not a number
  if (exponent == 0) exponent = -zerosAfterPoint;
  while (!digits.empty() && digits.back() == '0') digits.pop_back();

  out[0] = uint8_t(kExponentBias + exponent);
  int nibbles = int(digits.size() + 1) / 2 * 2;
  out[1] = uint8_t((negative ? 0x80 : 0x00) | (nibbles << 2) | 0x01);
  for (size_t d = 0; d < digits.size(); ++d) {
    uint8_t v = uint8_t(digits[d] - '0');
    out[2 + d / 2] |= (d % 2 == 0) ? uint8_t(v << 4) : v;
  }
}

int compare(const uint8_t* a, const uint8_t* b) {
  // Zero counts as positive, with its exponent byte 0x34 and no digits.
  auto sign = [](const uint8_t* k) { return (!isZero(k) && (k[1] & 0x80)) ? -1 : 1; };
  int sa = sign(a), sb = sign(b);
  if (sa != sb) return sa < sb ? -1 : 1;
  int magnitude = 0;
  uint8_t ea = isZero(a) ? kExponentBias : a[0], eb = isZero(b) ? kExponentBias : b[0];
  if (isZero(a) && isZero(b)) return 0;
  if (ea != eb)
    magnitude = ea < eb ? -1 : 1;
  else if (isZero(a) || isZero(b))
    magnitude = isZero(a) ? -1 : 1;
  else
    magnitude = std::memcmp(a + 2, b + 2, kKeyLength - 2);
  if (magnitude != 0) magnitude = magnitude < 0 ? -1 : 1;
  return sa * magnitude;
}

uint64_t sortWord(const uint8_t* key) {
  const bool zero = isZero(key);
  const bool negative = !zero && (key[1] & 0x80);
  // Magnitude in compare()'s terms: exponent byte (zero's is the bias), a
  // zero before any other value of that exponent, then the digits.
  uint64_t magnitude = uint64_t(zero ? kExponentBias : key[0]) << 48 | uint64_t(zero ? 0 : 1) << 40;
  for (int i = 0; i < 5; ++i) magnitude |= uint64_t(key[2 + i]) << (32 - 8 * i);
  // Negative values first, the larger magnitude the earlier.
  return negative ? (~magnitude & 0x00FFFFFFFFFFFFFFull) : (uint64_t(1) << 56 | magnitude);
}

double toDouble(const uint8_t* key) {
  if (isZero(key)) return 0.0;
  double mantissa = 0.0, scale = 0.1;
  for (int d = 0; d < kMaxDigits; ++d) {
    uint8_t byte = key[2 + d / 2];
    mantissa += ((d % 2 == 0) ? (byte >> 4) : (byte & 0x0F)) * scale;
    scale /= 10.0;
  }
  double value = mantissa * std::pow(10.0, int(key[0]) - kExponentBias);
  return (key[1] & 0x80) ? -value : value;
}

}  // namespace dbase::bcd
