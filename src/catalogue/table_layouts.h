// catalogue::TableLayout: the five tables of a data folder, as data.
//
// Each layout gives a table's file name, its fields in their stored order
// (the order is part of the format: grids show columns by position) and the
// tags of its production index. The layouts are what an empty data folder is
// created from and what a lost production index is rebuilt from.
//
//   records.dbf   song catalogue       (memo: records.dbt)
//   records2.dbf  modules              (memo: records2.dbt)
//   records3.dbf  calls                (no memo file)
//   records4.dbf  gimmicks, same layout as the modules (memo: records4.dbt)
//   records5.dbf  play log             (no memo file)
//
// Widths: NAME holds 31 characters and more, LFD_NR and NR hold five digits,
// DAUER, BEGINN and ENDE hold a "hh:mm:ss" text.
#pragma once

#include <string>
#include <string_view>
#include <vector>

#include "dbase/production_index.h"
#include "dbase/schema.h"

namespace catalogue {

struct TableLayout {
  std::string fileName;  // "records.dbf"
  dbase::Schema schema;  // offsets and record length filled in
  std::vector<dbase::TagDef> tags;

  // "records" for "records.dbf".
  std::string stem() const;
};

// The five tables, in the order records.dbf, records2.dbf ... records5.dbf.
const std::vector<TableLayout>& tableLayouts();

// The layout of the table with file name `fileName` (ignoring case, with or
// without the ".dbf" extension, without a folder), or nullptr.
const TableLayout* findLayout(std::string_view fileName);

// The known tag definitions of the table `fileName` (as findLayout), empty
// for a table that is not one of the five.
std::vector<dbase::TagDef> knownTags(std::string_view fileName);

// True when two field, tag or file names are equal ignoring the case of
// ASCII letters (the way dBase matches names).
bool sameName(std::string_view a, std::string_view b);

// Builds a schema from fields given by name, type, length and decimals:
// computes each field's offset and the record length.
dbase::Schema makeSchema(std::vector<dbase::Field> fields, uint8_t languageDriver = 0x58);

}  // namespace catalogue
