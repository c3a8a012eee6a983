// catalogue: the files of a data folder and the creation of an empty one.
#pragma once

#include <string>
#include <vector>

#include "table_layouts.h"

namespace catalogue {

// The files of one table: the .dbf, the .dbt when it has memo fields, and
// the .mdx ("records.dbf", "records.dbt", "records.mdx").
std::vector<std::string> tableFiles(const TableLayout& layout);

// Every file a complete data folder holds, table by table.
std::vector<std::string> dataFolderFiles();

// Creates `folder` (with missing parents) and writes the five tables into
// it, empty, each with its memo file and production index. Refuses (throws
// dbase::Error naming the file) when any of the files exists already, so
// that no table is ever overwritten; in that case nothing is written.
void createDataFolder(const std::string& folder);

}  // namespace catalogue
