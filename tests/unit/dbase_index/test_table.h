// A small in-memory table for the index tests: a schema, records as bytes,
// and a reader and writer for plain .dbf files so that indexes can be tested
// against the tables written by other software and handed to them.
#pragma once

#include <cstdint>
#include <filesystem>
#include <string>
#include <vector>

#include "dbase/record_source.h"
#include "dbase/schema.h"

namespace dbase::testing {

struct FieldSpec {
  std::string name;
  char type;
  uint8_t length;
  uint8_t decimals = 0;
};

class TestTable : public RecordSource {
 public:
  explicit TestTable(const std::vector<FieldSpec>& fields, uint8_t languageDriver = 0x58);
  static TestTable readDbf(const std::filesystem::path& path);
  // Writes a level-4 .dbf without memo (byte 28 = 1: a production index exists).
  void writeDbf(const std::filesystem::path& path) const;

  const Schema& schema() const { return schema_; }
  uint32_t recordCount() const override { return uint32_t(records_.size()); }
  const uint8_t* record(uint32_t recno) override { return records_.at(recno - 1).data(); }

  // Appends a live record with the given field texts (in field order); returns its number.
  uint32_t append(const std::vector<std::string>& values);
  void set(uint32_t recno, const std::string& field, const std::string& value);
  std::string get(uint32_t recno, const std::string& field) const;
  void setDeleted(uint32_t recno, bool deleted) { records_.at(recno - 1)[0] = deleted ? '*' : ' '; }
  bool deleted(uint32_t recno) const { return records_.at(recno - 1)[0] == '*'; }
  std::vector<uint8_t>& raw(uint32_t recno) { return records_.at(recno - 1); }

 private:
  TestTable() = default;
  Schema schema_;
  std::vector<std::vector<uint8_t>> records_;
};

// A fresh empty folder below the system's temporary folder, removed when the
// test program ends.
std::filesystem::path freshDir(const std::string& name);
// The shared reference folder (PROMENIX_SHARED_DIR).
std::filesystem::path sharedDir();
// The bytes 0x01..0xFF in the order measured for language driver 0x58,
// lowest first (from the reference samples).
std::vector<uint8_t> measuredOrder58();

}  // namespace dbase::testing
