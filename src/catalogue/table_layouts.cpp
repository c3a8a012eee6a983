/*
 * Describes the five tables of a data folder as data: field lists with their types and widths, and
 * the index tags with their key expressions. The list is built once, on first use, and every
 * lookup returns references or pointers into that single list. findLayout matches a name against
 * each layout's full file name or its stem, ignoring case, and knownTags turns a miss into an
 * empty tag list. makeSchema lays the fields out one after another behind the deletion-flag byte,
 * so the order in which fields are listed here is the order they are stored in.
 */
#include "table_layouts.h"

#include <cctype>

namespace catalogue {

namespace {

// Date fields are always 8 bytes wide and memo fields 10, whatever the caller wants; the offset is
// left for makeSchema to fill in.
dbase::Field text(const char* name, uint8_t length) { return {name, 'C', length, 0, 0}; }
dbase::Field number(const char* name, uint8_t digits) { return {name, 'N', digits, 0, 0}; }
dbase::Field date(const char* name) { return {name, 'D', 8, 0, 0}; }
dbase::Field memo(const char* name) { return {name, 'M', 10, 0, 0}; }

// up and down differ only in the TagDef's last flag: false for up, true for down.
dbase::TagDef up(const char* tag, const char* expression) { return {tag, expression, false}; }
dbase::TagDef down(const char* tag, const char* expression) { return {tag, expression, true}; }

// Modules (records2) and gimmicks (records4) share one layout.
TableLayout textTable(const char* fileName) {
  // Record length is 1 + 5 + 10 + 40 + 20 + 20 + 6 + 6 + 10 = 118 bytes.
  return {fileName,
          makeSchema({number("NR", 5), text("LEVEL", 10), text("NAME", 40), text("OPEN_BREAK", 20),
                      text("FIGURE", 20), text("BIS", 6), text("BIS_SUBNR", 6), memo("MODULE")}),
          {up("NAME_UP", "NAME"), down("NAME_DOWN", "NAME"), up("Opener_UP", "OPEN_BREAK"),
           down("Opener_DO", "OPEN_BREAK"), up("FIGURE_UP", "FIGURE"), down("FIGURE_DO", "FIGURE"),
           up("LEVELVONUP", "LEVEL"), down("LEVELVONDO", "LEVEL")}};
}

std::vector<TableLayout> buildLayouts() {
  std::vector<TableLayout> all;
  // Record length is 1 + 5 + 60 + 8 + 10 + 40 + 15 + 40 + 60 + 10 = 249 bytes; every tag of this
  // table is ascending.
  all.push_back({"records.dbf",
                 makeSchema({number("LFD_NR", 5), text("TITEL", 60), text("DAUER", 8), text("LEVEL", 10),
                             text("INTERPRETE", 40), text("BSTNR", 15), text("BEMERKUNGE", 40),
                             text("RECORDNAME", 60), memo("MODULE")}),
                 {up("LFD_NR", "LFD_NR"), up("TITEL", "TITEL"), up("Dauer", "DAUER"), up("Level", "LEVEL"),
                  up("Artist", "INTERPRETE")}});
  all.push_back(textTable("records2.dbf"));
  // The calls' default order ("Call") is the order of the call list: by number.
  all.push_back({"records3.dbf",
                 makeSchema({number("NR", 5), text("SUBNR", 6), text("CALL", 40), text("LEVEL", 10)}),
                 {up("Call", "NR"), up("CALL_UP", "CALL"), up("CALL-UP", "CALL"), down("CALL-DOWN", "CALL"),
                  up("LEVEL_UP", "LEVEL"), down("LEVEL_DOWN", "LEVEL")}});
  all.push_back(textTable("records4.dbf"));
  // The DATBEG key puts the date, as text, in front of BEGINN, so entries sort by date and then by
  // start time within a day.
  all.push_back({"records5.dbf",
                 makeSchema({text("RECORDNAME", 60), text("INTERPRETE", 40), text("BSTNR", 15), date("DATUM"),
                             text("ENDE", 8), text("BEGINN", 8), text("DAUER", 8)}),
                 {up("RECORDNAME", "RECORDNAME"), up("TITEL", "RECORDNAME"), up("INTERPRETE", "INTERPRETE"),
                  up("BSTNR", "BSTNR"), up("DATBEG", "DTOS(DATUM)+BEGINN"), up("DAUER", "DAUER")}});
  return all;
}

}  // namespace

// Unequal lengths fail at once. Each char is cast to unsigned char before tolower, because passing
// tolower a negative char is undefined. Example: "RECORDS.DBF" and "records.dbf" match.
bool sameName(std::string_view a, std::string_view b) {
  if (a.size() != b.size()) return false;
  for (size_t i = 0; i < a.size(); ++i)
    if (std::tolower(static_cast<unsigned char>(a[i])) != std::tolower(static_cast<unsigned char>(b[i])))
      return false;
  return true;
}

// Without a dot, find returns npos and substr keeps the whole name.
std::string TableLayout::stem() const { return fileName.substr(0, fileName.find('.')); }

dbase::Schema makeSchema(std::vector<dbase::Field> fields, uint8_t languageDriver) {
  dbase::Schema schema;
  schema.languageDriver = languageDriver;
  // Example for records3.dbf: NR sits at 1, SUBNR at 6, CALL at 12 and LEVEL at 52, giving a
  // record length of 62.
  uint32_t offset = 1;  // byte 0 is the deletion flag
  for (dbase::Field& f : fields) {
    f.offset = offset;
    offset += f.length;
  }
  schema.fields = std::move(fields);
  schema.recordLength = static_cast<uint16_t>(offset);
  return schema;
}

const std::vector<TableLayout>& tableLayouts() {
  // A function-local static is initialised exactly once, even when several threads call at the
  // same time. It lives until the program ends, so pointers from findLayout stay valid.
  static const std::vector<TableLayout> all = buildLayouts();
  return all;
}

// The first layout that matches wins. A name that still has a folder in front, such as
// "data/records.dbf", matches no layout.
const TableLayout* findLayout(std::string_view fileName) {
  for (const TableLayout& layout : tableLayouts())
    if (sameName(fileName, layout.fileName) || sameName(fileName, layout.stem()))
      return &layout;
  return nullptr;
}

std::vector<dbase::TagDef> knownTags(std::string_view fileName) {
  const TableLayout* layout = findLayout(fileName);
  return layout ? layout->tags : std::vector<dbase::TagDef>{};
}

}  // namespace catalogue
