/*
 * Reads and writes single field values in a raw record buffer through each Field's offset and
 * length. The read side turns the bytes into text, numbers, dates, logicals and memo block
 * numbers, treating spaces and NUL bytes as blank. The store side writes dBase's text forms: text
 * left-aligned and padded with spaces, numbers right-aligned with the field's decimals, dates as
 * YYYYMMDD and memo pointers as ten digits. storeParsed routes typed user text to the matching
 * store function.
 */
#include "field_value.h"

#include <charconv>
#include <cmath>
#include <cstring>

#include "error.h"
#include "table.h"

namespace dbase {
namespace {

// Strips spaces and NUL bytes from both ends.
std::string_view trimBlanks(std::string_view s) {
  size_t b = 0, e = s.size();
  while (b < e && (s[b] == ' ' || s[b] == '\0')) ++b;
  while (e > b && (s[e - 1] == ' ' || s[e - 1] == '\0')) --e;
  return s.substr(b, e - b);
}

bool digits(std::string_view s) {
  for (char c : s)
    if (c < '0' || c > '9') return false;
  return true;
}

// Right-aligns `text` in the field; throws when it does not fit.
void storeRightAligned(const std::string& file, const Field& f, uint8_t* record, std::string_view text) {
  // Throws instead of cutting digits: "1234.50" has 7 characters and is refused by a 6-byte field.
  if (text.size() > f.length)
    throw Error(file, "the value " + std::string(text) + " does not fit the field " + f.name + " (" +
                          std::to_string(f.length) + " characters)");
  uint8_t* p = record + f.offset;
  std::memset(p, ' ', f.length);
  // The rest of the field is spaces on the left: "1.5" in 6 bytes becomes "   1.5".
  std::memcpy(p + f.length - text.size(), text.data(), text.size());
}

}  // namespace

std::string_view fieldBytes(const Field& f, const uint8_t* record) {
  return {reinterpret_cast<const char*>(record + f.offset), f.length};
}

bool fieldIsBlank(const Field& f, const uint8_t* record) {
  std::string_view b = fieldBytes(f, record);
  // A memo is blank only when its pointer is empty or block 0; a pointer that does not parse
  // counts as not blank.
  if (f.type == 'M') {
    uint32_t block = 0;
    return fieldMemoBlock(f, record, block) && block == 0;
  }
  return trimBlanks(b).empty();
}

std::string fieldText(const Field& f, const uint8_t* record) {
  std::string_view b = fieldBytes(f, record);
  // Leading spaces of text are kept; only trailing padding is dropped.
  if (f.type == 'C') {
    size_t e = b.size();
    while (e > 0 && (b[e - 1] == ' ' || b[e - 1] == '\0')) --e;
    return std::string(b.substr(0, e));
  }
  if (f.type == 'L') {
    // T, t, Y and y read as "T", F, f, N and n as "F", and anything else, such as a space or '?',
    // as "".
    char c = b[0];
    if (c == 'T' || c == 't' || c == 'Y' || c == 'y') return "T";
    if (c == 'F' || c == 'f' || c == 'N' || c == 'n') return "F";
    return "";
  }
  return std::string(trimBlanks(b));
}

bool parseNumber(std::string_view text, double& value) {
  text = trimBlanks(text);
  if (text.empty()) return false;
  // A leading '+' is removed because std::from_chars does not accept one.
  if (text.front() == '+') text.remove_prefix(1);
  // Commas become points, so "12,5" parses as 12.5; the recursive call finds no comma.
  if (text.find(',') != std::string_view::npos) {  // a decimal comma typed by a user
    std::string s(text);
    for (char& c : s)
      if (c == ',') c = '.';
    return parseNumber(s, value);
  }
  const char* end = text.data() + text.size();
  // The fixed format takes no exponent, and the whole text must be consumed, so "12abc" fails.
  auto r = std::from_chars(text.data(), end, value, std::chars_format::fixed);
  return r.ec == std::errc() && r.ptr == end && std::isfinite(value);
}

double fieldNumber(const Field& f, const uint8_t* record) {
  double v = 0;
  // Blank or unreadable numbers read as 0.
  return parseNumber(fieldBytes(f, record), v) ? v : 0.0;
}

Date fieldDate(const Field& f, const uint8_t* record) {
  std::string_view b = trimBlanks(fieldBytes(f, record));
  // Only exactly eight digits are read as a date; the month and day are checked against 1..12 and
  // 1..31 only, not against the length of each month.
  if (b.size() != 8 || !digits(b)) return {};
  auto num = [&](size_t at, size_t n) {
    int v = 0;
    for (size_t i = at; i < at + n; ++i) v = v * 10 + (b[i] - '0');
    return v;
  };
  Date d{num(0, 4), num(4, 2), num(6, 2)};
  if (d.month < 1 || d.month > 12 || d.day < 1 || d.day > 31) return {};
  return d;
}

bool fieldBoolean(const Field& f, const uint8_t* record) { return fieldText(f, record) == "T"; }

bool fieldMemoBlock(const Field& f, const uint8_t* record, uint32_t& block) {
  std::string_view b = trimBlanks(fieldBytes(f, record));
  block = 0;
  if (b.empty()) return true;
  // More than 10 digits, non-digits, or a value above 32 bits make the pointer invalid, and block
  // stays 0.
  if (!digits(b) || b.size() > 10) return false;
  uint64_t v = 0;
  for (char c : b) v = v * 10 + uint64_t(c - '0');
  if (v > 0xFFFFFFFFull) return false;
  block = uint32_t(v);
  return true;
}

void storeBlank(const Field& f, uint8_t* record) { std::memset(record + f.offset, ' ', f.length); }

void storeText(const Field& f, uint8_t* record, std::string_view text) {
  uint8_t* p = record + f.offset;
  // Longer text is cut to the field length; shorter text is padded with spaces.
  size_t n = std::min<size_t>(text.size(), f.length);
  std::memcpy(p, text.data(), n);
  std::memset(p + n, ' ', f.length - n);
}

void storeNumber(const std::string& file, const Field& f, uint8_t* record, double value) {
  if (!std::isfinite(value)) throw Error(file, "field " + f.name + ": not a finite number");
  char buf[64];
  // The value is printed with exactly the field's decimals: 1.5 with 2 decimals becomes "1.50".
  auto r = std::to_chars(buf, buf + sizeof buf, value, std::chars_format::fixed, int(f.decimals));
  if (r.ec != std::errc()) throw Error(file, "field " + f.name + ": the number is too large");
  std::string_view text(buf, size_t(r.ptr - buf));
  // A small negative value can print as "-0.00"; its sign is dropped, so it is stored as "0.00".
  if (text == "-0" || (text.size() > 2 && text.substr(0, 2) == "-0" && text.find_first_not_of("-0.") == std::string_view::npos))
    text.remove_prefix(1);  // no "-0.00"
  storeRightAligned(file, f, record, text);
}

void storeInteger(const std::string& file, const Field& f, uint8_t* record, int64_t value) {
  // A field with decimals gets the decimal places: 7 in N 6,2 is stored as "  7.00".
  if (f.decimals > 0) return storeNumber(file, f, record, double(value));
  char buf[32];
  auto r = std::to_chars(buf, buf + sizeof buf, value);
  storeRightAligned(file, f, record, std::string_view(buf, size_t(r.ptr - buf)));
}

void storeDate(const std::string& file, const Field& f, uint8_t* record, const Date& d) {
  // An empty Date blanks the field instead of failing the range check.
  if (d.empty()) return storeBlank(f, record);
  if (d.year < 1 || d.year > 9999 || d.month < 1 || d.month > 12 || d.day < 1 || d.day > 31)
    throw Error(file, "field " + f.name + ": not a valid date");
  char buf[16];
  std::snprintf(buf, sizeof buf, "%04d%02d%02d", d.year, d.month, d.day);
  std::memcpy(record + f.offset, buf, 8);
}

void storeBoolean(const Field& f, uint8_t* record, bool value) { record[f.offset] = value ? 'T' : 'F'; }

void storeMemoBlock(const Field& f, uint8_t* record, uint32_t block) {
  char buf[16];
  // The block is zero-padded to ten digits: 42 becomes "0000000042"; a 32-bit value never needs
  // more than ten.
  std::snprintf(buf, sizeof buf, "%010u", block);
  std::memcpy(record + f.offset, buf, 10);
}

void storeParsed(const std::string& file, const Field& f, uint8_t* record, std::string_view text) {
  std::string_view t = trimBlanks(text);
  switch (f.type) {
    // Text is stored untrimmed, with leading spaces kept.
    case 'C': return storeText(f, record, text);
    case 'N':
    case 'F': {
      if (t.empty()) return storeBlank(f, record);
      double v = 0;
      if (!parseNumber(t, v)) throw Error(file, "field " + f.name + ": \"" + std::string(t) + "\" is not a number");
      return storeNumber(file, f, record, v);
    }
    case 'D': {
      if (t.empty()) return storeBlank(f, record);
      std::string s;
      // Hyphens are removed, so YYYY-MM-DD input becomes YYYYMMDD.
      for (char c : t)
        if (c != '-') s += c;
      if (s.size() != 8 || !digits(s)) throw Error(file, "field " + f.name + ": \"" + std::string(t) + "\" is not a date (YYYYMMDD)");
      Date d{std::stoi(s.substr(0, 4)), std::stoi(s.substr(4, 2)), std::stoi(s.substr(6, 2))};
      return storeDate(file, f, record, d);
    }
    case 'L': {
      if (t.empty()) return storeBlank(f, record);
      char c = t[0];
      // Only a first character of T, t, Y, y or 1 means true; any other non-blank text stores F.
      return storeBoolean(f, record, c == 'T' || c == 't' || c == 'Y' || c == 'y' || c == '1');
    }
    // Memo fields hold a block pointer, so plain text is refused here.
    default: throw Error(file, "field " + f.name + ": a memo is written with setMemo");
  }
}

// Upper-cases a code page 1252 byte: ASCII letters and the accented range 0xE0..0xFE move down by
// 32, except 0xF7 (the division sign). Four letters whose capitals lie elsewhere are mapped one by
// one, and all other bytes are returned unchanged.
uint8_t upper1252(uint8_t c) {
  if (c >= 'a' && c <= 'z') return uint8_t(c - 32);
  if (c >= 0xE0 && c <= 0xFE && c != 0xF7) return uint8_t(c - 32);
  switch (c) {
    case 0x9A: return 0x8A;  // š
    case 0x9C: return 0x8C;  // œ
    case 0x9E: return 0x8E;  // ž
    case 0xFF: return 0x9F;  // ÿ
    default: return c;
  }
}

}  // namespace dbase
