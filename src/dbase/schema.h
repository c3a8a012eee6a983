// dbase::Schema: the field layout of a table, as its .dbf header gives it.
//
// A record is `recordLength` bytes: byte 0 is the deletion flag (' ' live,
// '*' deleted), then the fields in order. `Field::offset` counts from the
// start of the record, so the first field has offset 1. Field names are
// matched without regard to case everywhere in the engine.
#pragma once

#include <cstdint>
#include <string>
#include <string_view>
#include <vector>

namespace dbase {

struct Field {
  std::string name;       // as stored, at most 10 characters
  char type = 'C';        // 'C', 'N', 'F', 'D', 'L', 'M'
  uint8_t length = 0;     // bytes in the record
  uint8_t decimals = 0;   // for 'N' and 'F'
  uint32_t offset = 0;    // from the start of the record (deletion flag is byte 0)
};

struct Schema {
  std::vector<Field> fields;
  uint16_t recordLength = 1;     // deletion flag + all field lengths
  uint8_t languageDriver = 0x58; // code page / collation of character keys

  // Index of the field named `name` (ignoring case), or -1.
  int fieldIndex(std::string_view name) const {
    for (size_t i = 0; i < fields.size(); ++i) {
      const std::string& f = fields[i].name;
      if (f.size() != name.size()) continue;
      bool same = true;
      for (size_t k = 0; k < f.size() && same; ++k) {
        auto up = [](char c) { return (c >= 'a' && c <= 'z') ? char(c - 32) : c; };
        same = up(f[k]) == up(name[k]);
      }
      if (same) return int(i);
    }
    return -1;
  }
  bool hasMemo() const {
    for (const Field& f : fields)
      if (f.type == 'M') return true;
    return false;
  }
};

}  // namespace dbase
