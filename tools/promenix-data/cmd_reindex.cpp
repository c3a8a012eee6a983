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
#include <iostream>

#include "catalogue/reorganisation.h"
#include "command_registry.h"
#include "dbase/table.h"
#include "tool_support.h"

namespace {

int runReindex(const promenix::data::Args& args) {
  const std::string dir = promenix::data::dataFolderArg(args);
  for (const std::string& file : promenix::data::tablesArg(args, 1)) {
    bool fromLayout = false;
    std::string notice, aside;
    try {
      auto table = catalogue::openForRebuild(dir, file, fromLayout, &notice, &aside);
      if (!notice.empty()) std::cerr << notice << "\n";
      catalogue::rebuildAllTags(*table, file, fromLayout);
      std::cout << file << ": " << table->tagDefs().size() << " tags rebuilt over " << table->rowCount()
                << " rows\n";
    } catch (...) {
      notice.clear();
      catalogue::putBackIndex(dir, file, aside, &notice);
      if (!notice.empty()) std::cerr << notice << "\n";
      throw;
    }
  }
  return 0;
}

}  // namespace

PROMENIX_DATA_COMMAND(reindex, "reindex DIR [TABLE]",
                      "rebuilds the tags of TABLE, or of all five tables (a missing index gets the known tags)",
                      runReindex)
