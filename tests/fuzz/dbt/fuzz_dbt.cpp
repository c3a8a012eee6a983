// Fuzz target: the .dbt memo reader. The input is the memo file of a valid
// table whose rows point at memo blocks 1 to 7 (and some at none).
#include <cstddef>
#include <cstdint>

#include "fuzz_support.h"

int promenixFuzzDbt(const uint8_t* data, size_t size) {
  return fuzzing::fuzzTableFile("records.dbt", data, size, {"records.dbf"}, {"records.mdx"});
}

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) { return promenixFuzzDbt(data, size); }
