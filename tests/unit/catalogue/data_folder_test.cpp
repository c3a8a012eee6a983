/*
 * Checks that createDataFolder writes each catalogue table as an empty dBASE file set whose fields
 * and tags match tableLayouts, that it refuses to write when any of its files already exists, and
 * that the created tags order rows as the expected lists below. Each test uses its own folder
 * under the system temp directory, named after the process id and cleared by freshDir first. Rows
 * are written through dbase::Table with append, a setter per field and post.
 */
#include "catalogue/data_folder.h"

#include <gtest/gtest.h>

#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <unistd.h>

#include "dbase/table.h"

namespace {

namespace fs = std::filesystem;

// Clears leftovers of an earlier run but does not create the folder; createDataFolder or the test
// must.
fs::path freshDir(const std::string& name) {
  fs::path dir = fs::temp_directory_path() / ("promenix-catalogue-" + std::to_string(::getpid())) / name;
  fs::remove_all(dir);
  return dir;
}

TEST(DataFolder, HoldsEveryTableEmptyWithItsFieldsAndTags) {
  // None of these three levels exists, so createDataFolder must create missing parents.
  fs::path dir = freshDir("new") / "nested" / "data";
  catalogue::createDataFolder(dir.string());
  for (const std::string& file : catalogue::dataFolderFiles()) EXPECT_TRUE(fs::exists(dir / file)) << file;
  EXPECT_EQ(catalogue::dataFolderFiles().size(), 13u);  // 5 .dbf, 5 .mdx, 3 .dbt
  for (const auto& layout : catalogue::tableLayouts()) {
    SCOPED_TRACE(layout.fileName);
    auto t = dbase::Table::open(dir.string(), layout.fileName, true, false);
    EXPECT_TRUE(t->isEmpty());
    ASSERT_EQ(t->schema().fields.size(), layout.schema.fields.size());
    for (size_t i = 0; i < layout.schema.fields.size(); ++i) {
      EXPECT_EQ(t->schema().fields[i].name, layout.schema.fields[i].name);
      EXPECT_EQ(t->schema().fields[i].type, layout.schema.fields[i].type);
      EXPECT_EQ(t->schema().fields[i].length, layout.schema.fields[i].length);
    }
    for (const auto& tag : layout.tags) {
      t->selectTag(tag.name);
      // A non-empty current tag after selectTag shows the tag exists in the index file.
      EXPECT_FALSE(t->currentTag().empty()) << tag.name;
    }
  }
}

TEST(DataFolder, NeverOverwritesATable) {
  fs::path dir = freshDir("existing");
  catalogue::createDataFolder(dir.string());
  {
    auto t = dbase::Table::open(dir.string(), "records.dbf", false, false);
    t->append();
    t->setInteger("LFD_NR", 7);
    t->post();
  }
  // The existing tables make the second call throw, and the row written above survives.
  EXPECT_THROW(catalogue::createDataFolder(dir.string()), dbase::Error);
  EXPECT_EQ(dbase::Table::open(dir.string(), "records.dbf", true, false)->rowCount(), 1u);

  // One stray file is enough to refuse, and then nothing is written.
  fs::path other = freshDir("stray");
  fs::create_directories(other);
  { std::ofstream(other / "records5.mdx") << "x"; }
  try {
    catalogue::createDataFolder(other.string());
    FAIL() << "created over an existing file";
  } catch (const dbase::Error& e) {
    EXPECT_NE(std::string(e.what()).find("records5.mdx"), std::string::npos) << e.what();
  }
  EXPECT_FALSE(fs::exists(other / "records.dbf"));
}

TEST(DataFolder, TagsOrderAsTheWindowsExpect) {
  fs::path dir = freshDir("order");
  catalogue::createDataFolder(dir.string());
  {
    auto log = dbase::Table::open(dir.string(), "records5.dbf", false, false);
    struct Row {
      dbase::Date date;
      const char* begin;
      const char* name;
    };
    // Inserted out of order: dates in two years, two times one second apart on one day, and names
    // differing only in case.
    for (const Row& r : {Row{{2026, 12, 12}, "21:00:00", "b"}, Row{{2025, 1, 31}, "23:00:00", "c"},
                         Row{{2026, 12, 12}, "20:59:59", "A"}, Row{{2026, 1, 2}, "08:00:00", "a"}}) {
      log->append();
      log->setDate("DATUM", r.date);
      log->setText("BEGINN", r.begin);
      log->setText("RECORDNAME", r.name);
      log->post();
    }
    auto modules = dbase::Table::open(dir.string(), "records2.dbf", false, false);
    for (const char* name : {"Beta", "alpha", "Gamma"}) {
      modules->append();
      modules->setText("NAME", name);
      modules->post();
    }
  }
  struct Case {
    const char* file;
    const char* tag;
    const char* field;
    std::vector<std::string> expected;
  };
  // Plain byte order would put "A" before "a", and "Beta" and "Gamma" before "alpha"; the tags
  // instead follow the lists below, and DATBEG sorts by date and then by begin time.
  const Case cases[] = {
      {"records5.dbf", "DATBEG", "BEGINN", {"23:00:00", "08:00:00", "20:59:59", "21:00:00"}},
      {"records5.dbf", "titel", "RECORDNAME", {"a", "A", "b", "c"}},
      {"records2.dbf", "NAME_DOWN", "NAME", {"Gamma", "Beta", "alpha"}},
      {"records2.dbf", "name_up", "Name", {"alpha", "Beta", "Gamma"}},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(std::string(c.file) + " " + c.tag);
    auto t = dbase::Table::open(dir.string(), c.file, true, false);
    t->selectTag(c.tag);
    std::vector<std::string> got;
    // Walks the rows in the order of the selected tag until eof.
    for (t->first(); !t->eof(); t->next()) got.push_back(t->text(c.field));
    EXPECT_EQ(got, c.expected);
  }
}

}  // namespace
