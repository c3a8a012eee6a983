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

// Compares a table's fields with its known layout: the same fields in the
// same order, each with the layout's name (ignoring case), type, length and
// decimals. One line per difference ("field 9 is named \"MODUL\", the
// program expects \"MODULE\""); empty when they agree. A field name damaged
// into another valid name passes the engine's own checks; this finds it.
std::vector<std::string> layoutProblems(const dbase::Schema& schema, const TableLayout& layout);

// The same for the .dbf of `layout` in `folder`, read without the table
// engine's open (no lock, no memo file, no index, nothing written): the
// header must read and agree with the layout. One line per problem; use it
// to tell a damaged table from a damaged index when the open fails. (An
// interrupted pack is completed by the engine's open, not here.)
std::vector<std::string> tableHeaderProblems(const std::string& folder, const TableLayout& layout);

// Creates `folder` (with missing parents) and writes the five tables into
// it, empty, each with its memo file and production index. Refuses (throws
// dbase::Error naming the file) when any of the files exists already, so
// that no table is ever overwritten; in that case nothing is written.
void createDataFolder(const std::string& folder);

}  // namespace catalogue
