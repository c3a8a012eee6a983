/*
 * Argument helpers and CSV output shared by the commands. dataFolderArg and tablesArg read
 * positional arguments and throw UsageError for a wrong command line and std::runtime_error for a
 * missing folder; writeCsvField writes one field, quoted when needed.
 */
#include "tool_support.h"

#include <filesystem>
#include <stdexcept>

#include "catalogue/table_layouts.h"

namespace promenix::data {

namespace fs = std::filesystem;

std::string dataFolderArg(const Args& args, size_t index) {
  if (args.positional.size() <= index) throw UsageError("the data folder is missing");
  const std::string& dir = args.positional[index];
  if (!fs::is_directory(dir)) throw std::runtime_error(dir + ": no such folder");
  return dir;
}

std::vector<std::string> tablesArg(const Args& args, size_t index) {
  // At most one table may follow the given index; when there is none, each catalogue layout is
  // taken by its file name.
  if (args.positional.size() > index + 1) throw UsageError("too many arguments");
  if (args.positional.size() <= index) {
    std::vector<std::string> all;
    for (const auto& layout : catalogue::tableLayouts()) all.push_back(layout.fileName);
    return all;
  }
  std::string table = args.positional[index];
  if (table.find('/') != std::string::npos) throw UsageError("TABLE is a file name without a folder");
  // "records" becomes "records.dbf", while "records.DBF" or "x.txt" keeps its own extension.
  if (fs::path(table).extension().empty()) table += ".dbf";
  return {table};
}

void writeCsvField(std::ostream& out, std::string_view value) {
  bool quote = value.find_first_of(",\"\r\n") != std::string_view::npos ||
               (!value.empty() && (value.front() == ' ' || value.back() == ' '));
  if (!quote) {
    out << value;
    return;
  }
  out << '"';
  for (char c : value) {
    // Each quote is doubled, so a"b is written as "a""b".
    if (c == '"') out << '"';
    out << c;
  }
  out << '"';
}

}  // namespace promenix::data
