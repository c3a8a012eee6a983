// Pack: memos of live rows survive, deleted rows and their texts go, and a
// crash at any step (a child process killed there) leaves a whole table.
// Locks across processes.
#include <gtest/gtest.h>
#include <fcntl.h>
#include <sys/file.h>
#include <sys/wait.h>
#include <unistd.h>

#include "dbase/fault_hook.h"
#include "table_test_util.h"

using namespace dbtest;
using dbase::Error;
using dbase::Table;

namespace {

const std::vector<Song> kSongs = {
    {1, "one", "one", "memo of one"},
    {2, "two", "two", std::string(2000, 'T')},  // deleted
    {3, "three", "three", ""},                 // no memo after a deleted memo
    {4, "four", "four", "memo of four"},
    {5, "five", "five", ""},  // deleted
    {6, "six", "six", std::string(700, 'S')},
};

void deleteTwoAndFive(const TempDir& dir) {
  auto t = Table::open(dir.path(), "songs.dbf", false, false);
  t->goToRecord(2);
  t->remove();
  t->goToRecord(5);
  t->remove();
}

// Live rows by LFD_NR order: number -> memo.
std::vector<std::pair<std::string, std::string>> liveRows(Table& t) {
  std::vector<std::pair<std::string, std::string>> rows;
  t.selectTag("LFD_NR");
  for (t.first(); !t.eof(); t.next()) rows.emplace_back(t.text("LFD_NR"), t.memo("MODULE"));
  return rows;
}

const std::vector<std::pair<std::string, std::string>> kLive = {
    {"1", "memo of one"}, {"3", ""}, {"4", "memo of four"}, {"6", std::string(700, 'S')}};

// An fcntl write lock on `len` bytes of `fd` from `at`, not waiting.
bool lockBytes(int fd, off_t at, off_t len) {
  struct flock fl {};
  fl.l_type = F_WRLCK;
  fl.l_whence = SEEK_SET;
  fl.l_start = at;
  fl.l_len = len;
  return ::fcntl(fd, F_SETLK, &fl) == 0;
}

bool copiesLeft(const TempDir& dir) {
  for (const char* n : {"songs_1.dbf", "songs_1.dbt", "songs_1.mdx", "songs_1.ok"})
    if (fs::exists(dir.file(n))) return true;
  return false;
}

// Runs `body` in a child process; returns its exit code.
template <class F>
int inChild(F body) {
  pid_t pid = ::fork();
  if (pid == 0) {
    int rc = 0;
    try {
      rc = body();
    } catch (...) {
      rc = 99;
    }
    ::_exit(rc);
  }
  int status = 0;
  ::waitpid(pid, &status, 0);
  return WIFEXITED(status) ? WEXITSTATUS(status) : -1;
}

}  // namespace

TEST(TablePack, KeepsTheMemoOfEveryLiveRowAndDropsTheRest) {
  TempDir dir;
  makeSongs(dir, kSongs);
  deleteTwoAndFive(dir);
  const auto dbtBefore = fs::file_size(dir.file("songs.dbt"));
  writeBytes(dir.file("songs_1.dbf"), "stale copy");  // a leftover of an earlier run
  {
    auto t = Table::open(dir.path(), "songs.dbf", false, true);
    t->pack();
    EXPECT_EQ(t->rowCount(), 4u);
    EXPECT_EQ(t->recno(), 1u);
    EXPECT_EQ(liveRows(*t), kLive);
  }
  EXPECT_FALSE(copiesLeft(dir));
  EXPECT_LT(fs::file_size(dir.file("songs.dbt")), dbtBefore);
  EXPECT_EQ(fs::file_size(dir.file("songs.dbf")), 32 + 4 * 32 + 1 + 4 * 76 + 1u);
  auto t = Table::open(dir.path(), "songs.dbf", true, false);
  EXPECT_EQ(liveRows(*t), kLive);
  t->selectTag("TITEL");
  EXPECT_EQ(column(*t, "TITEL"), (std::vector<std::string>{"four", "one", "six", "three"}));
  EXPECT_TRUE(t->check().empty());
}

