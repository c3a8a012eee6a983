// promenix-data init DIR: a new data folder with the five tables, empty.
#include <iostream>

#include "catalogue/data_folder.h"
#include "command_registry.h"

namespace {

int runInit(const promenix::data::Args& args) {
  if (args.positional.size() != 1) throw promenix::data::UsageError();
  catalogue::createDataFolder(args.positional[0]);
  std::cout << "created the five empty tables in " << args.positional[0] << "\n";
  return 0;
}

}  // namespace

PROMENIX_DATA_COMMAND(init, "init DIR", "creates DIR with the five tables, empty (never overwrites a file)",
                      runInit)
