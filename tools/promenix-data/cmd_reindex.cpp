// promenix-data reindex DIR [TABLE]: rebuilds every tag of the production
// index of one table or of all five, one after the other.
//
// A table keeps the tags its index holds. A table whose .mdx is missing gets
// the tags it is known to have. The table is checked first: its .dbf must
// read and (for the five tables) hold the fields the program knows. Only
// then is the index touched: a .mdx that cannot be read is moved aside (to
// <stem>.mdx.damaged) and rebuilt from the known tags, so that a damaged
// index never keeps the catalogue from opening; if that rebuild fails, the
// moved file is put back. A damaged table leaves its index as it is, and the
// message names the .dbf.
#include <filesystem>
#include <iostream>

#include "catalogue/data_folder.h"
#include "catalogue/table_layouts.h"
#include "command_registry.h"
#include "dbase/table.h"
#include "tool_support.h"

namespace {

namespace fs = std::filesystem;

std::string joined(const std::vector<std::string>& lines) {
  std::string out;
  for (const std::string& l : lines) out += (out.empty() ? "" : "; ") + l;
  return out;
}

// Refuses a table whose fields are not the ones the program knows.
void requireKnownLayout(const dbase::Schema& schema, const catalogue::TableLayout* layout, const std::string& dbf) {
  if (!layout) return;
  std::vector<std::string> problems = catalogue::layoutProblems(schema, *layout);
  if (!problems.empty())
    throw dbase::Error(dbf, "damaged table header: " + joined(problems) + "; the index was left as it is");
}

// Opens `file` for the rebuild. `aside`: set to where a damaged .mdx was
// moved (empty when none was).
std::unique_ptr<dbase::Table> openForRebuild(const std::string& dir, const std::string& file, bool& fromLayout,
                                             fs::path& aside) {
  const catalogue::TableLayout* layout = catalogue::findLayout(file);
  const std::string dbf = (fs::path(dir) / file).string();
  fs::path mdx = fs::path(dir) / (fs::path(file).stem().string() + ".mdx");
  fromLayout = !fs::exists(mdx);
  try {
    auto table = dbase::Table::open(dir, file, false, true);
    requireKnownLayout(table->schema(), layout, dbf);
    return table;
  } catch (const dbase::Error& e) {
    if (fromLayout || fs::path(e.file()).extension() != ".mdx") throw;
    // The open names the index, but a field name damaged in the .dbf makes
    // the index's tags fail too: the table must read on its own and match
    // its known layout before the index is blamed. A table the program does
    // not know cannot be told apart: its index stays.
    if (!layout) throw;
    std::vector<std::string> problems = catalogue::tableHeaderProblems(dir, *layout);
    if (!problems.empty())
      throw dbase::Error(dbf, "damaged table header: " + joined(problems) + "; the index was left as it is");
    aside = mdx;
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
    fs::path aside;
    fs::path mdx = fs::path(dir) / (fs::path(file).stem().string() + ".mdx");
    try {
      auto table = openForRebuild(dir, file, fromLayout, aside);
      std::vector<dbase::TagDef> defs;
      if (fromLayout || table->tagDefs().empty()) {
        defs = catalogue::knownTags(file);
        if (defs.empty()) throw dbase::Error(table->dbfPath(), "has no index and no known tags to build one from");
      }
      table->rebuildTags(defs);
      std::cout << file << ": " << table->tagDefs().size() << " tags rebuilt over " << table->rowCount()
                << " rows\n";
    } catch (...) {
      // The folder keeps the index it had rather than none.
      std::error_code ec;
      if (!aside.empty() && !fs::exists(mdx, ec)) {
        fs::rename(aside, mdx, ec);
        if (!ec) std::cerr << aside.string() << ": put back as " << mdx.string() << "\n";
      }
      throw;
    }
  }
  return 0;
}

}  // namespace

PROMENIX_DATA_COMMAND(reindex, "reindex DIR [TABLE]",
                      "rebuilds the tags of TABLE, or of all five tables (a missing index gets the known tags)",
                      runReindex)