// What a program that knows nothing of the marker finds after a kill at
// `step`: a .dbf it refuses (sealed, version byte 0), or a .dbf with the
// .dbt and .mdx of the same set, never a mix.
void expectNoMixedSet(const TempDir& dir, const std::string& step, const std::vector<std::string>& old) {
  const std::string dbf = readBytes(dir.file("songs.dbf"));
  ASSERT_GT(dbf.size(), 8u);
  if (dbf[0] == 0) {
    EXPECT_TRUE(step == "pack:rename-dbf" || step == "pack:rename-dbt" || step == "pack:rename-mdx") << "sealed";
    return;
  }
  const uint32_t records = uint8_t(dbf[4]) | uint8_t(dbf[5]) << 8;
  if (records == 6) {  // the old table: its own memo file and index
    EXPECT_EQ(readBytes(dir.file("songs.dbt")), old[0]);
    EXPECT_EQ(readBytes(dir.file("songs.mdx")), old[1]);
  } else {  // the new table: memo file and index renamed in with it
    EXPECT_EQ(records, 4u);
    EXPECT_FALSE(fs::exists(dir.file("songs_1.dbt")));
    EXPECT_FALSE(fs::exists(dir.file("songs_1.mdx")));
  }
}

TEST(TablePack, ACrashAtAnyStepLeavesTheOldOrTheNewTableWhole) {
  const char* steps[] = {"pack:copy-dbt",   "pack:copy-dbf",   "pack:copy-mdx",  "pack:marker", "pack:rename-dbf",
                         "pack:rename-dbt", "pack:rename-mdx", "pack:unsealed", "pack:done",   "pack:reload"};
  for (size_t k = 0; k < std::size(steps); ++k) {
    const char* step = steps[k];
    const bool afterMarker = k >= 3;  // from the marker on, the copy wins
    SCOPED_TRACE(step);
    TempDir dir;
    makeSongs(dir, kSongs);
    deleteTwoAndFive(dir);
    const std::vector<std::string> old = {readBytes(dir.file("songs.dbt")), readBytes(dir.file("songs.mdx"))};
    int rc = inChild([&] {
      auto t = Table::open(dir.path(), "songs.dbf", false, true);
      dbase::setFaultHook([&](std::string_view at) {
        if (at == step) ::_exit(42);  // killed here: no cleanup runs
      });
      t->pack();
      return 0;
    });
    ASSERT_EQ(rc, 42);
    expectNoMixedSet(dir, step, old);
    auto t = Table::open(dir.path(), "songs.dbf", false, false);
    EXPECT_EQ(liveRows(*t), kLive);
    EXPECT_TRUE(t->check().empty());
    const auto records = (fs::file_size(dir.file("songs.dbf")) - (32 + 4 * 32 + 1) - 1) / 76;
    EXPECT_EQ(records, afterMarker ? 4u : 6u);
    EXPECT_EQ(uint8_t(readBytes(dir.file("songs.dbf"))[0]), 0x8B);
    EXPECT_FALSE(copiesLeft(dir)) << "a writing open deletes what a killed pack left";
    // Packing again leaves no working copies.
    t->pack();
    t->close();
    EXPECT_FALSE(copiesLeft(dir));
    auto again = Table::open(dir.path(), "songs.dbf", true, false);
    EXPECT_EQ(liveRows(*again), kLive);
  }
}

// A kill while the index is rebuilt leaves the old index or the new one
// whole (the new one is a complete copy renamed over the old).
TEST(TableCrash, AKillDuringAnIndexRebuildLeavesAWholeIndex) {
  for (const char* step : {"reindex:copy-mdx", "reindex:rename-mdx"}) {
    SCOPED_TRACE(step);
    TempDir dir;
    makeSongs(dir, kSongs);
    deleteTwoAndFive(dir);
    int rc = inChild([&] {
      auto t = Table::open(dir.path(), "songs.dbf", false, true);
      dbase::setFaultHook([&](std::string_view at) {
        if (at == step) ::_exit(42);
      });
      t->rebuildTags();
      return 0;
    });
    ASSERT_EQ(rc, 42);
    EXPECT_EQ(readBytes(dir.file("songs.mdx"))[47], 0) << "no dirty mark: the index is whole";
    {
      auto reader = Table::open(dir.path(), "songs.dbf", true, false);
      EXPECT_EQ(liveRows(*reader), kLive);
      std::vector<std::string> problems = reader->check();
      if (std::string(step) == "reindex:copy-mdx") {
        ASSERT_EQ(problems.size(), 1u);  // the copy: reported, not used
        EXPECT_NE(problems[0].find("songs_1.mdx: leftover working copy"), std::string::npos) << problems[0];
      } else {
        EXPECT_TRUE(problems.empty());
      }
    }
    auto t = Table::open(dir.path(), "songs.dbf", false, false);
    EXPECT_TRUE(t->check().empty());
    EXPECT_FALSE(copiesLeft(dir));
  }
}

