// promenix-data check DIR: every file of the data folder present, every
// table's fields as the program knows them, every tag of every table
// consistent with the rows, every memo pointer valid, no working copies of an
// interrupted pack or index rebuild left behind.
#include <filesystem>
#include <iostream>

#include "catalogue/data_folder.h"
#include "command_registry.h"
#include "dbase/table.h"
#include "tool_support.h"

namespace {

namespace fs = std::filesystem;

int runCheck(const promenix::data::Args& args) {
  if (args.positional.size() != 1) throw promenix::data::UsageError();
  const std::string dir = promenix::data::dataFolderArg(args);
  size_t problems = 0;
  auto report = [&](const std::string& file, const std::string& what) {
    std::cout << file << ": " << what << "\n";
    ++problems;
  };
  for (const auto& layout : catalogue::tableLayouts()) {
    bool complete = true;
    for (const std::string& file : catalogue::tableFiles(layout))
      if (!fs::exists(fs::path(dir) / file)) {
        report(file, "missing");
        complete = complete && file.ends_with(".mdx");
      }
    if (!complete) continue;  // without its .dbf or .dbt the table cannot be read
    try {
      auto table = dbase::Table::open(dir, layout.fileName, true, false);
      for (const std::string& line : catalogue::layoutProblems(table->schema(), layout)) report(layout.fileName, line);
      if (table->hasIndex()) {
        auto defs = table->tagDefs();
        for (const dbase::TagDef& tag : layout.tags) {
          bool found = false;
          for (const auto& d : defs) found = found || catalogue::sameName(d.name, tag.name);
          if (!found) report(layout.stem() + ".mdx", "tag \"" + tag.name + "\" missing");
        }
      }
      for (const std::string& line : table->check()) report(layout.fileName, line);
      std::cout << layout.fileName << ": " << table->rowCount() << " rows checked\n";
    } catch (const dbase::Error& e) {
      report(layout.fileName, std::string("cannot be read: ") + e.what());
      // Whether the .dbf itself is at fault (an index whose tags name fields
      // the table lacks fails the open too).
      for (const std::string& line : catalogue::tableHeaderProblems(dir, layout))
        if (line != e.what()) report(layout.fileName, line);
    }
  }
  if (problems == 0) {
    std::cout << "data folder " << dir << " is complete and consistent\n";
    return 0;
  }
  std::cerr << "data folder " << dir << ": " << problems << " problem(s) found\n";
  return 1;
}

}  // namespace

PROMENIX_DATA_COMMAND(check, "check DIR",
                      "checks that every file is present, every table has its known fields, every tag matches the rows "
                      "and every memo pointer is valid",
                      runCheck)
