// libFuzzer entry: hands each input to the target's entry function, which
// returns non-zero when a property of the reader does not hold.
#include <cstddef>
#include <cstdint>
#include <cstdlib>

int PROMENIX_FUZZ_ENTRY(const uint8_t* data, size_t size);

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  if (PROMENIX_FUZZ_ENTRY(data, size) != 0) std::abort();
  return 0;
}