TEST(TablePack, AFailureWhileCopyingLeavesTheTableInUse) {
  TempDir dir;
  makeSongs(dir, kSongs);
  deleteTwoAndFive(dir);
  auto t = Table::open(dir.path(), "songs.dbf", false, true);
  dbase::setFaultHook([](std::string_view at) {
    if (at == "pack:copy-mdx") throw Error("songs_1.mdx", "disk full");
  });
  EXPECT_THROW(t->pack(), Error);
  dbase::setFaultHook(nullptr);
  EXPECT_FALSE(copiesLeft(dir));
  EXPECT_EQ(liveRows(*t), kLive);
  t->append();
  t->setInteger("LFD_NR", 9);
  t->post();
  EXPECT_EQ(t->rowCount(), 5u);
}

// Another program trying to take the new files the moment they are in
// place (between the swap and the reload) is refused: the pack completes
// and the table goes on with the new files, in exclusive and shared mode.
TEST(TablePack, NoOtherProgramCanTakeTheNewTableBeforeItIsReloaded) {
  for (bool exclusive : {true, false}) {
    SCOPED_TRACE(exclusive ? "exclusive" : "shared");
    TempDir dir;
    makeSongs(dir, kSongs);
    deleteTwoAndFive(dir);
    auto t = Table::open(dir.path(), "songs.dbf", false, exclusive);
    int taken = -1, toChild[2] = {-1, -1};
    pid_t holder = -1;
    dbase::setFaultHook([&](std::string_view at) {
      if (at != "pack:done") return;
      int toParent[2];
      ASSERT_EQ(::pipe(toParent), 0);
      ASSERT_EQ(::pipe(toChild), 0);
      holder = ::fork();
      if (holder == 0) {  // takes what it can get and holds it until told (or the parent ends)
        ::close(toChild[1]);
        int dbf = ::open(dir.file("songs.dbf").c_str(), O_RDWR), dbt = ::open(dir.file("songs.dbt").c_str(), O_RDWR);
        char got = char((::flock(dbf, LOCK_SH | LOCK_NB) == 0 ? 1 : 0) | (lockBytes(dbf, 0x7FFFFFFF, 1) ? 2 : 0) |
                        (lockBytes(dbt, 0, 512) ? 4 : 0));
        (void)!::write(toParent[1], &got, 1);
        char b;
        (void)!::read(toChild[0], &b, 1);
        ::_exit(0);
      }
      ::close(toChild[0]);
      char got = 0;
      ASSERT_EQ(::read(toParent[0], &got, 1), 1);
      taken = got;
    });
    // The holder is let go however the test ends (it shares the parent's
    // open files from the fork, so it must be gone before the table is
    // opened again).
    struct Release {
      int& fd;
      pid_t& pid;
      void now() {
        if (pid > 0) {
          ::close(fd);
          ::waitpid(pid, nullptr, 0);
          pid = -1;
        }
      }
      ~Release() { now(); }
    } release{toChild[1], holder};
    EXPECT_NO_THROW(t->pack());
    dbase::setFaultHook(nullptr);
    // Bit 0: the whole-file lock every open takes. The byte-range locks of a
    // writer in shared mode (bits 1, 2) are held only by a shared table: an
    // exclusive one keeps every other open out with its whole-file lock.
    EXPECT_EQ(taken, exclusive ? taken & 6 : 0) << "the other program got some of the new table's locks";
    EXPECT_EQ(liveRows(*t), kLive);
    t->append();
    t->setInteger("LFD_NR", 9);
    t->setMemo("MODULE", "after the pack");
    t->post();
    t->close();
    release.now();
    auto again = Table::open(dir.path(), "songs.dbf", true, false);
    EXPECT_EQ(again->rowCount(), 5u);
    ASSERT_TRUE(again->goToRecord(5));
    EXPECT_EQ(again->memo("MODULE"), "after the pack");
    EXPECT_TRUE(again->check().empty());
  }
}

