// Fuzz target: the .dbf reader. The input is the table's data file; a valid
// memo file lies beside it, there is no production index.
#include <cstddef>
#include <cstdint>

#include "fuzz_support.h"

int promenixFuzzDbf(const uint8_t* data, size_t size) {
  return fuzzing::fuzzTableFile("records.dbf", data, size, {"records.dbt"}, {"records.mdx"});
}

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) { return promenixFuzzDbf(data, size); }
