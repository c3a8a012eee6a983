/*
 * Turns an index key expression into a flat list of record slices, then builds each key by copying
 * those slices out of a record. compile() runs the Parser over the text. flatten() pushes every
 * UPPER() down onto the field parts it covers. The shape of the flattened list then picks the key
 * type and length. evaluate() reads the bytes at each part's offset and writes BCD for a numeric
 * key, a Julian day double for a date key, or raw or upper-cased bytes for a character key.
 */
#include "key_expression.h"

#include <cctype>
#include <cstring>

#include "bcd.h"
#include "error.h"
#include "field_value.h"

namespace dbase {
namespace {

// Recursive-descent reader over the expression text.
class Parser {
 public:
  Parser(const std::string& text, const Schema& schema, const std::string& file)
      : text_(text), schema_(schema), file_(file) {}

  struct Term {
    const Field* field = nullptr;  // set for a bare field
    bool upper = false, dtos = false;
    std::vector<Term> inner;  // UPPER(...) of a concatenation
  };

  // Reads term ('+' term)* and always returns at least one term, since term() either yields one or
  // throws.
  std::vector<Term> concatenation() {
    std::vector<Term> terms{term()};
    skipSpace();
    while (pos_ < text_.size() && text_[pos_] == '+') {
      ++pos_;
      terms.push_back(term());
      skipSpace();
    }
    return terms;
  }

  void expectEnd() {
    skipSpace();
    if (pos_ != text_.size()) fail("unexpected \"" + text_.substr(pos_) + "\"");
  }

  [[noreturn]] void fail(const std::string& what) const {
    throw Error(file_, "index key expression \"" + text_ + "\": " + what);
  }

 private:
  // A name counts as a function only when '(' follows it, so a field called UPPER is still read as
  // a field without parentheses. UPPER takes a whole concatenation; DTOS takes exactly one date
  // field name.
  Term term() {
    skipSpace();
    std::string name = identifier();
    if (name.empty()) fail("a field name is missing");
    skipSpace();
    if (pos_ < text_.size() && text_[pos_] == '(') {
      ++pos_;
      Term t;
      if (name == "UPPER") {
        t.upper = true;
        t.inner = concatenation();
      } else if (name == "DTOS") {
        t.dtos = true;
        skipSpace();
        t.field = field(identifier());
        if (t.field->type != 'D') fail("DTOS needs a date field, " + t.field->name + " is not one");
      } else {
        fail("the function " + name + " is not supported");
      }
      skipSpace();
      if (pos_ >= text_.size() || text_[pos_] != ')') fail("a closing parenthesis is missing");
      ++pos_;
      return t;
    }
    Term t;
    t.field = field(name);
    return t;
  }

  const Field* field(const std::string& name) {
    int i = schema_.fieldIndex(name);
    if (i < 0) fail("the table has no field " + name);
    const Field& f = schema_.fields[size_t(i)];
    if (f.type == 'M') fail("memo field " + f.name + " cannot be indexed");
    return &f;
  }

  std::string identifier() {
    std::string s;
    while (pos_ < text_.size() &&
           (std::isalnum(static_cast<unsigned char>(text_[pos_])) || text_[pos_] == '_'))
      s.push_back(char(std::toupper(static_cast<unsigned char>(text_[pos_++]))));
    return s;
  }

  void skipSpace() {
    while (pos_ < text_.size() && text_[pos_] == ' ') ++pos_;
  }

