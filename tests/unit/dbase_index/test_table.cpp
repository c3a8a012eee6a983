/*
 * Builds and inspects dBase tables in memory for the index tests: a schema of fields with byte
 * offsets, and each record as a raw byte vector whose first byte is the deletion flag. readDbf
 * parses a .dbf file's header, field descriptors and records into that form, and writeDbf
 * serialises it back in the same layout. append, set and get address records by 1-based number and
 * fields by name, writing and reading fixed-width text. freshDir and sharedDir locate the folders
 * the tests write and read, and measuredOrder58 reads a list of bytes from the shared samples.
 */
#include "test_table.h"

#include <cstdlib>
#include <cstring>
#include <fstream>
#include <iterator>
#include <sstream>
#include <stdexcept>

#include <unistd.h>

namespace dbase::testing {

// Offsets start at 1 because byte 0 of every record holds the deletion flag; e.g. fields of length
// 10 and 5 get offsets 1 and 11 and a record length of 16.
TestTable::TestTable(const std::vector<FieldSpec>& fields, uint8_t languageDriver) {
  schema_.languageDriver = languageDriver;
  uint32_t offset = 1;
  for (const FieldSpec& f : fields) {
    schema_.fields.push_back({f.name, f.type, f.length, f.decimals, offset});
    offset += f.length;
  }
  schema_.recordLength = uint16_t(offset);
}

TestTable TestTable::readDbf(const std::filesystem::path& path) {
  std::ifstream in(path, std::ios::binary);
  std::vector<uint8_t> b((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
  if (b.size() < 32) throw std::runtime_error("short dbf " + path.string());
  TestTable t;
  // The header stores the record count at bytes 4..7, the header length at 8..9 and the record
  // length at 10..11, all little-endian; the top byte is widened to uint32_t before the 24-bit
  // shift.
  uint32_t count = b[4] | b[5] << 8 | b[6] << 16 | uint32_t(b[7]) << 24;
  uint16_t headerLength = uint16_t(b[8] | b[9] << 8), recordLength = uint16_t(b[10] | b[11] << 8);
  t.schema_.languageDriver = b[29];
  t.schema_.recordLength = recordLength;
  uint32_t offset = 1;
  // Descriptors are 32 bytes each from offset 32 and end at the 0x0D terminator or the header
  // length; offsets are recomputed from the lengths, packing the fields in order after the flag
  // byte, as the constructor does.
  for (size_t p = 32; p + 32 <= headerLength && b[p] != 0x0D; p += 32) {
    Field f;
    // Names take up to 11 bytes padded with zeros, so strnlen stops at the first zero or after 11
    // bytes.
    f.name = std::string(reinterpret_cast<const char*>(&b[p]), strnlen(reinterpret_cast<const char*>(&b[p]), 11));
    f.type = char(b[p + 11]);
    f.length = b[p + 16];
    f.decimals = b[p + 17];
    f.offset = offset;
    offset += f.length;
    t.schema_.fields.push_back(f);
  }
  for (uint32_t r = 0; r < count; ++r) {
    // Records lie back to back after the header: record r starts at headerLength + r *
    // recordLength.
    size_t at = headerLength + size_t(r) * recordLength;
    t.records_.emplace_back(b.begin() + long(at), b.begin() + long(at + recordLength));
  }
  return t;
}

void TestTable::writeDbf(const std::filesystem::path& path) const {
  std::vector<uint8_t> h(32, 0);
  uint32_t count = recordCount();
  // 32 bytes of header, 32 per field descriptor and one terminator byte; e.g. three fields give 32
  // + 96 + 1 = 129.
  uint16_t headerLength = uint16_t(32 + 32 * schema_.fields.size() + 1);
  h[0] = 0x03;
  h[1] = 126;
  h[2] = 12;
  h[3] = 13;
  // The count is written little-endian, the layout readDbf decodes.
  for (int i = 0; i < 4; ++i) h[4 + i] = uint8_t(count >> (8 * i));
  h[8] = uint8_t(headerLength);
  h[9] = uint8_t(headerLength >> 8);
  h[10] = uint8_t(schema_.recordLength);
  h[11] = uint8_t(schema_.recordLength >> 8);
  h[28] = 1;
  h[29] = schema_.languageDriver;
  for (const Field& f : schema_.fields) {
    std::vector<uint8_t> d(32, 0);
    // Names are upper-cased and cut to 10 bytes, leaving byte 10 zero, so a name read back by
    // readDbf can differ in case from the one given.
    for (size_t i = 0; i < f.name.size() && i < 10; ++i) d[i] = uint8_t(std::toupper(f.name[i]));
    d[11] = uint8_t(f.type);
    d[16] = f.length;
    d[17] = f.decimals;
    h.insert(h.end(), d.begin(), d.end());
  }
  h.push_back(0x0D);
  for (const auto& r : records_) h.insert(h.end(), r.begin(), r.end());
  // A 0x1A byte after the last record ends the file.
  h.push_back(0x1A);
  std::ofstream out(path, std::ios::binary | std::ios::trunc);
  out.write(reinterpret_cast<const char*>(h.data()), std::streamsize(h.size()));
}

uint32_t TestTable::append(const std::vector<std::string>& values) {
  // The new record is all spaces, so it is live and any field not given reads as blanks; its
  // number is the new count, so numbering is 1-based.
  records_.emplace_back(schema_.recordLength, uint8_t(' '));
  uint32_t recno = recordCount();
  // Values beyond the number of fields are ignored; fields without a value stay blank.
  for (size_t i = 0; i < values.size() && i < schema_.fields.size(); ++i) set(recno, schema_.fields[i].name, values[i]);
  return recno;
}

void TestTable::set(uint32_t recno, const std::string& field, const std::string& value) {
  // Both at() calls throw on an out-of-range index; recno 0 wraps to the largest uint32_t and
  // throws as well.
  const Field& f = schema_.fields.at(size_t(schema_.fieldIndex(field)));
  uint8_t* p = records_.at(recno - 1).data() + f.offset;
  std::memset(p, ' ', f.length);
  // Numeric types N and F are right-aligned: "42" in a length-5 field becomes "   42"; a longer
  // value keeps only its first length characters, as in the else branch.
  if (f.type == 'N' || f.type == 'F') {  // right-aligned
    size_t n = std::min<size_t>(value.size(), f.length);
    std::memcpy(p + f.length - n, value.data(), n);
  } else {
    std::memcpy(p, value.data(), std::min<size_t>(value.size(), f.length));
  }
}

std::string TestTable::get(uint32_t recno, const std::string& field) const {
  const Field& f = schema_.fields.at(size_t(schema_.fieldIndex(field)));
  // The raw field bytes are returned with their padding, e.g. "   42" for the field above; nothing
  // is trimmed.
  return std::string(reinterpret_cast<const char*>(records_.at(recno - 1).data() + f.offset), f.length);
}

namespace {

// Removes the folders the tests made when the test program ends.
struct MadeFolders {
  std::vector<std::filesystem::path> paths;
  // Runs during static destruction at program exit; the error_code overload makes remove_all
  // report failures there instead of throwing.
  ~MadeFolders() {
    std::error_code ignored;
    for (const auto& p : paths) std::filesystem::remove_all(p, ignored);
  }
};
MadeFolders madeFolders;

}  // namespace

std::filesystem::path freshDir(const std::string& name) {
  // TMPDIR overrides /tmp; the process id keeps concurrent runs apart, and removing the folder
  // first empties a leftover one with the same process id and name.
  const char* tmp = std::getenv("TMPDIR");
  std::filesystem::path dir = std::filesystem::path(tmp ? tmp : "/tmp") /
                              ("promenix-dbase-index-" + std::to_string(::getpid()) + "-" + name);
  std::filesystem::remove_all(dir);
  std::filesystem::create_directories(dir);
  madeFolders.paths.push_back(dir);
  return dir;
}

std::filesystem::path sharedDir() {
  const char* env = std::getenv("PROMENIX_SHARED_DIR");
  // The environment variable overrides the compiled-in PROMENIX_SHARED_DIR path.
  return env ? std::filesystem::path(env) : std::filesystem::path(PROMENIX_SHARED_DIR);
}

}  // namespace dbase::testing

namespace dbase::testing {

std::vector<uint8_t> measuredOrder58() {
  std::ifstream in(sharedDir() / "dbase/samples/ldid58_collation_order.txt");
  std::vector<uint8_t> order;
  std::string line;
  // One byte per non-empty line that is not a # comment, kept in file order; a missing file gives
  // an empty vector, and a second field that is not hex makes stoi throw.
  while (std::getline(in, line)) {
    if (line.empty() || line[0] == '#') continue;
    std::istringstream s(line);
    int pos;
    std::string hex;
    s >> pos >> hex;
    order.push_back(uint8_t(std::stoi(hex, nullptr, 16)));
  }
  return order;
}

}  // namespace dbase::testing
