// dbase::KeyExpression: the key of an index tag, computed from a record.
//
// Understands the expressions dBase tags are made of:
//   FIELD                 a field of any type but memo
//   UPPER(expr)           a character expression in capitals (code page 1252)
//   DTOS(datefield)       the date as "YYYYMMDD" (blank date: eight blanks;
//                         TDbf writes "18991230", see sameAsOtherWriters)
//   expr + expr           concatenation of character expressions
// Field and function names are matched without regard to case. The key type
// follows dBase: a lone N or F field gives a numeric key (12-byte BCD), a
// lone D field a date key (8-byte double holding the Julian day number), all
// else a character key as long as its parts together. In a concatenation a
// numeric field takes part with its record text. Anything else, or a field
// the table does not have, is an Error.
#pragma once

#include <cstdint>
#include <string>
#include <vector>

#include "schema.h"

namespace dbase {

class KeyExpression {
 public:
  // Throws Error (naming `file`, for the message) when the expression is not
  // understood or names a field the schema lacks.
  static KeyExpression compile(const std::string& expression, const Schema& schema,
                               const std::string& file = {});

  char type() const { return type_; }       // 'C', 'N' or 'D'
  uint16_t length() const { return length_; }
  const std::string& text() const { return text_; }

  // Writes the key of `record` (deletion flag first) to `out`, length() bytes.
  void evaluate(const uint8_t* record, uint8_t* out) const;
  // True when the character key `stored` (read from an index) is the key
  // `computed` by evaluate() in another writer's form: TDbf writes DTOS() of
  // a blank date as "18991230" where we write eight blanks.
  bool sameAsOtherWriters(const uint8_t* stored, const uint8_t* computed) const;

 private:
  struct Part {
    uint32_t offset = 0;  // in the record
    uint8_t length = 0;
    bool upper = false;
    bool dtos = false;
  };
  std::string text_;
  char type_ = 'C';
  uint16_t length_ = 0;
  std::vector<Part> parts_;
};

// A date field's text "YYYYMMDD" as a Julian day number (0 when blank or not
// a date), the value dBase stores in date keys.
double julianDay(const uint8_t* dateText);

}  // namespace dbase
