// dbase::Table: a cursor on one dBase IV table (.dbf with its .dbt memo file
// and .mdx production index), the one way the program reads and writes its
// tables.
//
// Sharing. All cursors of one process on the same table (same canonical path
// of the .dbf) share one open table object: the records are read into memory
// at open, every post writes through to the files, and every cursor sees
// every other cursor's posts at once. Each cursor has its own current row,
// its own selected tag and its own edit buffer. Across processes the table is
// guarded by OS file locks (see LOCKING.md): an exclusive open fails while any
// other cursor or process holds the table, and a shared open fails while one
// holds it exclusively. A process sees another process's changes only when it
// opens the table again.
//
// Rows. A row is a live (not deleted) record. Deleted records are never
// visible: not in rowCount, positions, navigation or locate. The order is
// that of the selected tag, or the stored order when no tag is selected.
// Positions count from 0 in the current order.
//
// Editing. append() or edit() start an edit buffer; the set... functions
// change the buffer; post() stores it (record, then memo pointer target,
// then every tag; see LOCKING.md for the order and what a crash leaves);
// cancel() drops it. While a buffer is open, the read functions read the
// buffer. Moving (first, next, moveTo, locate, selectTag, ...) posts a
// pending buffer first, as data-set components do; close() and the
// destructor drop it.
//
// Text: field and memo values are the bytes as stored, without conversion.
// The tables use code page 1252 (language driver 0x58); converting to and
// from Unicode is the caller's business.
//
// Errors: every failure throws dbase::Error with a message naming the file
// and saying what is wrong (a memo that cannot be read: the .dbt, the
// record and the field). A damaged file is reported, never written.
//
// Not thread-safe: all cursors of a table must be used from one thread.
#pragma once

#include <cstddef>
#include <cstdint>
#include <functional>
#include <memory>
#include <string>
#include <string_view>
#include <vector>

#include "error.h"
#include "production_index.h"
#include "schema.h"

namespace dbase {

class SharedTable;

// A calendar date; all zero is the empty date.
struct Date {
  int year = 0;
  int month = 0;
  int day = 0;
  bool empty() const { return year == 0 && month == 0 && day == 0; }
  friend bool operator==(const Date&, const Date&) = default;
};

// What a change notification reports.
enum class Change {
  RowMoved,     // this cursor's current row changed (also after a post moved it)
  DataChanged,  // rows were added, changed or deleted (by any cursor of the table)
  TableReset,   // the rows or their order changed as a whole: pack, empty,
                // rebuild tags, or this cursor selected another tag
};

class Table {
 public:
  // Opens `fileName` (e.g. "records.dbf") in `folder`. The current row is
  // the first in stored order. A read-only cursor refuses every change. An
  // exclusive open fails while another cursor (this process) or another
  // process holds the table. A missing .mdx is no error: the table has no
  // tags until rebuildTags(defs). A missing .dbt of a table with memo
  // fields is an error. Completes a pack that a crash interrupted (see
  // LOCKING.md) before reading the files; a writing open also deletes the
  // partial working copies (stem + "_1") of a pack or index rebuild that was
  // killed before its marker.
  static std::unique_ptr<Table> open(const std::string& folder, const std::string& fileName,
                                     bool readOnly, bool exclusive);

  // Writes a new empty table: .dbf (version 0x8B with memo fields, else
  // 0x03; language driver 0x58), .dbt (512-byte blocks) when there are memo
  // fields, and .mdx with `tags` when `tags` is not empty. Field offsets are
  // computed; names are stored upper-cased. Fails if the .dbf exists.
  // Types and lengths: C 1..254, N and F 1..20 (decimals < length - 1 or 0),
  // D 8, L 1, M 10 (lengths of D, L, M may be given as 0).
  static void create(const std::string& folder, const std::string& fileName,
                     const std::vector<Field>& fields, const std::vector<TagDef>& tags);

  ~Table();  // close()
  Table(const Table&) = delete;
  Table& operator=(const Table&) = delete;

  // Releases this cursor; a pending edit buffer is dropped. When the last
  // cursor of the table closes, the files are flushed and closed.
  void close();
  bool isOpen() const;
  bool readOnly() const;
  bool exclusive() const;
  const std::string& dbfPath() const;  // folder + "/" + file name

  // ---- Layout -------------------------------------------------------------
  const Schema& schema() const;
  std::vector<std::string> fieldNames() const;  // in table order, as stored
  // Tag definitions of the production index (empty without one).
  std::vector<TagDef> tagDefs() const;
  bool hasIndex() const;

  // ---- Order and navigation ----------------------------------------------
  // Browses in the order of the tag named `name` (ignoring case). An empty
  // or unknown name selects the stored order; that is no error. The current
  // row stays the same row.
  void selectTag(std::string_view name);
  // The selected tag's stored name, or "" for the stored order.
  std::string currentTag() const;

  void first();
  void last();
  void next();   // at the last row: stays there and eof() becomes true
  void prior();  // at the first row: stays there and bof() becomes true
  bool eof() const;  // true after next() passed the last row, or when empty
  bool bof() const;  // true after prior() passed the first row, or when empty
  bool isEmpty() const;     // no visible row
  size_t rowCount() const;  // number of visible rows

  // Current row's position in the current order; rowCount() when there is
  // no current row (empty table).
  size_t position() const;
  // Moves to position `pos` (clamped to the last row).
  void moveTo(size_t pos);
  // Record number (1-based, in the .dbf) of the current row, 0 when none.
  uint32_t recno() const;
  // Moves to record `recno`; false (and no move) if it is deleted or absent.
  bool goToRecord(uint32_t recno);