// A swap or reload that fails closes the table with a clear message: it
// never goes on with the replaced files, and the next open completes the pack.
TEST(TablePack, AFailedSwapOrReloadClosesTheTable) {
  for (const char* step : {"pack:rename-dbt", "pack:reload"}) {
    SCOPED_TRACE(step);
    TempDir dir;
    makeSongs(dir, kSongs);
    deleteTwoAndFive(dir);
    auto t = Table::open(dir.path(), "songs.dbf", false, false);
    dbase::setFaultHook([&](std::string_view at) {
      if (at == step) throw Error(dir.file("songs.dbf"), "disk gone");
    });
    try {
      t->pack();
      ADD_FAILURE() << "the pack reported success";
    } catch (const Error& e) {
      EXPECT_NE(std::string(e.what()).find("open it again"), std::string::npos) << e.what();
      EXPECT_NE(std::string(e.what()).find("disk gone"), std::string::npos) << e.what();
    }
    dbase::setFaultHook(nullptr);
    EXPECT_EQ(t->rowCount(), 0u);
    t->append();
    t->setInteger("LFD_NR", 9);
    EXPECT_THROW(t->post(), Error);
    t->cancel();
    EXPECT_FALSE(t->check().empty());
    // A new open reads the files, not the closed table.
    auto fresh = Table::open(dir.path(), "songs.dbf", false, false);
    EXPECT_EQ(liveRows(*fresh), kLive);
    EXPECT_TRUE(fresh->check().empty());
  }
}

TEST(TableLocks, ExclusiveAndSharedOpensExcludeEachOtherAcrossProcesses) {
  TempDir dir;
  makeSongs(dir, kSongs);
  int toParent[2], toChild[2];
  ASSERT_EQ(::pipe(toParent), 0);
  ASSERT_EQ(::pipe(toChild), 0);
  struct Case {
    bool childExclusive, parentExclusive, refused;
  };
  for (Case c : {Case{false, true, true}, Case{true, false, true}, Case{false, false, false}}) {
    pid_t pid = ::fork();
    if (pid == 0) {
      int ok = 1;
      try {
        auto held = Table::open(dir.path(), "songs.dbf", !c.childExclusive, c.childExclusive);
        (void)!::write(toParent[1], "r", 1);
        char b;
        (void)!::read(toChild[0], &b, 1);
      } catch (...) {
        ok = 0;
      }
      ::_exit(ok ? 0 : 1);
    }
    char b;
    ASSERT_EQ(::read(toParent[0], &b, 1), 1);
    bool refused = false;
    try {
      Table::open(dir.path(), "songs.dbf", true, c.parentExclusive);
    } catch (const Error& e) {
      refused = true;
      EXPECT_NE(std::string(e.what()).find("another program"), std::string::npos) << e.what();
    }
    EXPECT_EQ(refused, c.refused);
    (void)!::write(toChild[1], "x", 1);
    int status = 0;
    ::waitpid(pid, &status, 0);
    EXPECT_EQ(WEXITSTATUS(status), 0);
  }
  EXPECT_NO_THROW(Table::open(dir.path(), "songs.dbf", false, true));
}

namespace {
// The byte-range locks TDbf takes to change a table in shared mode: record
// 3's byte, the append byte, the memo header. Returns which of them a child
// process could take (bits 0, 1, 2).
int tdbfLocksFree(const TempDir& dir) {
  return inChild([&] {
    int dbf = ::open(dir.file("songs.dbf").c_str(), O_RDWR), dbt = ::open(dir.file("songs.dbt").c_str(), O_RDWR);
    return (lockBytes(dbf, 0x7FFFFFFF - 3, 1) ? 1 : 0) | (lockBytes(dbf, 0x7FFFFFFF, 1) ? 2 : 0) |
           (lockBytes(dbt, 0, 512) ? 4 : 0);
  });
}
}  // namespace

