// dbase::RecordSource: read access to a table's records by record number,
// given by the record layer to the index layer so that tags can be built,
// loaded and checked without the index knowing the .dbf format.
#pragma once

#include <cstdint>

namespace dbase {

class RecordSource {
 public:
  virtual ~RecordSource() = default;
  // Number of records in the data file, deleted ones included.
  virtual uint32_t recordCount() const = 0;
  // The raw record `recno` (1-based), `Schema::recordLength` bytes, deletion
  // flag first. Valid until the next call on this source.
  virtual const uint8_t* record(uint32_t recno) = 0;
};

}  // namespace dbase
