/*
 * Lists the files each known table layout owns, checks a table's stored fields against its layout,
 * and creates an empty data folder. layoutProblems compares two field lists position by position.
 * tableHeaderProblems reads only the .dbf header and hands the result to layoutProblems.
 * createDataFolder checks every name from dataFolderFiles before it creates any table.
 */
#include "data_folder.h"

#include <algorithm>
#include <filesystem>
#include <system_error>

#include "dbase/dbf_file.h"
#include "dbase/posix_file.h"
#include "dbase/table.h"

namespace catalogue {

namespace fs = std::filesystem;

std::vector<std::string> tableFiles(const TableLayout& layout) {
  std::vector<std::string> files{layout.fileName};
  // The memo file is listed only for layouts with memo fields, but every layout gets an .mdx.
  if (layout.schema.hasMemo()) files.push_back(layout.stem() + ".dbt");
  files.push_back(layout.stem() + ".mdx");
  return files;
}

std::vector<std::string> dataFolderFiles() {
  std::vector<std::string> all;
  for (const TableLayout& layout : tableLayouts())
    for (std::string& f : tableFiles(layout)) all.push_back(std::move(f));
  return all;
}

std::vector<std::string> layoutProblems(const dbase::Schema& schema, const TableLayout& layout) {
  std::vector<std::string> problems;
  const auto& have = schema.fields;
  const auto& want = layout.schema.fields;
  auto describe = [](const dbase::Field& f) {
    std::string d = std::string(1, f.type) + "(" + std::to_string(f.length);
    if (f.decimals) d += "," + std::to_string(f.decimals);
    return d + ")";
  };
  // The loop runs to the longer list, so each extra or missing position gets its own line. A field
  // whose name and shape both differ yields two lines.
  for (size_t i = 0; i < std::max(have.size(), want.size()); ++i) {
    const std::string field = "field " + std::to_string(i + 1);
    if (i >= have.size()) {
      problems.push_back(field + " (" + want[i].name + ") is missing");
      continue;
    }
    if (i >= want.size()) {
      problems.push_back(field + " (" + have[i].name + ") is not part of the table's layout");
      continue;
    }
    // sameName decides the name match, so a difference in case alone is not reported.
    if (!sameName(have[i].name, want[i].name))
      problems.push_back(field + " is named \"" + have[i].name + "\", the program expects \"" + want[i].name + "\"");
    if (have[i].type != want[i].type || have[i].length != want[i].length || have[i].decimals != want[i].decimals)
      problems.push_back(field + " (" + have[i].name + ") is " + describe(have[i]) + ", the program expects " +
                         describe(want[i]));
  }
  return problems;
}

std::vector<std::string> tableHeaderProblems(const std::string& folder, const TableLayout& layout) {
  try {
    dbase::PosixFile file((fs::path(folder) / layout.fileName).string(), dbase::PosixFile::Mode::ReadOnly);
    dbase::Schema schema;
    dbase::readDbfHeader(file, schema);
    return layoutProblems(schema, layout);
  } catch (const dbase::Error& e) {
    // A header that cannot be opened or read gives a single line with the table layer's message
    // instead of field comparisons.
    return {e.what()};
  }
}

void createDataFolder(const std::string& folder) {
  std::error_code ec;
  fs::create_directories(folder, ec);
  if (ec) throw dbase::Error(folder, "cannot create the data folder: " + ec.message());
  // Every file is checked before the first table is created, so a clash writes no table, although
  // directories already made by create_directories stay.
  for (const std::string& file : dataFolderFiles())
    if (fs::exists(fs::path(folder) / file))
      throw dbase::Error((fs::path(folder) / file).string(), "exists already; a table is never overwritten");
  // Tables are created in tableLayouts order, each with its own fields and index tags.
  for (const TableLayout& layout : tableLayouts())
    dbase::Table::create(folder, layout.fileName, layout.schema.fields, layout.tags);
}

}  // namespace catalogue
