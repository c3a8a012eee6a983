// Pending writes and the dirty mark: a crash before a flush never leaves a
// stale index that a later open trusts.
#include <gtest/gtest.h>
#include <sys/wait.h>
#include <unistd.h>

#include <filesystem>
#include <fstream>
#include <iterator>

#include "dbase/fault_hook.h"
#include "dbase/production_index.h"
#include "index_fixture.h"

namespace dbase {
namespace {

namespace fs = std::filesystem;
using testing::IndexFixture;

uint8_t markByte(const fs::path& p) {
  std::ifstream in(p, std::ios::binary);
  in.seekg(47);
  return uint8_t(in.get());
}

class MdxDirtyMark : public ::testing::Test, public IndexFixture {
 protected:
  fs::path dir = testing::freshDir(::testing::UnitTest::GetInstance()->current_test_info()->name());
  std::string mdx = (dir / "t.mdx").string();

  void SetUp() override {
    for (int i = 0; i < 600; ++i) appendRandom();
    ProductionIndex::create(mdx, table.schema(), tagDefs(), table)->flush();
  }

  // `changes` random posts (appends, edits, deletes) to the table, given to
  // `idx` when it is not null.
  void post(ProductionIndex* idx, int changes) {
    for (int i = 0; i < changes; ++i) {
      uint32_t r = 1 + rng() % table.recordCount();
      if (i % 3 == 0) {
        r = appendRandom();
        if (idx) idx->insert(r, table.record(r));
      } else if (i % 7 == 1 && !table.deleted(r)) {
        table.setDeleted(r, true);
        if (idx) idx->remove(r, table.record(r));
      } else if (!table.deleted(r)) {
        std::vector<uint8_t> old = table.raw(r);
        changeRandom(r);
        if (idx) idx->update(r, old.data(), table.record(r));
      }
    }
  }

  // The same posts in a child process that dies without flushing or closing
  // the index (a crash); the parent's table gets the same records.
  void postAndCrash(int changes) {
    std::mt19937 saved = rng;
    pid_t pid = fork();
    ASSERT_GE(pid, 0);
    if (pid == 0) {
      auto idx = ProductionIndex::open(mdx, table.schema(), table, true);
      post(idx.get(), changes);
      _exit(0);
    }
    int status = 0;
    ASSERT_EQ(waitpid(pid, &status, 0), pid);
    ASSERT_TRUE(WIFEXITED(status));
    rng = saved;
    post(nullptr, changes);
  }

  // A clean file that opens as trusted and matches the table.
  void expectCleanFile() {
    EXPECT_EQ(markByte(mdx), 0);
    auto idx = ProductionIndex::open(mdx, table.schema(), table, false);
    EXPECT_FALSE(idx->wasLeftDirty());
    expectReferenceOrders(*idx);
    for (const std::string& line : idx->check(table)) ADD_FAILURE() << line;
  }
};

TEST_F(MdxDirtyMark, AChangeSetsTheMarkAndAFlushClearsIt) {
  auto idx = ProductionIndex::open(mdx, table.schema(), table, true);
  EXPECT_FALSE(idx->wasLeftDirty());
  EXPECT_EQ(markByte(mdx), 0);
  post(idx.get(), 10);
  EXPECT_EQ(markByte(mdx), 1);
  idx->flush();
  EXPECT_EQ(markByte(mdx), 0);
  // Closing flushes too.
  post(idx.get(), 10);
  EXPECT_EQ(markByte(mdx), 1);
  idx.reset();
  expectCleanFile();
}

// prepareChange() marks the file before the record is written; the flush
// clears it even when the change turned out to touch no page.
TEST_F(MdxDirtyMark, PrepareChangeMarksBeforeTheRecordIsWritten) {
  auto idx = ProductionIndex::open(mdx, table.schema(), table, true);
  idx->prepareChange();
  EXPECT_EQ(markByte(mdx), 1);
  idx->flush();
  EXPECT_EQ(markByte(mdx), 0);
  auto reader = ProductionIndex::open(mdx, table.schema(), table, false);
  reader->prepareChange();  // a read-only index writes nothing
  EXPECT_EQ(markByte(mdx), 0);
}

// A few posts and many, in a table with deleted rows.
TEST_F(MdxDirtyMark, ACrashBeforeTheFlushIsReportedAndRepaired) {
  for (int changes : {5, 4000}) {
    SCOPED_TRACE(changes);
    postAndCrash(changes);
    EXPECT_EQ(markByte(mdx), 1);
    {
      // A reader sees the records' order, and leaves the file alone.
      auto reader = ProductionIndex::open(mdx, table.schema(), table, false);
      EXPECT_TRUE(reader->wasLeftDirty());
      expectReferenceOrders(*reader);
    }
    EXPECT_EQ(markByte(mdx), 1);
    auto idx = ProductionIndex::open(mdx, table.schema(), table, true);
    EXPECT_TRUE(idx->wasLeftDirty());
    expectReferenceOrders(*idx);
    // The first change writes the file from the records.
    post(idx.get(), 3);
    expectReferenceOrders(*idx);
    idx.reset();
    expectCleanFile();
  }
}

TEST_F(MdxDirtyMark, RebuildRepairsALeftDirtyFile) {
  postAndCrash(50);
  auto idx = ProductionIndex::open(mdx, table.schema(), table, true);
  ASSERT_TRUE(idx->wasLeftDirty());
  idx->rebuild(table);
  idx->flush();
  expectCleanFile();
}

// The first change after a shared open of a dirty file rewrites it in place.
// A kill part-way (file grown, image written, or cut short by an earlier
// version that shortened the file first) leaves a file whose dirty mark
// makes the next open rebuild it, even when the header counts more pages
// than the file holds.
TEST_F(MdxDirtyMark, ARewriteKilledPartWayLeavesAFileTheNextOpenRebuilds) {
  for (const char* step : {"mdx:rewrite-begin", "mdx:rewrite-written", "cut short"}) {
    SCOPED_TRACE(step);
    postAndCrash(50);
    ASSERT_EQ(markByte(mdx), 1);
    if (std::string(step) == "cut short") {
      fs::resize_file(mdx, fs::file_size(mdx) / 2);
    } else {
      pid_t pid = fork();
      ASSERT_GE(pid, 0);
      if (pid == 0) {
        setFaultHook([&](std::string_view at) {
          if (at == step) _exit(42);
        });
        auto idx = ProductionIndex::open(mdx, table.schema(), table, true);
        uint32_t r = appendRandom();
        idx->insert(r, table.record(r));  // takes over the stale file: the rewrite
        _exit(0);
      }
      int status = 0;
      ASSERT_EQ(waitpid(pid, &status, 0), pid);
      ASSERT_EQ(WEXITSTATUS(status), 42);
      appendRandom();  // the row the child appended, in the parent's table too
    }
    EXPECT_EQ(markByte(mdx), 1);
    auto idx = ProductionIndex::open(mdx, table.schema(), table, true);
    EXPECT_TRUE(idx->wasLeftDirty());
    expectReferenceOrders(*idx);
    idx->rebuild(table);
    idx->flush();
    idx.reset();
    expectCleanFile();
  }
}

}  // namespace
}  // namespace dbase
