/*
 * Runs catalogue::Reorganisation over a generated data folder and checks the whole flow. Each
 * table is packed and then has its tags rebuilt, in the order tableLayouts gives, and each step is
 * reported to a callback. Folder builds the data, then deletes record 1 of every table, so
 * firstRecord shows whether a table was packed: a packed table starts at 1, an unpacked one at 2.
 * A run that cannot take a table must stop there: it names that table through failedTable and
 * failure, tables before it stay packed, and tables after it are never touched.
 */
#include "catalogue/reorganisation.h"

#include <gtest/gtest.h>
#include <unistd.h>

#include <filesystem>
#include <fstream>
#include <functional>

#include "catalogue/song_generator.h"
#include "catalogue/table_layouts.h"
#include "dbase/table.h"

namespace {

namespace fs = std::filesystem;
using catalogue::Reorganisation;

// A data folder with six songs and three rows in each other table; the first
// row of every table is deleted, so a packed table's stored order starts
// with record 1 again and an unpacked one with record 2.
struct Folder {
  // One folder per process. The constructor wipes it, so each Folder built one after another
  // starts empty.
  fs::path root = fs::temp_directory_path() / ("promenix-reorg-" + std::to_string(::getpid()));
  std::string data = (root / "data").string();

  Folder() {
    fs::remove_all(root);
    // Six songs plus music files; the rows for the other tables are added below.
    catalogue::generateSongs(data, 6, (root / "music").string());
    for (const char* file : {"records2.dbf", "records4.dbf"}) {
      // The last two arguments open the table writable and exclusive.
      auto t = dbase::Table::open(data, file, false, true);
      for (int n = 1; n <= 3; ++n) {
        t->append();
        t->setInteger("NR", n);
        t->setText("NAME", "Module " + std::to_string(n));
        t->setMemo("MODULE", "{\\rtf1 text " + std::to_string(n) + "}");
        // post writes the appended row; without it the row would not reach the file.
        t->post();
      }
    }
    for (const char* file : {"records3.dbf", "records5.dbf"}) {
      auto t = dbase::Table::open(data, file, false, true);
      for (int n = 1; n <= 3; ++n) {
        t->append();
        // records3 takes its text in CALL, records5 in RECORDNAME.
        t->setText(file == std::string("records3.dbf") ? "CALL" : "RECORDNAME", "Row " + std::to_string(n));
        t->post();
      }
    }
    for (const auto& layout : catalogue::tableLayouts()) {
      auto t = dbase::Table::open(data, layout.fileName, false, true);
      // With no tag selected, first is record 1, and remove marks it deleted in every table.
      t->first();
      t->remove();
    }
  }
  // Removes the whole folder, music included, when the fixture goes out of scope.
  ~Folder() { fs::remove_all(root); }

