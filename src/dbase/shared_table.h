// dbase::SharedTable: the one open table object behind all cursors of a
// process on the same .dbf (found by canonical path). Holds the files and
// their locks, the records in memory, the memo file and the production
// index, and does every change to the files. Cursors (dbase::Table) keep only
// their own position, tag and edit buffer.
//
// Order of writes in a post (so that a crash at any point leaves nothing a
// consistency check cannot find): memo text first (new blocks are appended,
// the header's next-free block is advanced after them; a text that fits is
// rewritten in place), then the record, then the header's record count and
// date (only when they change), then every tag in memory; the index writes
// its pages behind under a dirty mark (see LOCKING.md). A crash with pages
// pending leaves the mark, and the next open takes the orders from the
// records (an exclusive open rebuilds the tags at once); it never leaves a
// record pointing at an unwritten memo.
#pragma once

#include <array>
#include <cstdint>
#include <map>
#include <memory>
#include <string>
#include <unordered_map>
#include <vector>

#include "dbf_file.h"
#include "live_rows.h"
#include "memo_file.h"
#include "posix_file.h"
#include "production_index.h"
#include "record_source.h"
#include "schema.h"
#include "table.h"
#include "uninitialized_allocator.h"

namespace dbase {

// The records of a table, read from the file over unzeroed memory.
using RecordBytes = UninitializedBytes;

class SharedTable final : public RecordSource {
 public:
  // The open table for `folder`/`fileName`, opened now or shared with the
  // cursors already on it; checks the exclusive rules and takes the locks.
  static std::shared_ptr<SharedTable> acquire(const std::string& folder, const std::string& fileName,
                                              bool writable, bool exclusive);
  ~SharedTable() override;

  static void create(const std::string& folder, const std::string& fileName,
                     const std::vector<Field>& fields, const std::vector<TagDef>& tags);

  void attach(Table* cursor, bool writable, bool exclusive);
  void detach(Table* cursor, bool writable);

  // RecordSource
  uint32_t recordCount() const override { return header_.recordCount; }
  const uint8_t* record(uint32_t recno) override { return rec(recno); }

  const std::string& dbfPath() const { return dbfPath_; }
  const Schema& schema() const { return schema_; }
  const uint8_t* rec(uint32_t recno) const { return data_.data() + size_t(recno - 1) * schema_.recordLength; }
  bool isLive(uint32_t recno) const { return live_.isLive(recno); }
  ProductionIndex* index() const { return index_.get(); }
  MemoFile* memo() const { return memo_.get(); }
  // Bumped by every change; cursors use it to keep cached positions.
  uint64_t generation() const { return generation_; }

  // Rows in order `tag` (-1: stored order).
  size_t orderSize(int tag) const { return tag < 0 ? live_.size() : index_->size(size_t(tag)); }
  uint32_t orderAt(int tag, size_t pos) const { return tag < 0 ? live_.at(pos) : index_->recnoAt(size_t(tag), pos); }
  size_t orderPos(int tag, uint32_t recno) const;

  // The memo text of field `f` of `record`; a damaged memo throws an Error
  // naming the memo file and, when `recno` is given, the record and field.
  std::string memoText(const Field& f, const uint8_t* record, uint32_t recno = 0) const;
  // The memo block `record` names in memo field `f` (0: none); throws when
  // the field is damaged or the table has no memo file.
  uint32_t memoBlockOf(const Field& f, const uint8_t* record) const;

  // Changes. `memos` maps field index to the new memo text.
  uint32_t appendRecord(std::vector<uint8_t>& record, const std::map<int, std::string>& memos, Table* origin);
  void updateRecord(uint32_t recno, std::vector<uint8_t>& record, const std::map<int, std::string>& memos,
                    Table* origin);
  void deleteRecord(uint32_t recno, Table* origin);
  void pack(Table* origin, bool keepRows);
  void rebuildTags(std::vector<TagDef> defs, Table* origin);
  void flush();
  std::vector<std::string> check();
  // False after a pack whose swap or reload failed: the files are closed, the
  // table shows no rows and refuses every change (see closeAfterFailure).
  bool usable() const { return unusable_.empty(); }

 private:
  // What a pack hands to load() after its swap: the files it has just
  // written and still holds open (so that no other program can take their
  // locks between the rename and the reload).
  struct Reload {
    RecordBytes* written = nullptr;             // the records just written (taken over when the sizes agree)
    std::unique_ptr<ProductionIndex> index;     // the index just written for them
    PosixFile dbf;                              // the new .dbf, locked LOCK_EX since its creation
    PosixFile dbt;                              // the new .dbt (closed when the table has no memo)
  };
  SharedTable(std::string folder, std::string fileName);
  // Opens the files and reads them; with `next` (a pack) it takes over the
  // files, records and index the pack has just written instead.
  void load(bool exclusive, Reload* next = nullptr);
  // Writes `defs` as a complete new index <stem>_1.mdx built from the
  // records (taking each order of `presumed` that proves right), makes it
  // durable and renames it over the .mdx. Throws, naming the .mdx, with the
  // old index left as it was.
  std::unique_ptr<ProductionIndex> writeIndexCopy(const std::vector<TagDef>& defs,
                                                  const std::vector<std::vector<uint32_t>>& presumed);
  // After a pack whose swap or reload failed: closes every file, drops the
  // rows (cursors are reset to an empty table) and remembers `why`, which
  // every later change throws. Never writes.
  void closeAfterFailure(const std::string& why);
  void requireUsable() const;
  // Deletes working copies a killed pack or index rebuild left behind (no
  // marker: they are partial); called while this process holds the table's lock.
  void removeLeftoverCopies();
  void requireAlone(Table* origin, const char* what);
  void releaseAlone(bool exclusive);
  void takeWriterLock();
  void releaseWriterLock();
  void notify(Change change, Table* origin, const std::vector<Table*>& moved = {});
  void writeMemos(const uint8_t* old, std::vector<uint8_t>& record, const std::map<int, std::string>& memos);
  // Live rows per memo block, counted from the first in-place memo write on:
  // tables packed by other software can have rows sharing one memo.
  void countMemoRefs(const uint8_t* record, int delta);
  bool memoBlockShared(uint32_t block);
  std::string sibling(const char* ext, bool copy = false) const;

  std::string folder_, fileName_, key_, dbfPath_, stem_, extCase_;
  DbfHeader header_;
  std::array<uint8_t, 7> headerWritten_{};  // count and date this process last wrote
  Schema schema_;
  PosixFile dbf_;
  std::unique_ptr<MemoFile> memo_;
  std::unique_ptr<ProductionIndex> index_;
  RecordBytes data_;
  LiveRows live_;
  std::vector<Table*> cursors_;
  bool exclusive_ = false;
  int writers_ = 0;
  bool writerLock_ = false;
  uint64_t generation_ = 1;
  std::unordered_map<uint32_t, int> memoRefs_;
  bool memoRefsBuilt_ = false;
  std::string unusable_;  // why the table was closed (closeAfterFailure); empty while usable
};

// Completes or undoes a pack of `folder`/`stem` that a crash interrupted
// (see LOCKING.md). Called before a table's files are opened.
void recoverInterruptedPack(const std::string& folder, const std::string& stem, const std::string& extCase);

}  // namespace dbase
