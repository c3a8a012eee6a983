#include "data_folder.h"

#include <filesystem>
#include <system_error>

#include "dbase/table.h"

namespace catalogue {

namespace fs = std::filesystem;

std::vector<std::string> tableFiles(const TableLayout& layout) {
  std::vector<std::string> files{layout.fileName};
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

void createDataFolder(const std::string& folder) {
  std::error_code ec;
  fs::create_directories(folder, ec);
  if (ec) throw dbase::Error(folder, "cannot create the data folder: " + ec.message());
  for (const std::string& file : dataFolderFiles())
    if (fs::exists(fs::path(folder) / file))
      throw dbase::Error((fs::path(folder) / file).string(), "exists already; a table is never overwritten");
  for (const TableLayout& layout : tableLayouts())
    dbase::Table::create(folder, layout.fileName, layout.schema.fields, layout.tags);
}

}  // namespace catalogue
