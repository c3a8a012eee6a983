// Helpers shared by the commands of promenix-data.
#pragma once

#include <ostream>
#include <string>
#include <string_view>
#include <vector>

#include "command_registry.h"

namespace promenix::data {

// The data folder named by positional argument `index`; throws UsageError
// when it is missing and std::runtime_error when it is not a folder.
std::string dataFolderArg(const Args& args, size_t index = 0);

// The table files a command works on: the one named by positional argument
// `index` (a file name such as "records.dbf"; ".dbf" may be left out) or,
// without it, the five tables of a data folder in their usual order.
std::vector<std::string> tablesArg(const Args& args, size_t index);

// Writes `value` as one CSV field: quoted (with doubled quotes) when it holds
// a comma, a quote, a CR or an LF, or starts or ends with a blank.
void writeCsvField(std::ostream& out, std::string_view value);

}  // namespace promenix::data