  const std::string& text_;
  const Schema& schema_;
  const std::string& file_;
  size_t pos_ = 0;
};

// Example: UPPER(A+UPPER(B)+C) flattens to the parts A, B and C, each marked upper. The flag is
// ORed down through nested UPPER terms, and only terms that hold a field reach `out`.
void flatten(const std::vector<Parser::Term>& terms, bool upper, std::vector<Parser::Term>& out) {
  for (const Parser::Term& t : terms) {
    if (!t.inner.empty()) {
      flatten(t.inner, upper || t.upper, out);
    } else {
      Parser::Term copy = t;
      copy.upper = upper || t.upper;
      out.push_back(copy);
    }
  }
}

}  // namespace

KeyExpression KeyExpression::compile(const std::string& expression, const Schema& schema,
                                     const std::string& file) {
  Parser parser(expression, schema, file);
  std::vector<Parser::Term> terms = parser.concatenation();
  parser.expectEnd();
  std::vector<Parser::Term> flat;
  flatten(terms, false, flat);

  KeyExpression k;
  k.text_ = expression;
  // flat is never empty: concatenation() returns at least one term, and every UPPER term holds at
  // least one.
  const Parser::Term& first = flat.front();
  if (flat.size() == 1 && !first.upper && !first.dtos &&
      (first.field->type == 'N' || first.field->type == 'F')) {
    k.type_ = 'N';
    k.length_ = bcd::kKeyLength;
  } else if (flat.size() == 1 && !first.upper && !first.dtos && first.field->type == 'D') {
    k.type_ = 'D';
    k.length_ = 8;
  } else {
    // Example: UPPER(NAME)+DTOS(BORN), with NAME 20 long and BORN 8 long, gives a 28-byte
    // character key. A lone numeric field inside UPPER also lands here and is copied as its record
    // text.
    k.type_ = 'C';
    size_t total = 0;
    for (const Parser::Term& t : flat) total += t.field->length;
    if (total > 240) parser.fail("the key would be longer than 240 characters");
    k.length_ = uint16_t(total);
  }
  for (const Parser::Term& t : flat) k.parts_.push_back({t.field->offset, t.field->length, t.upper, t.dtos});
  return k;
}

// Parts are walked in key order, with `at` as the running offset. The only difference tolerated is
// a DTOS part of length 8 whose computed bytes are eight blanks while the stored bytes hold the
// other writer's blank-date text. Numeric and date keys never match here.
bool KeyExpression::sameAsOtherWriters(const uint8_t* stored, const uint8_t* computed) const {
  if (type_ != 'C') return false;
  static const uint8_t kTdbfBlankDate[8] = {'1', '8', '9', '9', '1', '2', '3', '0'};
  static const uint8_t kBlank[8] = {' ', ' ', ' ', ' ', ' ', ' ', ' ', ' '};
  size_t at = 0;
  for (const Part& p : parts_) {
    const bool tdbfBlank = p.dtos && p.length == 8 && std::memcmp(computed + at, kBlank, 8) == 0 &&
                           std::memcmp(stored + at, kTdbfBlankDate, 8) == 0;
    if (!tdbfBlank && std::memcmp(stored + at, computed + at, p.length) != 0) return false;
    at += p.length;
  }
  return true;
}

void KeyExpression::evaluate(const uint8_t* record, uint8_t* out) const {
  if (type_ == 'N') {
    const Part& p = parts_.front();
    bcd::encode(std::string_view(reinterpret_cast<const char*>(record + p.offset), p.length), out);
    return;
  }
  if (type_ == 'D') {
    double jd = julianDay(record + parts_.front().offset);
    std::memcpy(out, &jd, 8);  // little-endian IEEE double on every platform we build for
    return;
  }
  uint8_t* o = out;
  for (const Part& p : parts_) {
    const uint8_t* src = record + p.offset;
    for (uint8_t i = 0; i < p.length; ++i) *o++ = p.upper ? upper1252(src[i]) : src[i];
  }
}

// Returns 0.0 on any non-digit among the eight characters, which covers a blank date, and on a
// month or day out of range; day 31 passes in every month. Example: 20000101 gives a = 1, yy =
// 6799, mm = 10, and 1 + 306 + 2481635 + 1699 - 67 + 16 - 32045 = 2451545.
double julianDay(const uint8_t* t) {
  int v[3] = {0, 0, 0};
  const int widths[3] = {4, 2, 2};
  int pos = 0;
  for (int part = 0; part < 3; ++part) {
    for (int i = 0; i < widths[part]; ++i, ++pos) {
      if (t[pos] < '0' || t[pos] > '9') return 0.0;
      v[part] = v[part] * 10 + (t[pos] - '0');
    }
  }
  int y = v[0], m = v[1], d = v[2];
  if (m < 1 || m > 12 || d < 1 || d > 31) return 0.0;
  // Gregorian calendar date to Julian day number.
  int a = (14 - m) / 12;
  int yy = y + 4800 - a;
  int mm = m + 12 * a - 3;
  return double(d + (153 * mm + 2) / 5 + 365 * yy + yy / 4 - yy / 100 + yy / 400 - 32045);
}

}  // namespace dbase
