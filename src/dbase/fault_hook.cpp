/*
 * Keeps one process-wide fault hook and calls it at each named step.
 */
#include "fault_hook.h"

namespace dbase {
namespace {
FaultHook& hook() {
  static FaultHook h;
  return h;
}
}  // namespace

void setFaultHook(FaultHook h) { hook() = std::move(h); }

void faultPoint(std::string_view step) {
  if (hook()) hook()(step);
}

}  // namespace dbase
