/*
 * Tests the fixed table layouts of the catalogue against written-out expectations. The checks
 * cover the five files in their order with their field and tag names, tag expressions that end in
 * a field of the same schema, each tag's direction, field types and widths that must hold the
 * values the program writes, lookup by file name ignoring case and the .dbf extension, and
 * makeSchema's offsets. Offsets start at 1 and grow by each field's length, so a record is one
 * byte longer than its fields.
 */
#include "catalogue/table_layouts.h"

#include <gtest/gtest.h>

namespace {

struct Expected {
  const char* file;
  std::vector<std::string> fields;  // in stored order
  std::vector<std::string> tags;
};

std::vector<std::string> names(const std::vector<dbase::Field>& fields) {
  std::vector<std::string> out;
  for (const auto& f : fields) out.push_back(f.name);
  return out;
}

TEST(TableLayouts, FieldsInTheirOrderAndTagsByName) {
  const std::vector<std::string> textTableTags{"NAME_UP",   "NAME_DOWN", "Opener_UP",  "Opener_DO",
                                               "FIGURE_UP", "FIGURE_DO", "LEVELVONUP", "LEVELVONDO"};
  const std::vector<std::string> textTableFields{"NR",     "LEVEL", "NAME",      "OPEN_BREAK",
                                                 "FIGURE", "BIS",   "BIS_SUBNR", "MODULE"};
  const Expected expected[] = {
      {"records.dbf",
       {"LFD_NR", "TITEL", "DAUER", "LEVEL", "INTERPRETE", "BSTNR", "BEMERKUNGE", "RECORDNAME", "MODULE"},
       {"LFD_NR", "TITEL", "Dauer", "Level", "Artist"}},
      {"records2.dbf", textTableFields, textTableTags},
      {"records3.dbf", {"NR", "SUBNR", "CALL", "LEVEL"},
       {"Call", "CALL_UP", "CALL-UP", "CALL-DOWN", "LEVEL_UP", "LEVEL_DOWN"}},
      {"records4.dbf", textTableFields, textTableTags},
      {"records5.dbf", {"RECORDNAME", "INTERPRETE", "BSTNR", "DATUM", "ENDE", "BEGINN", "DAUER"},
       {"RECORDNAME", "TITEL", "INTERPRETE", "BSTNR", "DATBEG", "DAUER"}},
  };
  const auto& layouts = catalogue::tableLayouts();
  // ASSERT, so the loop below never indexes past the end of expected.
  ASSERT_EQ(layouts.size(), std::size(expected));
  for (size_t i = 0; i < layouts.size(); ++i) {
    SCOPED_TRACE(expected[i].file);
    EXPECT_EQ(layouts[i].fileName, expected[i].file);
    EXPECT_EQ(names(layouts[i].schema.fields), expected[i].fields);
    std::vector<std::string> tags;
    for (const auto& t : layouts[i].tags) {
      tags.push_back(t.name);
      EXPECT_LE(t.name.size(), 10u);
      // Takes the text after the last '+', for example BEGINN from DTOS(DATUM)+BEGINN. With no
      // '+', rfind gives npos, npos + 1 wraps to 0, and the whole expression is used, for example
      // NAME.
      EXPECT_GE(layouts[i].schema.fieldIndex(t.expression.substr(t.expression.rfind('+') + 1)), 0) << t.expression;
    }
    EXPECT_EQ(tags, expected[i].tags);
  }
}

TEST(TableLayouts, TagsOrderByTheirFieldsInTheirDirection) {
  struct Case {
    const char* file;
    const char* tag;
    const char* expression;
    bool descending;
  };
  const Case cases[] = {
      {"records.dbf", "Artist", "INTERPRETE", false},  {"records5.dbf", "TITEL", "RECORDNAME", false},
      {"records5.dbf", "DATBEG", "DTOS(DATUM)+BEGINN", false}, {"records2.dbf", "NAME_DOWN", "NAME", true},
      {"records4.dbf", "LEVELVONDO", "LEVEL", true},  {"records3.dbf", "CALL-DOWN", "CALL", true},
      {"records3.dbf", "CALL_UP", "CALL", false},     {"records3.dbf", "Call", "NR", false},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(std::string(c.file) + " " + c.tag);
    bool found = false;
    // knownTags looks the file up by name. found must end up true, so a missing tag fails the
    // case.
    for (const auto& t : catalogue::knownTags(c.file))
      if (t.name == c.tag) {
        found = true;
        EXPECT_EQ(t.expression, c.expression);
        EXPECT_EQ(t.descending, c.descending);
      }
    EXPECT_TRUE(found);
  }
}

TEST(TableLayouts, WidthsHoldWhatTheProgramStores) {
  // Assumes the layout and the field exist; every call below names ones that do.
  auto field = [](const char* file, const char* name) {
    const auto& s = catalogue::findLayout(file)->schema;
    return s.fields[s.fieldIndex(name)];
  };
  // The quoted name is 31 characters long.
  EXPECT_GE(field("records2.dbf", "NAME").length, 31);  // "_Gimmicks are not available.rtf"
  EXPECT_GE(field("records4.dbf", "NAME").length, 31);
  EXPECT_EQ(field("records.dbf", "LFD_NR").type, 'N');
  EXPECT_GE(field("records.dbf", "LFD_NR").length, 4);
  EXPECT_EQ(field("records.dbf", "LFD_NR").decimals, 0);
  // HH:MM:SS takes exactly 8 characters.
  EXPECT_EQ(field("records.dbf", "DAUER").length, 8);  // "00:03:25"
  EXPECT_EQ(field("records5.dbf", "DATUM").type, 'D');
  EXPECT_EQ(field("records.dbf", "MODULE").type, 'M');
  // Neither table has a memo field, so neither needs a memo file.
  EXPECT_FALSE(catalogue::findLayout("records3.dbf")->schema.hasMemo());
  EXPECT_FALSE(catalogue::findLayout("records5.dbf")->schema.hasMemo());
}

TEST(TableLayouts, FoundByFileNameIgnoringCaseAndExtension) {
  // Index 1 is records2 and index 4 is records5. The pointer must be into tableLayouts itself, not
  // to a copy.
  EXPECT_EQ(catalogue::findLayout("RECORDS2.DBF"), &catalogue::tableLayouts()[1]);
  EXPECT_EQ(catalogue::findLayout("records5"), &catalogue::tableLayouts()[4]);
  EXPECT_EQ(catalogue::findLayout("records6.dbf"), nullptr);
  // .dbt is not .dbf, so the memo file of records finds no layout.
  EXPECT_EQ(catalogue::findLayout("records.dbt"), nullptr);
  EXPECT_TRUE(catalogue::knownTags("other.dbf").empty());
  EXPECT_EQ(catalogue::knownTags("Records.dbf").size(), 5u);
}

TEST(TableLayouts, SchemaOffsetsFollowTheFields) {
  // Offsets start after byte 0, the deletion flag. A (length 10) is at 1, B at 1+10=11, M at
  // 11+5=16, and the record length is 16+10=26.
  dbase::Schema s = catalogue::makeSchema({{"A", 'C', 10}, {"B", 'N', 5}, {"M", 'M', 10}});
  EXPECT_EQ(s.fields[0].offset, 1u);
  EXPECT_EQ(s.fields[1].offset, 11u);
  EXPECT_EQ(s.fields[2].offset, 16u);
  EXPECT_EQ(s.recordLength, 26);
  for (const auto& layout : catalogue::tableLayouts()) {
    // Starts at 1 for the deletion flag.
    uint32_t sum = 1;
    for (const auto& f : layout.schema.fields) sum += f.length;
    EXPECT_EQ(layout.schema.recordLength, sum) << layout.fileName;
  }
}

}  // namespace
