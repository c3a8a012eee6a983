#include "reorganisation.h"

#include <filesystem>
#include <system_error>

#include "data_folder.h"
#include "dbase/table.h"
#include "table_layouts.h"

namespace catalogue {

namespace fs = std::filesystem;

std::unique_ptr<dbase::Table> openForRebuild(const std::string& folder, const std::string& fileName,
                                             bool& fromLayout, std::string* notice) {
  const fs::path mdx = fs::path(folder) / (fs::path(fileName).stem().string() + ".mdx");
  fromLayout = !fs::exists(mdx);
  try {
    return dbase::Table::open(folder, fileName, false, true);
  } catch (const dbase::Error& e) {
    if (fromLayout || fs::path(e.file()).extension() != ".mdx") throw;
    fs::path aside = mdx;
    aside += ".damaged";
    std::error_code ec;
    fs::rename(mdx, aside, ec);
    if (ec) throw dbase::Error(mdx.string(), "cannot be read and cannot be moved aside: " + ec.message());
    if (notice) *notice = std::string(e.what()) + "; moved aside to " + aside.string();
    fromLayout = true;
    return dbase::Table::open(folder, fileName, false, true);
  }
}

void rebuildAllTags(dbase::Table& table, const std::string& fileName, bool fromLayout) {
  std::vector<dbase::TagDef> defs;
  if (fromLayout || table.tagDefs().empty()) {
    defs = knownTags(fileName);
    if (defs.empty()) throw dbase::Error(table.dbfPath(), "has no index and no known tags to build one from");
  }
  table.rebuildTags(defs);
}

Reorganisation::Reorganisation(std::string folder) : folder_(std::move(folder)) {}

bool Reorganisation::run(const Progress& progress) {
  failure_.clear();
  failedTable_.clear();
  for (size_t i = 0; i < tableLayouts().size(); ++i) {
    try {
      reorganiseTable(i, progress);
    } catch (const std::exception& e) {  // dbase::Error, or a file-system error on the copies
      failure_ = e.what();
      failedTable_ = tableLayouts()[i].fileName;
      return false;
    }
  }
  return true;
}

void Reorganisation::reorganiseTable(size_t index, const Progress& progress) {
  const TableLayout& layout = tableLayouts()[index];
  auto report = [&](Phase phase) {
    if (progress) progress(Step{layout.fileName, index, tableLayouts().size(), phase});
  };
  report(Phase::Pack);
  bool fromLayout = false;
  {
    auto table = openForRebuild(folder_, layout.fileName, fromLayout);
    table->pack();
    report(Phase::RebuildTags);
    rebuildAllTags(*table, layout.fileName, fromLayout);
    table->close();
  }
  // The working copies of a pack are named like the table's files with "_1"
  // after the stem.
  const std::string stem = layout.stem();
  for (const std::string& file : tableFiles(layout)) {
    const fs::path copy = fs::path(folder_) / (stem + "_1" + file.substr(stem.size()));
    std::error_code ec;
    fs::remove(copy, ec);
    if (ec) throw dbase::Error(copy.string(), "cannot delete the leftover working copy: " + ec.message());
  }
}

}  // namespace catalogue
