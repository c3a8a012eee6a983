// Fuzz target: the .mdx production index reader. The input is the index of
// a valid table (with its memo file) that has seven tags.
#include <cstddef>
#include <cstdint>

#include "fuzz_support.h"

int promenixFuzzMdx(const uint8_t* data, size_t size) {
  return fuzzing::fuzzTableFile("records.mdx", data, size, {"records.dbf", "records.dbt"});
}

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) { return promenixFuzzMdx(data, size); }
