/*
 * Holds each thread's own last error code, starting at kOk.
 */
#include "error_codes.h"

namespace audio {
namespace {
thread_local int last_error = kOk;
}

int LastError() { return last_error; }
void SetLastError(int code) { last_error = code; }

}  // namespace audio
