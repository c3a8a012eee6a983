// promenix-data pack DIR [TABLE]: removes the rows marked deleted from one
// table or from all five, then rebuilds their tags.
//
// A table whose fields differ from its known layout (a damaged field name)
// or whose memos are damaged is not packed: the message names the file, the
// field or the record.
#include <iostream>

#include "catalogue/data_folder.h"
#include "command_registry.h"
#include "dbase/table.h"
#include "tool_support.h"

namespace {

int runPack(const promenix::data::Args& args) {
  const std::string dir = promenix::data::dataFolderArg(args);
  for (const std::string& file : promenix::data::tablesArg(args, 1)) {
    auto table = dbase::Table::open(dir, file, false, true);
    if (const catalogue::TableLayout* layout = catalogue::findLayout(file)) {
      std::vector<std::string> problems = catalogue::layoutProblems(table->schema(), *layout);
      if (!problems.empty()) {
        std::string what = "damaged table header: " + problems.front();
        for (size_t i = 1; i < problems.size(); ++i) what += "; " + problems[i];
        throw dbase::Error(table->dbfPath(), what + "; the table was not packed");
      }
    }
    table->pack();
    std::cout << file << ": packed, " << table->rowCount() << " rows\n";
  }
  return 0;
}

}  // namespace

PROMENIX_DATA_COMMAND(pack, "pack DIR [TABLE]",
                      "removes the deleted rows of TABLE, or of all five tables, and rebuilds their tags", runPack)
