/*
 * Reads, checks and builds the header of a .dbf table. readDbfHeader parses the 32-byte head and
 * the field descriptors of an existing file into a DbfHeader and a Schema, checking each size
 * against the others and against the file size. makeTableSchema validates the fields of a new
 * table and assigns their offsets, and buildDbfHeader turns a header and schema back into bytes.
 * writeCountAndDate patches only the date and record count in place. Field offsets start at 1
 * because byte 0 of every record is the deletion flag.
 */
#include "dbf_file.h"

#include <cstring>
#include <ctime>

#include "error.h"

namespace dbase {
namespace {

// Header numbers are little-endian, low byte first: the bytes 0x41 0x00 read as 65.
uint16_t le16(const uint8_t* p) { return uint16_t(p[0] | (p[1] << 8)); }
uint32_t le32(const uint8_t* p) { return uint32_t(p[0]) | (uint32_t(p[1]) << 8) | (uint32_t(p[2]) << 16) | (uint32_t(p[3]) << 24); }
void put16(uint8_t* p, uint16_t v) { p[0] = uint8_t(v); p[1] = uint8_t(v >> 8); }
void put32(uint8_t* p, uint32_t v) {
  for (int i = 0; i < 4; ++i) p[i] = uint8_t(v >> (8 * i));
}

// Fills the three date bytes from the local calendar date; tm_year already counts years since
// 1900, so it is stored as it is.
void putToday(uint8_t* p) {
  std::time_t now = std::time(nullptr);
  std::tm tm {};
  localtime_r(&now, &tm);
  p[0] = uint8_t(tm.tm_year);  // years since 1900
  p[1] = uint8_t(tm.tm_mon + 1);
  p[2] = uint8_t(tm.tm_mday);
}

// Checks one field's type, length and decimals; "" when fine. A new table
// gets dBase IV's limits; a file written elsewhere only needs to be readable.
std::string checkField(const Field& f, bool newTable) {
  switch (f.type) {
    case 'C': return f.length >= 1 ? "" : "a text field needs a length of 1 to 254";
    case 'N':
    case 'F':
      if (f.length < 1 || (newTable && f.length > 20)) return "a number field needs a length of 1 to 20";
      // A new table needs room for a point and at least one more character besides the decimals: N
      // 5 with 3 decimals passes (3 + 2 = 5), with 4 it is refused. A file read from disk only
      // needs fewer decimals than its length.
      if (newTable ? (f.decimals > 0 && f.decimals + 2 > f.length) : f.decimals >= f.length)
        return "too many decimals for the field length";
      return "";
    case 'D': return f.length == 8 ? "" : "a date field must be 8 bytes long";
    case 'L': return f.length == 1 ? "" : "a logical field must be 1 byte long";
    case 'M': return f.length == 10 ? "" : "a memo field must be 10 bytes long";
    default: return std::string("unknown field type '") + f.type + "'";
  }
}

}  // namespace

DbfHeader readDbfHeader(const PosixFile& file, Schema& schema) {
  const std::string& path = file.path();
  uint64_t fileSize = file.size();
  // The 32-byte head plus at least one more byte must exist before anything is read.
  if (fileSize < 32 + 1) throw Error(path, "damaged table: the file is too short for a table header");
  uint8_t h[32];
  file.readAt(0, h, 32);
  DbfHeader hd;
  hd.version = h[0];
  if (hd.version != 0x03 && hd.version != 0x8B && hd.version != 0x83) {
    char buf[8];
    std::snprintf(buf, sizeof buf, "0x%02X", hd.version);
    throw Error(path, std::string("not a dBase III/IV table (version byte ") + buf + ")");
  }
  hd.recordCount = le32(h + 4);
  hd.headerLength = le16(h + 8);
  hd.recordLength = le16(h + 10);
  hd.mdxFlag = h[28];
  hd.languageDriver = h[29];
  // At least one 32-byte descriptor and the 0x0D terminator must fit after the head.
  if (hd.headerLength < 32 + 32 + 1)
    throw Error(path, "damaged table: header length " + std::to_string(hd.headerLength) + " is too small");
  if (hd.headerLength > fileSize)
    throw Error(path, "damaged table: header length " + std::to_string(hd.headerLength) +
                          " is larger than the file (" + std::to_string(fileSize) + " bytes)");

  // headerLength is known to be at most the file size here, so this read stays inside the file.
  std::vector<uint8_t> desc(hd.headerLength - 32);
  file.readAt(32, desc.data(), desc.size());
  schema = Schema{};
  schema.languageDriver = hd.languageDriver;
  // offset starts past the deletion flag and grows by each field's length; after the loop it must
  // equal the header's record length.
  uint32_t offset = 1;
  size_t pos = 0;
  bool terminated = false;
  while (pos < desc.size()) {
    if (desc[pos] == 0x0D) {
      terminated = true;
      break;
    }
    // A descriptor cut short by the header length ends the loop without setting terminated, so it
    // is reported as a missing end mark.
    if (pos + 32 > desc.size()) break;
    const uint8_t* d = desc.data() + pos;
    Field f;
    size_t n = 0;
    while (n < 11 && d[n] != 0) ++n;
    // The name takes up to 11 bytes and ends at the first 0 byte.
    f.name.assign(reinterpret_cast<const char*>(d), n);
    f.type = char(d[11]);
    f.length = d[16];
    f.decimals = d[17];
    f.offset = offset;
    std::string number = "field " + std::to_string(schema.fields.size() + 1);
    if (f.name.empty()) throw Error(path, "damaged table: " + number + " has no name");
    std::string problem = checkField(f, false);
    if (!problem.empty()) throw Error(path, "damaged table: " + number + " (" + f.name + "): " + problem);
    offset += f.length;
    schema.fields.push_back(std::move(f));
    pos += 32;
  }
  if (!terminated) throw Error(path, "damaged table: the field list has no end mark (0x0D) within the header length");
  if (schema.fields.empty()) throw Error(path, "damaged table: no fields");
  if (offset != hd.recordLength)
    throw Error(path, "damaged table: record length " + std::to_string(hd.recordLength) +
                          " does not match the fields (" + std::to_string(offset) + ")");
  schema.recordLength = uint16_t(offset);
  // 64-bit arithmetic, so a large count times length cannot wrap: header 97 plus 10 records of 50
  // bytes needs 597 bytes.
  uint64_t needed = uint64_t(hd.headerLength) + uint64_t(hd.recordCount) * hd.recordLength;
  if (needed > fileSize) {
    // Counts the whole records the file does hold, for the message; the subtraction cannot go
    // below zero, and recordLength is at least 2 because every field is at least 1 byte long.
    uint64_t whole = (fileSize - hd.headerLength) / hd.recordLength;
    throw Error(path, "damaged table: the header counts " + std::to_string(hd.recordCount) +
                          " records but the file holds only " + std::to_string(whole) + " (truncated)");
  }
  return hd;
}

Schema makeTableSchema(const std::string& file, const std::vector<Field>& fields) {
  if (fields.empty()) throw Error(file, "a table needs at least one field");
  if (fields.size() > 255) throw Error(file, "too many fields");
  Schema schema;
  uint32_t offset = 1;
  // f is a copy, so upper-casing and defaulting it leave the caller's vector unchanged.
  for (Field f : fields) {
    if (f.name.empty() || f.name.size() > 10) throw Error(file, "field name \"" + f.name + "\" must have 1 to 10 characters");
    for (char& c : f.name) {
      bool ok = (c >= 'A' && c <= 'Z') || (c >= 'a' && c <= 'z') || (c >= '0' && c <= '9') || c == '_';
      if (!ok) throw Error(file, "field name \"" + f.name + "\" may hold only letters, digits and _");
      // The name is upper-cased before the duplicate test, so "title" and "TITLE" count as the
      // same name.
      if (c >= 'a' && c <= 'z') c = char(c - 32);
    }
    if (schema.fieldIndex(f.name) >= 0) throw Error(file, "field name \"" + f.name + "\" is used twice");
    // A length of 0 takes the fixed size of D, L and M; any other type keeps 0, and checkField
    // then rejects it.
    if (f.length == 0) f.length = f.type == 'D' ? 8 : f.type == 'L' ? 1 : f.type == 'M' ? 10 : 0;
    if (f.type != 'N' && f.type != 'F') f.decimals = 0;
    std::string problem = checkField(f, true);
    if (!problem.empty()) throw Error(file, "field " + f.name + ": " + problem);
    f.offset = offset;
    offset += f.length;
    schema.fields.push_back(std::move(f));
  }
  // The offsets are summed in 32 bits, so a record longer than the 16-bit header field can hold is
  // caught before the cast.
  if (offset > 65535) throw Error(file, "the record is too long");
  schema.recordLength = uint16_t(offset);
  return schema;
}

// The header length follows from the field count: 3 fields give 32 + 96 + 1 = 129 bytes.
std::string buildDbfHeader(const DbfHeader& header, const Schema& schema) {
  size_t length = 32 + 32 * schema.fields.size() + 1;
  std::string out(length, '\0');
  auto* p = reinterpret_cast<uint8_t*>(out.data());
  p[0] = header.version;
  putToday(p + 1);
  put32(p + 4, header.recordCount);
  put16(p + 8, uint16_t(length));
  put16(p + 10, schema.recordLength);
  p[28] = header.mdxFlag;
  p[29] = header.languageDriver;
  for (size_t i = 0; i < schema.fields.size(); ++i) {
    const Field& f = schema.fields[i];
    uint8_t* d = p + 32 + 32 * i;
    // At most 10 name bytes are copied; byte 11 stays 0, which ends the name when it is read back.
    std::memcpy(d, f.name.data(), std::min<size_t>(f.name.size(), 10));
    d[11] = uint8_t(f.type);
    d[16] = f.length;
    d[17] = f.decimals;
  }
  p[length - 1] = 0x0D;
  return out;
}

// Bytes 1..3 hold the date and 4..7 the count, so one 7-byte write at offset 1 updates both.
void writeCountAndDate(PosixFile& file, uint32_t recordCount, std::array<uint8_t, 7>* lastWritten) {
  std::array<uint8_t, 7> b{};
  putToday(b.data());
  put32(b.data() + 3, recordCount);
  if (lastWritten && *lastWritten == b) return;
  file.writeHead(1, b.data(), b.size());
  if (lastWritten) *lastWritten = b;
}

}  // namespace dbase
