// promenix-data reindex DIR [TABLE]: rebuilds every tag of the production
// index of one table or of all five, one after the other.
//
// A table keeps the tags its index holds. A table whose .mdx is missing gets
// the tags it is known to have; a .mdx that cannot be read is moved aside
// (to <stem>.mdx.damaged) and rebuilt the same way, so that a damaged index
// never keeps the catalogue from opening.
#include <filesystem>
#include <iostream>

#include "catalogue/table_layouts.h"
#include "command_registry.h"
#include "dbase/table.h"
#include "tool_support.h"

namespace {

namespace fs = std::filesystem;

std::unique_ptr<dbase::Table> openForRebuild(const std::string& dir, const std::string& file, bool& fromLayout) {
  fs::path mdx = fs::path(dir) / (fs::path(file).stem().string() + ".mdx");
  fromLayout = !fs::exists(mdx);
  try {
    return dbase::Table::open(dir, file, false, true);
  } catch (const dbase::Error& e) {
    if (fromLayout || fs::path(e.file()).extension() != ".mdx") throw;
    fs::path aside = mdx;
    aside += ".damaged";
    std::cerr << e.what() << "\n" << mdx.string() << ": moved aside to " << aside.string() << "\n";
    fs::rename(mdx, aside);
    fromLayout = true;
    return dbase::Table::open(dir, file, false, true);
  }
}

int runReindex(const promenix::data::Args& args) {
  const std::string dir = promenix::data::dataFolderArg(args);
  for (const std::string& file : promenix::data::tablesArg(args, 1)) {
    bool fromLayout = false;
    auto table = openForRebuild(dir, file, fromLayout);
    std::vector<dbase::TagDef> defs;
    if (fromLayout || table->tagDefs().empty()) {
      defs = catalogue::knownTags(file);
      if (defs.empty()) throw dbase::Error(table->dbfPath(), "has no index and no known tags to build one from");
    }
    table->rebuildTags(defs);
    std::cout << file << ": " << table->tagDefs().size() << " tags rebuilt over " << table->rowCount()
              << " rows\n";
  }
  return 0;
}

}  // namespace

PROMENIX_DATA_COMMAND(reindex, "reindex DIR [TABLE]",
                      "rebuilds the tags of TABLE, or of all five tables (a missing index gets the known tags)",
                      runReindex)