  // ---- Field access (current row, or the edit buffer while editing) -------
  // Fields are named ignoring case; an unknown name throws. `fieldIndex` is
  // the index into schema().fields.
  //   text:    C trailing blanks removed; N, F the number as stored without
  //            blanks; D "YYYYMMDD"; L "T"/"F"; M the memo text; "" if empty.
  //   integer, number: N and F fields (blank = 0); text is parsed for C.
  //   date:    D fields; boolean: L fields (T, t, Y, y true).
  //   memo:    M fields, the memo's raw bytes; "" when there is none.
  //   isBlank: the field holds only blanks (or no memo).
  std::string text(std::string_view field) const;
  std::string text(int fieldIndex) const;
  int64_t integer(std::string_view field) const;
  double number(std::string_view field) const;
  Date date(std::string_view field) const;
  bool boolean(std::string_view field) const;
  std::string memo(std::string_view field) const;
  bool isBlank(std::string_view field) const;

  // For grids: the text (as text() gives it) of field `fieldIndex` of the row
  // at position `pos` in the current order, without moving the cursor. Memo
  // fields give their text too (read from the .dbt).
  std::string textAt(size_t pos, int fieldIndex) const;
  uint32_t recnoAt(size_t pos) const;

  // Writes into the edit buffer (throws unless editing). Text longer than a
  // C field is cut at the field length; a number that does not fit an N or
  // F field throws. setText on N/F parses the text as a number, on D as
  // "YYYYMMDD", on L as T/F, on M sets the memo; an empty text blanks the
  // field. Memo texts are written to the .dbt by post().
  void setText(std::string_view field, std::string_view value);
  void setInteger(std::string_view field, int64_t value);
  void setNumber(std::string_view field, double value);
  void setDate(std::string_view field, const Date& value);
  void setBoolean(std::string_view field, bool value);
  void setMemo(std::string_view field, std::string_view bytes);
  void setBlank(std::string_view field);

  // ---- Changes (each throws on a read-only cursor) ------------------------
  // Starts a new empty row; it joins the table (at the end of the stored
  // order) and becomes current when posted.
  void append();
  // Starts changing the current row (throws when there is none).
  void edit();
  // Stores the edit buffer and updates every tag; the row stays current.
  void post();
  // Drops the edit buffer; after append() the previous row is current again.
  void cancel();
  bool editing() const;  // an append() or edit() buffer is open
  // Marks the current row deleted; the next row in the current order becomes
  // current (the new last row when it was the last). Other cursors that were
  // on the row move the same way.
  void remove();

  // Searches from the first row in the current order for the first visible
  // row whose field matches `value`; on success it becomes current and the
  // result is true, otherwise nothing moves and the result is false.
  //   text fields (C, D, L, M): with partialKey a match is a field that begins
  //     with value, else one equal to it (trailing blanks ignored); with
  //     ignoreCase letters compare without case (code page 1252). An empty
  //     value with partialKey matches the first row.
  //   N and F fields: value is parsed as a number and must equal the field.
  bool locate(std::string_view field, std::string_view value, bool ignoreCase, bool partialKey);

  // Removes the deleted records from the files (and their memo texts from
  // the .dbt), then rebuilds all tags. Needs the table to itself: no other
  // cursor in this process and no other process may hold it (a shared cursor
  // may pack when it is alone). Writes a complete copy (stem + "_1") and
  // swaps it in only when it is flushed; a crash leaves the old or the new
  // table whole, and no other program ever reads a mix of old and new files
  // (LOCKING.md says what it sees at each step). Leftover _1 copies are
  // deleted. A memo that cannot be read stops the pack before anything
  // changes (the message names the .dbt and the record). The current row
  // becomes the first. Should the swap of the files or the reload after it
  // fail, the table is closed: it shows no rows, every change throws a
  // message saying so, and the next open reads the files (completing the
  // pack); close the cursor and open the table again.
  void pack();
  // Regenerates the .mdx from `defs`, or from the current tag definitions
  // when `defs` is empty: a complete new file renamed over the old one, so a
  // crash leaves the old or the new index whole. A definition naming a field
  // the table lacks throws (naming the .dbf) before anything is written.
  // Needs the table to itself, as pack().
  void rebuildTags(const std::vector<TagDef>& defs = {});
  // Removes all rows at once (the .dbt is emptied too). Needs the table to
  // itself, as pack().
  void empty();
  // Makes all posted changes durable (fsync of every file).
  void flush();
  // Consistency check: every tag against the records, every memo pointer
  // against the .dbt (a damaged memo with its record, field and block), an
  // index left unfinished by a crash, and leftover working copies of a
  // killed pack or rebuild. One line per problem; empty when all is well.
  // (Whether the fields are the ones a program expects is the program's
  // business: see catalogue::layoutProblems.)
  std::vector<std::string> check() const;

  // ---- Change notification -----------------------------------------------
  // `listener` is called after this cursor's row moved, after any cursor of
  // the table changed data, and after the table was reset. It may read and
  // move this cursor; it must not close it. Returns an id for removeListener.
  using Listener = std::function<void(Change)>;
  int addListener(Listener listener);
  void removeListener(int id);

  struct Impl;  // the cursor's state; opaque outside the engine

 private:
  friend class SharedTable;
  Table(std::shared_ptr<SharedTable> shared, bool readOnly, bool exclusive);
  std::unique_ptr<Impl> d_;
};

}  // namespace dbase
