// The .dbf data file: its 32-byte header, the field descriptors and the
// fixed-length records that follow them.
//
//   0      version (0x03 no memo, 0x8B dBase IV memo, 0x83 dBase III memo)
//   1..3   date of last update: year - 1900, month, day
//   4..7   number of records, deleted ones included
//   8..9   header length = 32 + 32 * fields + 1 = offset of record 1
//   10..11 record length = 1 (deletion flag) + sum of field lengths
//   28     1 when a production index (.mdx) belongs to the table
//   29     language driver (0x58: code page 1252)
//   32..   one 32-byte descriptor per field: name (11 bytes, 0-padded),
//          type letter, 4 reserved, length, decimals, 14 reserved
//   then   0x0D, the records (flag ' ' live or '*' deleted, then the fields),
//          and one 0x1A at the end of the file.
// Every size read from a header is checked against the others and against
// the file's size before it is used.
#pragma once

#include <array>
#include <cstdint>
#include <string>
#include <vector>

#include "posix_file.h"
#include "schema.h"

namespace dbase {

struct DbfHeader {
  uint8_t version = 0x03;
  uint32_t recordCount = 0;
  uint16_t headerLength = 0;
  uint16_t recordLength = 0;
  uint8_t mdxFlag = 0;
  uint8_t languageDriver = 0x58;

  bool hasMemoFile() const { return version == 0x8B || version == 0x83; }
  bool dbase3Memo() const { return version == 0x83; }
  uint64_t recordOffset(uint32_t recno) const {
    return uint64_t(headerLength) + uint64_t(recno - 1) * recordLength;
  }
};

// Reads and checks the header of `file`; fills `schema` (offsets computed).
// Throws dbase::Error naming the file for anything inconsistent: a file too
// short for its header, an unknown version, a bad field descriptor, a record
// length that does not match the fields, fewer record bytes than the header
// promises.
DbfHeader readDbfHeader(const PosixFile& file, Schema& schema);

// Checks `fields` for a new table and computes their offsets. Names are
// upper-cased. Throws dbase::Error (naming `file`) for a bad name, type,
// length or decimal count, or a duplicate name.
Schema makeTableSchema(const std::string& file, const std::vector<Field>& fields);

// The bytes of a header (descriptors and the 0x0D terminator included) for
// `schema`, dated today.
std::string buildDbfHeader(const DbfHeader& header, const Schema& schema);

// Rewrites bytes 1..7 of the header: today's date and the record count.
// With `lastWritten` (the bytes this process wrote there last, all zero at
// first) the write is skipped when they would not change: an edit or a
// delete on the same day leaves the header alone.
void writeCountAndDate(PosixFile& file, uint32_t recordCount, std::array<uint8_t, 7>* lastWritten = nullptr);

}  // namespace dbase
