// dbase::ProductionIndex: the .mdx production index of one table.
//
// Holds the table's named tags. On disk each tag is a dBase IV B-tree; in
// memory each tag also keeps the order of the table's live (not deleted)
// records, so that a cursor can move by position and a grid can show row N
// of 50,000 without walking the tree. The record layer calls insert, update
// and remove after it has written a record; they change the affected B-tree
// pages in memory, and the changed pages are written in place (the file is
// never rewritten for a post) at flush(), at close, or when many have piled
// up. Keys with equal values are ordered by record number.
//
// Crash safety: while written changes are pending, the file carries a dirty
// mark (set on disk before the first pending change, cleared after a
// complete, durable flush). An index opened with the mark set was left by a
// writer that crashed (or is still writing in another process):
// wasLeftDirty() is then true, the index shows orders computed from the
// records (not from the stale trees), and the file is rewritten from the
// records at the first change or rebuild(). The record layer may call
// rebuild() at once when it holds the table alone; it need not.
//
// Errors (a damaged file, pages outside the file, a cycle in a tree, an
// expression that names an unknown field) are thrown as dbase::Error.
#pragma once

#include <cstdint>
#include <memory>
#include <string>
#include <string_view>
#include <vector>

#include "error.h"
#include "record_source.h"
#include "schema.h"

namespace dbase {

struct TagDef {
  std::string name;        // at most 10 characters, matched ignoring case
  std::string expression;  // "LFD_NR", "UPPER(TITEL)", "DTOS(DATUM)+BEGINN"
  bool descending = false;
};

class ProductionIndex {
 public:
  // Writes a new index at `path` (replacing any file there) holding `tags`,
  // built from every live record of `rows`.
  static std::unique_ptr<ProductionIndex> create(const std::string& path, const Schema& schema,
                                                 const std::vector<TagDef>& tags, RecordSource& rows);
  // The same, naming the table `tableName` in the index header (for an index
  // written under a working name and renamed afterwards); the form above
  // takes the name from `path`.
  static std::unique_ptr<ProductionIndex> create(const std::string& path, const Schema& schema,
                                                 const std::vector<TagDef>& tags, RecordSource& rows,
                                                 const std::string& tableName);
  // The same with a presumed order per tag (record numbers of `rows`; an
  // empty list: none), such as the order the table's old index showed. A
  // presumed order that holds every live record once and is sorted by the
  // keys computed now is taken as it is; otherwise the tag is sorted.
  static std::unique_ptr<ProductionIndex> create(const std::string& path, const Schema& schema,
                                                 const std::vector<TagDef>& tags, RecordSource& rows,
                                                 const std::string& tableName,
                                                 const std::vector<std::vector<uint32_t>>& presumedOrders);
  // Opens an existing index and loads each tag's order of the live records.
  static std::unique_ptr<ProductionIndex> open(const std::string& path, const Schema& schema,
                                               RecordSource& rows, bool writable);
  // The tag definitions stored in the index at `path`, without loading it.
  static std::vector<TagDef> readTagDefs(const std::string& path);
  virtual ~ProductionIndex() = default;

  virtual size_t tagCount() const = 0;
  virtual const TagDef& tag(size_t t) const = 0;
  // Tag named `name` ignoring case, or -1.
  virtual int findTag(std::string_view name) const = 0;

  // Tag t's live records in key order (descending tags reversed).
  virtual size_t size(size_t t) const = 0;
  virtual uint32_t recnoAt(size_t t, size_t pos) const = 0;
  // All of tag t's live records in order.
  virtual std::vector<uint32_t> liveOrder(size_t t) const = 0;
  // Position of record `recno` (whose current bytes are `record`) in tag t,
  // or size(t) when it is not there.
  virtual size_t positionOf(size_t t, uint32_t recno, const uint8_t* record) const = 0;

  // Keep every tag current. `record`, `oldRecord`, `newRecord` are whole
  // records (deletion flag first). remove is called when a record is marked
  // deleted; update only touches tags whose key changed.
  virtual void insert(uint32_t recno, const uint8_t* record) = 0;
  virtual void update(uint32_t recno, const uint8_t* oldRecord, const uint8_t* newRecord) = 0;
  virtual void remove(uint32_t recno, const uint8_t* record) = 0;

  // The file was renamed to `path` (a working copy put in place); the index
  // stays open on it.
  virtual void renamed(const std::string& path) = 0;

  // Recomputes every tag from the live records of `rows` and rewrites the
  // file in place, under the dirty mark until the next flush().
  virtual void rebuild(RecordSource& rows) = 0;
  // Writes every pending change, makes it durable (fsync) and clears the
  // dirty mark. The index flushes itself when it is destroyed, too.
  virtual void flush() = 0;
  // True when the file carried the dirty mark when this index opened it (see
  // above): its trees were not trusted and the orders come from the records.
  virtual bool wasLeftDirty() const { return false; }
  // True while the file on disk is still the one found dirty (not yet
  // rewritten from the records by a change or rebuild()).
  virtual bool staleOnDisk() const { return false; }
  // Sets the dirty mark on disk now (one small write, only when it is not set
  // yet). Called before the record layer writes a record it will then report
  // through insert/update/remove, it closes the window in which a crash
  // leaves a changed record with a clean-looking index.
  virtual void prepareChange() {}
  // Compares every tag with the live records of `rows`; one line per problem,
  // empty when the index is consistent.
  virtual std::vector<std::string> check(RecordSource& rows) const = 0;
};

}  // namespace dbase