  // Record number of the first row in stored order.
  uint32_t firstRecord(const std::string& file) const {
    // No tag is selected, so position 0 is the first visible row in stored order. Deleted rows are
    // not visible.
    auto t = dbase::Table::open(data, file, true, false);
    return t->recnoAt(0);
  }
};

TEST(Reorganisation, PacksEveryTableRebuildsLostIndexAndDeletesLeftoverCopies) {
  Folder f;
  // A lost index, which the run must rebuild.
  fs::remove(fs::path(f.data) / "records4.mdx");
  // Copies named with _1 before the extension, as an interrupted pack leaves them. The run must
  // delete all of them.
  const char* leftovers[] = {"records_1.dbf", "records_1.dbt", "records2_1.mdx", "records3_1.dbf", "records5_1.mdx"};
  for (const char* copy : leftovers) std::ofstream(fs::path(f.data) / copy) << "left by an interrupted pack";

  std::vector<std::string> steps;
  Reorganisation reorganisation(f.data);
  // index counts from 0 and is printed from 1, so the five tables show as 1/5 to 5/5.
  ASSERT_TRUE(reorganisation.run([&](const Reorganisation::Step& s) {
    steps.push_back(s.fileName + (s.phase == Reorganisation::Phase::Pack ? " pack " : " tags ") +
                    std::to_string(s.index + 1) + "/" + std::to_string(s.count));
  })) << reorganisation.failure();
  EXPECT_EQ(reorganisation.failure(), "");
  // For each table, its pack comes before its tags, and each table is finished before the next
  // starts.
  EXPECT_EQ(steps, (std::vector<std::string>{"records.dbf pack 1/5", "records.dbf tags 1/5", "records2.dbf pack 2/5",
                                             "records2.dbf tags 2/5", "records3.dbf pack 3/5", "records3.dbf tags 3/5",
                                             "records4.dbf pack 4/5", "records4.dbf tags 4/5", "records5.dbf pack 5/5",
                                             "records5.dbf tags 5/5"}));

  for (const auto& layout : catalogue::tableLayouts()) {
    SCOPED_TRACE(layout.fileName);
    EXPECT_EQ(f.firstRecord(layout.fileName), 1u);  // the deleted row is gone from the file
    auto t = dbase::Table::open(f.data, layout.fileName, true, false);
    // check returns a list of problems; empty means none were found.
    EXPECT_EQ(t->check(), std::vector<std::string>{});
    for (const auto& tag : layout.tags) {
      t->selectTag(tag.name);
      // An unknown tag leaves currentTag empty, so a non-empty name proves that layout tag exists.
      EXPECT_FALSE(t->currentTag().empty()) << tag.name;
    }
  }
  for (const char* copy : leftovers) EXPECT_FALSE(fs::exists(fs::path(f.data) / copy)) << copy;

  // The content of the rows that stay is unchanged.
  auto songs = dbase::Table::open(f.data, "records.dbf", true, false);
  songs->selectTag("LFD_NR");
  ASSERT_EQ(songs->rowCount(), 5u);
  songs->first();
  // Song 1 was deleted, so song 2 now comes first.
  EXPECT_EQ(songs->integer("LFD_NR"), 2);
  EXPECT_EQ(songs->text("RECORDNAME"), catalogue::generatedRecordName(2));
  // Packing moved the memos too; this is the text generateSongs wrote.
  EXPECT_EQ(songs->memo("MODULE"), "Lyrics not available\r");
  auto gimmicks = dbase::Table::open(f.data, "records4.dbf", true, false);
  // NAME_DOWN sorts descending, so Module 3 comes first.
  gimmicks->selectTag("NAME_DOWN");
  gimmicks->first();
  EXPECT_EQ(gimmicks->text("NAME"), "Module 3");
  EXPECT_EQ(gimmicks->memo("MODULE"), "{\\rtf1 text 3}");
}

TEST(Reorganisation, StopsAtATableItCannotHaveAndNamesIt) {
  struct Case {
    const char* name;
    // shared_ptr<void> can hold a Table or nothing, so one type serves both cases.
    std::function<std::shared_ptr<void>(const Folder&)> spoil;  // keeps what it returns until the run ends
  } cases[] = {
      {"held by another cursor",
       [](const Folder& f) { return std::shared_ptr<void>(dbase::Table::open(f.data, "records3.dbf", true, false)); }},
      {"damaged table file",
       [](const Folder& f) {
         std::fstream dbf(fs::path(f.data) / "records3.dbf", std::ios::in | std::ios::out | std::ios::binary);
         dbf.seekp(8);
         // Bytes 8 to 11 are the header and record lengths, so these four bytes set both.
         dbf.write("\xff\xff\xff\xff", 4);  // header and record lengths that fit no file
         return std::shared_ptr<void>();
       }},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    Folder f;
    // held keeps the cursor alive for the run.
    auto held = c.spoil(f);
    Reorganisation reorganisation(f.data);
    EXPECT_FALSE(reorganisation.run());
    EXPECT_EQ(reorganisation.failedTable(), "records3.dbf");
    EXPECT_NE(reorganisation.failure().find("records3.dbf"), std::string::npos) << reorganisation.failure();
    held.reset();
    // records2 comes before records3 and was packed. records4 comes after it and still starts at
    // record 2, so the run stopped rather than skipping the bad table.
    EXPECT_EQ(f.firstRecord("records2.dbf"), 1u);  // done before the failure
    EXPECT_EQ(f.firstRecord("records4.dbf"), 2u);  // never reached
  }
}

}  // namespace
