// promenix-data pack DIR [TABLE]: removes the rows marked deleted from one
// table or from all five, then rebuilds their tags.
#include <iostream>

#include "command_registry.h"
#include "dbase/table.h"
#include "tool_support.h"

namespace {

int runPack(const promenix::data::Args& args) {
  const std::string dir = promenix::data::dataFolderArg(args);
  for (const std::string& file : promenix::data::tablesArg(args, 1)) {
    auto table = dbase::Table::open(dir, file, false, true);
    table->pack();
    std::cout << file << ": packed, " << table->rowCount() << " rows\n";
  }
  return 0;
}

}  // namespace

PROMENIX_DATA_COMMAND(pack, "pack DIR [TABLE]",
                      "removes the deleted rows of TABLE, or of all five tables, and rebuilds their tags", runPack)
