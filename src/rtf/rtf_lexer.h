// rtf::Lexer: splits RTF bytes into tokens.
//
// Tokens are group starts and ends, control words (letters with an optional
// signed number), control symbols (a backslash and one non-letter), \'hh
// bytes and plain text bytes. Carriage returns and line feeds between tokens
// carry no meaning in RTF and are dropped, except that a backslash followed
// by one stands for \par. The lexer never fails: a truncated escape ends the
// input, a control word longer than 32 letters is cut (the rest is read and
// dropped), and a number is clamped to the 32-bit range however many digits
// it has. Every call consumes at least one byte until the end, so a reader
// loop over next() always terminates.
#pragma once

#include <QByteArray>
#include <QByteArrayView>

#include <cstdint>

namespace rtf {

struct Token {
  enum Kind { End, GroupStart, GroupEnd, ControlWord, ControlSymbol, HexByte, Text };
  Kind kind = End;
  QByteArray word;       // ControlWord: the letters
  bool hasParam = false; // ControlWord: a number followed the letters
  int32_t param = 0;     // ControlWord: the number (clamped); HexByte, Text,
                         // ControlSymbol: the byte or symbol
};

class Lexer {
 public:
  explicit Lexer(QByteArrayView data) : data_(data) {}

  Token next();
  // Skips `count` raw bytes (the data of \binN); stops at the end.
  void skipBytes(int64_t count);
  bool atEnd() const { return pos_ >= data_.size(); }

 private:
  QByteArrayView data_;
  qsizetype pos_ = 0;
};

}  // namespace rtf
