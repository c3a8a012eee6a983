// catalogue::Reorganisation: packs the five tables of a data folder and
// rebuilds all their index tags, one table after the other.
//
// For each table, in the order records.dbf, records2.dbf ... records5.dbf:
// open it exclusively, pack it (rows marked deleted are removed), rebuild
// every tag, close it, and delete the leftover working copies of an earlier
// interrupted pack (<stem>_1.dbf, <stem>_1.mdx and, for a table with memo
// fields, <stem>_1.dbt; a missing copy is no error).
//
// A table whose .mdx is missing gets the tags it is known to have
// (catalogue::knownTags). A .mdx that cannot be read is moved aside to
// <stem>.mdx.damaged and rebuilt the same way, so that a damaged index never
// keeps the catalogue from opening and nothing is thrown away.
//
// The run stops at the first table that cannot be opened exclusively,
// packed or rebuilt (held by another cursor or process, a damaged .dbf or
// .dbt, a full disk): the tables after it are not touched, and failure()
// gives the table layer's own message, which names the file.
//
// Plain C++ over the table engine: no widgets, no event loop. A window that
// must stay responsive processes its events in the progress callback.
#pragma once

#include <functional>
#include <memory>
#include <string>

namespace dbase {
class Table;
}

namespace catalogue {

class Reorganisation {
 public:
  enum class Phase { Pack, RebuildTags };
  struct Step {
    std::string fileName;  // "records2.dbf"
    size_t index = 0;      // 0-based position of the table in the run
    size_t count = 0;      // tables in the run (5)
    Phase phase = Phase::Pack;
  };
  // Called before each table is packed and again before its tags are rebuilt.
  using Progress = std::function<void(const Step&)>;

  explicit Reorganisation(std::string folder);

  // Runs the whole reorganisation; true when every table was done. Safe to
  // call again (each call starts from the first table).
  bool run(const Progress& progress = {});

  // The table layer's message of the failed table ("" after success).
  const std::string& failure() const { return failure_; }
  // The file name of the table the run stopped at ("" after success).
  const std::string& failedTable() const { return failedTable_; }

 private:
  void reorganiseTable(size_t index, const Progress& progress);

  std::string folder_;
  std::string failure_;
  std::string failedTable_;
};

// Opens `fileName` in `folder` exclusively and writable for a rebuild of its
// tags. The table is checked first: its .dbf must read and (for the five
// tables) hold the fields the program knows; a damaged table throws
// dbase::Error naming the .dbf and leaves its index as it is. Only then is
// the index blamed: a .mdx that cannot be read is moved aside (its new path
// in `aside`, and `notice` says so in one line). `fromLayout` tells whether
// the tags must come from the known layout (the .mdx was missing or moved
// aside). Throws dbase::Error as Table::open does.
std::unique_ptr<dbase::Table> openForRebuild(const std::string& folder, const std::string& fileName,
                                             bool& fromLayout, std::string* notice = nullptr,
                                             std::string* aside = nullptr);

// Puts an index that openForRebuild moved aside back in place when the
// rebuild failed after all, so that the folder keeps the index it had rather
// than none. Nothing happens when `aside` is empty or an index exists again.
void putBackIndex(const std::string& folder, const std::string& fileName, const std::string& aside,
                  std::string* notice = nullptr);

// Rebuilds every tag of an open exclusive table: from the known tags when
// `fromLayout` or when the table has no tags, otherwise from its own tag
// definitions. Throws dbase::Error when neither gives a tag.
void rebuildAllTags(dbase::Table& table, const std::string& fileName, bool fromLayout);

}  // namespace catalogue
