// dbase::setFaultHook: lets a test stop the engine at a named step of a
// multi-file operation (e.g. between the renames of a pack) to prove that a
// crash there leaves the table whole. Unset in the program; costs one test of
// an empty std::function per step.
#pragma once

#include <functional>
#include <string_view>

namespace dbase {

using FaultHook = std::function<void(std::string_view step)>;
void setFaultHook(FaultHook hook);
// Called by the engine at each step ("pack:copy-dbf", "pack:marker", ...).
void faultPoint(std::string_view step);

}  // namespace dbase