TEST(TableLocks, AWritingCursorKeepsOtherProgramsFromChangingTheTable) {
  TempDir dir;
  makeSongs(dir, kSongs);
  {
    auto reader = Table::open(dir.path(), "songs.dbf", true, false);
    EXPECT_EQ(tdbfLocksFree(dir), 7) << "a reader takes none of them";
    auto writer = Table::open(dir.path(), "songs.dbf", false, false);
    EXPECT_EQ(tdbfLocksFree(dir), 0) << "a writer holds all of them";
    writer->goToRecord(3);
    writer->edit();
    writer->setMemo("MODULE", "changed while held");
    writer->post();
  }
  EXPECT_EQ(tdbfLocksFree(dir), 7) << "closing releases them";

  // Another program changing a row: a writing open is refused, reading is not.
  int toParent[2], toChild[2];
  ASSERT_EQ(::pipe(toParent), 0);
  ASSERT_EQ(::pipe(toChild), 0);
  pid_t pid = ::fork();
  if (pid == 0) {
    int ok = lockBytes(::open(dir.file("songs.dbf").c_str(), O_RDWR), 0x7FFFFFFF - 4, 1);
    (void)!::write(toParent[1], "r", 1);
    char b;
    (void)!::read(toChild[0], &b, 1);
    ::_exit(ok ? 0 : 1);
  }
  char b;
  ASSERT_EQ(::read(toParent[0], &b, 1), 1);
  try {
    Table::open(dir.path(), "songs.dbf", false, false);
    ADD_FAILURE() << "a writing open succeeded while another program changes a row";
  } catch (const Error& e) {
    EXPECT_NE(std::string(e.what()).find("another program"), std::string::npos) << e.what();
  }
  EXPECT_NO_THROW(Table::open(dir.path(), "songs.dbf", true, false));
  (void)!::write(toChild[1], "x", 1);
  int status = 0;
  ::waitpid(pid, &status, 0);
  EXPECT_EQ(WEXITSTATUS(status), 0);
  auto t = Table::open(dir.path(), "songs.dbf", true, false);
  t->goToRecord(3);
  EXPECT_EQ(t->memo("MODULE"), "changed while held");
}

TEST(TablePack, TheSwappedIndexNamesItsTableNotTheWorkingCopy) {
  TempDir dir;
  makeSongs(dir, kSongs);
  deleteTwoAndFive(dir);
  auto t = Table::open(dir.path(), "songs.dbf", false, true);
  for (int round = 0; round < 2; ++round) {
    round == 0 ? t->pack() : t->rebuildTags();
    const std::string mdx = readBytes(dir.file("songs.mdx"));
    EXPECT_EQ(mdx.substr(4, 16), std::string("songs").append(11, '\0')) << round;
  }
}

// Also when the file was then cut short (a rewrite in place killed after
// shortening the file: the header counts more pages than the file holds).
TEST(TableCrash, AnIndexLeftDirtyByACrashIsRebuiltByTheNextExclusiveOpen) {
  for (bool cutShort : {false, true}) {
  SCOPED_TRACE(cutShort ? "cut short" : "whole");
  TempDir dir;
  makeSongs(dir, kSongs);
  const std::string mdx = dir.file("songs.mdx");
  const size_t kDirtyByte = 47;
  ASSERT_EQ(readBytes(mdx)[kDirtyByte], 0);
  pid_t child = fork();
  ASSERT_GE(child, 0);
  if (child == 0) {
    // Posts with the index pages still pending, then the process dies.
    auto t = Table::open(dir.path(), "songs.dbf", false, false);
    for (int nr : {40, 0, 20}) {
      t->append();
      t->setInteger("LFD_NR", nr);
      t->setText("TITEL", "crash " + std::to_string(nr));
      t->post();
    }
    t->goToRecord(4);
    t->remove();
    _exit(0);
  }
  int status = 0;
  ASSERT_EQ(waitpid(child, &status, 0), child);
  ASSERT_TRUE(WIFEXITED(status));
  ASSERT_NE(readBytes(mdx)[kDirtyByte], 0);
  if (cutShort) fs::resize_file(mdx, 10 * 512);  // the header and the tag headers stay

  const std::vector<std::string> byNumber = {"0", "1", "2", "3", "5", "6", "20", "40"};
  {
    auto shared = Table::open(dir.path(), "songs.dbf", true, false);  // orders from the records
    shared->selectTag("LFD_NR");
    EXPECT_EQ(column(*shared, "LFD_NR"), byNumber);
    std::vector<std::string> problems = shared->check();
    ASSERT_EQ(problems.size(), 1u);
    EXPECT_NE(problems[0].find("songs.mdx: the index was left unfinished"), std::string::npos) << problems[0];
  }
  {
    auto t = Table::open(dir.path(), "songs.dbf", false, true);
    t->selectTag("LFD_NR");
    EXPECT_EQ(column(*t, "LFD_NR"), byNumber);
    EXPECT_TRUE(t->check().empty());
  }
  EXPECT_EQ(readBytes(mdx)[kDirtyByte], 0);
  auto again = Table::open(dir.path(), "songs.dbf", true, false);
  again->selectTag("TITEL");
  EXPECT_EQ(again->rowCount(), 8u);
  EXPECT_TRUE(again->check().empty());
  }
}
