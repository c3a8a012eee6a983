/*
 * Turns RTF bytes into tokens on demand: each next() scans from pos_, drops line breaks and broken
 * \'hh escapes, and returns the first whole token with pos_ just past it. skipBytes lets the
 * reader jump over the raw data of \binN.
 */
#include "rtf/rtf_lexer.h"

#include <algorithm>
#include <limits>

namespace rtf {
namespace {

constexpr int kMaxWordLength = 32;

bool isLetter(char c) { return (c >= 'a' && c <= 'z') || (c >= 'A' && c <= 'Z'); }
bool isDigit(char c) { return c >= '0' && c <= '9'; }

int hexValue(char c) {
  if (c >= '0' && c <= '9') return c - '0';
  if (c >= 'a' && c <= 'f') return c - 'a' + 10;
  if (c >= 'A' && c <= 'F') return c - 'A' + 10;
  return -1;
}

}  // namespace

Token Lexer::next() {
  Token t;
  while (pos_ < data_.size()) {
    const char c = data_[pos_];
    if (c == '\r' || c == '\n') {
      ++pos_;
      continue;
    }
    if (c == '{') {
      ++pos_;
      t.kind = Token::GroupStart;
      return t;
    }
    if (c == '}') {
      ++pos_;
      t.kind = Token::GroupEnd;
      return t;
    }
    if (c != '\\') {
      ++pos_;
      t.kind = Token::Text;
      t.param = static_cast<unsigned char>(c);
      return t;
    }
    // A backslash: control word, control symbol or \'hh.
    ++pos_;
    // A lone backslash at the end yields End, since t still holds its default kind.
    if (pos_ >= data_.size()) return t;  // End
    const char s = data_[pos_];
    if (isLetter(s)) {
      qsizetype start = pos_;
      while (pos_ < data_.size() && isLetter(data_[pos_])) ++pos_;
      t.kind = Token::ControlWord;
      // Only the first 32 letters are kept, but pos_ has passed them all, so a 40-letter word
      // yields its first 32.
      t.word = data_.sliced(start, std::min<qsizetype>(pos_ - start, kMaxWordLength)).toByteArray();
      bool negative = false;
      // The minus counts only before a digit, so in \b- the dash stays as text.
      if (pos_ + 1 < data_.size() && data_[pos_] == '-' && isDigit(data_[pos_ + 1])) {
        negative = true;
        ++pos_;
      }
      if (pos_ < data_.size() && isDigit(data_[pos_])) {
        int64_t value = 0;
        while (pos_ < data_.size() && isDigit(data_[pos_])) {
          // Capping at 2^40 per digit keeps the int64 from overflowing; the clamp below then turns
          // \fs99999999999 into 2147483647.
          value = std::min<int64_t>(value * 10 + (data_[pos_] - '0'), int64_t(1) << 40);
          ++pos_;
        }
        if (negative) value = -value;
        value = std::clamp<int64_t>(value, std::numeric_limits<int32_t>::min(),
                                    std::numeric_limits<int32_t>::max());
        t.hasParam = true;
        t.param = static_cast<int32_t>(value);
      }
      // Only one space is the delimiter; a second space is text.
      if (pos_ < data_.size() && data_[pos_] == ' ') ++pos_;  // the delimiter
      return t;
    }
    ++pos_;
    if (s == '\'') {
      int hi = pos_ < data_.size() ? hexValue(data_[pos_]) : -1;
      int lo = pos_ + 1 < data_.size() ? hexValue(data_[pos_ + 1]) : -1;
      // For \'4z, hi is 4 and lo fails: the 4 is skipped and z is read next as text.
      if (hi < 0 || lo < 0) {
        // A broken escape: drop it and whatever of it is hex.
        if (hi >= 0) ++pos_;
        continue;
      }
      pos_ += 2;
      t.kind = Token::HexByte;
      t.param = hi * 16 + lo;
      return t;
    }
    if (s == '\r' || s == '\n') {
      t.kind = Token::ControlWord;
      t.word = "par";
      return t;
    }
    t.kind = Token::ControlSymbol;
    t.param = static_cast<unsigned char>(s);
    return t;
  }
  return t;  // End
}

void Lexer::skipBytes(int64_t count) {
  if (count <= 0) return;
  // For pos_ 10 of 15 bytes, a count of 100 lands on 15, so atEnd() holds.
  pos_ = static_cast<qsizetype>(std::min<int64_t>(int64_t(pos_) + count, data_.size()));
}

}  // namespace rtf
