// Field values: how each field type is stored in a record, read and written.
//
//   C  text, left-aligned, padded with blanks
//   N, F  number as text, right-aligned, `decimals` digits after a '.'
//   D  YYYYMMDD          L  T or F (Y, N, ? read too)
//   M  number of the memo's first block, 10 digits, zero-padded
// A field of blanks is empty. Numbers are read and written without the
// process locale (a German locale must not turn '.' into ',').
#pragma once

#include <cstdint>
#include <string>
#include <string_view>

#include "schema.h"

namespace dbase {

struct Date;

std::string_view fieldBytes(const Field& f, const uint8_t* record);
bool fieldIsBlank(const Field& f, const uint8_t* record);
// The text form of a non-memo field (C without trailing blanks, N/F trimmed).
std::string fieldText(const Field& f, const uint8_t* record);

// Parses a number text (blanks around it allowed); false if it is none.
bool parseNumber(std::string_view text, double& value);
double fieldNumber(const Field& f, const uint8_t* record);  // blank or bad: 0
Date fieldDate(const Field& f, const uint8_t* record);      // blank or bad: empty date
bool fieldBoolean(const Field& f, const uint8_t* record);

// The memo block the field points to: 0 for none; false if the field holds
// something other than blanks and digits.
bool fieldMemoBlock(const Field& f, const uint8_t* record, uint32_t& block);

// Writers; each fills the whole field. `file` names the table in errors.
void storeBlank(const Field& f, uint8_t* record);
void storeText(const Field& f, uint8_t* record, std::string_view text);  // C: cut at the length
void storeNumber(const std::string& file, const Field& f, uint8_t* record, double value);
void storeInteger(const std::string& file, const Field& f, uint8_t* record, int64_t value);
void storeDate(const std::string& file, const Field& f, uint8_t* record, const Date& value);
void storeBoolean(const Field& f, uint8_t* record, bool value);
void storeMemoBlock(const Field& f, uint8_t* record, uint32_t block);
// Parses `text` for any non-memo field type (see Table::setText).
void storeParsed(const std::string& file, const Field& f, uint8_t* record, std::string_view text);

// Code page 1252 upper case of one byte (letters with accents included).
uint8_t upper1252(uint8_t c);

}  // namespace dbase
