/*
 * Table is a cursor over a SharedTable. It keeps its own row number, selected tag, eof/bof flags,
 * a cached position, an edit buffer and pending memo texts in Impl, and leaves every file change
 * to the shared object. Navigation first posts any pending edit, then moves through the order of
 * the selected tag (or stored order) and tells listeners with RowMoved. Field reads come from the
 * edit buffer while editing or appending, and otherwise from the shared records. Writes go edit()
 * or append(), then set*, then post(), which hands the buffer to appendRecord or updateRecord.
 */
#include "table.h"

#include <array>
#include <cmath>
#include <cstdint>
#include <cstring>

#include "collation.h"
#include "field_value.h"
#include "shared_table.h"
#include "table_impl.h"

namespace dbase {
namespace {

// Compares two field names with leading and trailing spaces ignored and case folded through
// upper1252, so " name " matches "NAME". locate uses it to tell whether a tag's expression names
// the searched field.
bool sameName(std::string_view a, std::string_view b) {
  auto trim = [](std::string_view s) {
    while (!s.empty() && s.front() == ' ') s.remove_prefix(1);
    while (!s.empty() && s.back() == ' ') s.remove_suffix(1);
    return s;
  };
  a = trim(a);
  b = trim(b);
  if (a.size() != b.size()) return false;
  for (size_t i = 0; i < a.size(); ++i)
    if (upper1252(uint8_t(a[i])) != upper1252(uint8_t(b[i]))) return false;
  return true;
}

// upper1252 as a table, for comparisons that run over thousands of rows.
const uint8_t* upperTable() {
  // Built once, on the first call, as a function-local static, so a comparison over many rows
  // indexes an array instead of calling upper1252 for every byte.
  static const std::array<uint8_t, 256> table = [] {
    std::array<uint8_t, 256> t{};
    for (int c = 0; c < 256; ++c) t[size_t(c)] = upper1252(uint8_t(c));
    return t;
  }();
  return table.data();
}

// Does field text `text` match `value` under locate's options?
bool textMatches(const uint8_t* text, size_t textLen, std::string_view value, bool ignoreCase, bool partial) {
  // Exact match drops the field's trailing spaces and zero bytes, then needs equal lengths: field
  // "ABC  " matches "ABC" but not "AB". A partial match only needs value to be a prefix, so in
  // both cases comparing value.size() bytes is enough.
  if (!partial) {
    while (textLen > 0 && (text[textLen - 1] == ' ' || text[textLen - 1] == 0)) --textLen;
    if (textLen != value.size()) return false;
  } else if (value.size() > textLen) {
    return false;
  }
  const auto* v = reinterpret_cast<const uint8_t*>(value.data());
  if (ignoreCase) {
    const uint8_t* up = upperTable();
    for (size_t i = 0; i < value.size(); ++i)
      if (up[text[i]] != up[v[i]]) return false;
    return true;
  }
  return std::memcmp(text, v, value.size()) == 0;
}

}  // namespace

// ---- Open, create, close ----------------------------------------------------

std::unique_ptr<Table> Table::open(const std::string& folder, const std::string& fileName, bool readOnly,
                                   bool exclusive) {
  // The shared table is acquired before the cursor exists, so a failed open (locks, exclusive
  // rules) throws without leaving a half-built cursor.
  auto shared = SharedTable::acquire(folder, fileName, !readOnly, exclusive);
  return std::unique_ptr<Table>(new Table(std::move(shared), readOnly, exclusive));
}

void Table::create(const std::string& folder, const std::string& fileName, const std::vector<Field>& fields,
                   const std::vector<TagDef>& tags) {
  SharedTable::create(folder, fileName, fields, tags);
}

Table::Table(std::shared_ptr<SharedTable> shared, bool readOnly, bool exclusive) : d_(std::make_unique<Impl>()) {
  d_->self = this;
  d_->readOnly = readOnly;
  d_->exclusive = exclusive;
  // The cursor is registered with the shared table before it stores the pointer; detach in close()
  // passes the same writable flag.
  shared->attach(this, !readOnly, exclusive);
  d_->t = std::move(shared);
  // A new cursor starts on the first row in stored order, because no tag is selected yet; with no
  // rows recno, eof and bof keep their initial values.
  if (d_->t->orderSize(-1) > 0) {
    d_->recno = d_->t->orderAt(-1, 0);
    d_->eof = d_->bof = false;
  }
}

Table::~Table() { close(); }

// Safe to call twice: the second call finds no shared table and returns. An unposted edit is
// dropped here, not posted.
void Table::close() {
  if (!d_ || !d_->t) return;
  d_->mode = Impl::Mode::Browse;
  d_->t->detach(this, !d_->readOnly);
  d_->t.reset();
}

bool Table::isOpen() const { return d_->t != nullptr; }
bool Table::readOnly() const { return d_->readOnly; }
bool Table::exclusive() const { return d_->exclusive; }

// Every accessor goes through this, so a closed cursor throws an Error instead of dereferencing a
// null pointer.
static SharedTable& openTable(const Table::Impl& d) {
  if (!d.t) throw Error("", "the table is closed");
  return *d.t;
}

const std::string& Table::dbfPath() const { return openTable(*d_).dbfPath(); }
const Schema& Table::schema() const { return openTable(*d_).schema(); }

std::vector<std::string> Table::fieldNames() const {
  std::vector<std::string> names;
  for (const Field& f : schema().fields) names.push_back(f.name);
  return names;
}

std::vector<TagDef> Table::tagDefs() const {
  std::vector<TagDef> defs;
  if (ProductionIndex* ix = openTable(*d_).index())
    for (size_t t = 0; t < ix->tagCount(); ++t) defs.push_back(ix->tag(t));
  return defs;
}

bool Table::hasIndex() const { return openTable(*d_).index() != nullptr; }

// ---- Notification -------------------------------------------------------------

void Table::Impl::emit(Change change) {
  // Listeners run on a copy, so a listener that adds or removes listeners during the call does not
  // break the loop.
  auto copy = listeners;
  for (auto& [id, fn] : copy)
    if (fn) fn(change);
}

// On TableReset any pending edit is discarded, the tag is looked up again by name in the current
// index (falling back to stored order when it is gone) and the cursor goes to the first row. For
// other changes, a browsing cursor with no row adopts the first row once rows exist, e.g. an empty
// table that another cursor appends to.
void Table::Impl::tableChanged(Change change, bool moved) {
  if (change == Change::TableReset) {
    mode = Mode::Browse;
    buffer.clear();
    memos.clear();
    ProductionIndex* ix = t->index();
    tag = (ix && !tagName.empty()) ? ix->findTag(tagName) : -1;
    if (tag < 0) tagName.clear();
    size_t n = t->orderSize(tag);
    recno = n ? t->orderAt(tag, 0) : 0;
    eof = bof = n == 0;
    emit(Change::TableReset);
    return;
  }
  bool adopted = false;
  if (recno == 0 && mode == Mode::Browse && t->orderSize(tag) > 0) {
    recno = t->orderAt(tag, 0);
    eof = bof = false;
    adopted = true;
  }
  emit(change);
  if (moved || adopted) emit(Change::RowMoved);
}

int Table::addListener(Listener listener) {
  // Ids come only from this counter, so each id given out by this cursor is distinct and
  // removeListener never removes another listener.
  int id = d_->nextListener++;
  d_->listeners[id] = std::move(listener);
  return id;
}

void Table::removeListener(int id) { d_->listeners.erase(id); }

// ---- Navigation ---------------------------------------------------------------

namespace {

// Moving away from a row commits its pending edit; if the post throws, the move never happens.
void postPending(Table& table) {
  if (table.editing()) table.post();
}

// Also fills the position cache, so position() can answer without orderPos while the generation,
// tag and row stay the same.
void setRow(Table::Impl& d, size_t pos) {
  d.recno = d.t->orderAt(d.tag, pos);
  d.eof = d.bof = false;
  d.cacheGeneration = d.t->generation();
  d.cacheTag = d.tag;
  d.cacheRecno = d.recno;
  d.cachePos = pos;
}

}  // namespace

// An empty or unknown name selects stored order (-1). The row is kept; the cache no longer matches
// the tag, so the next position() recomputes it.
void Table::selectTag(std::string_view name) {
  SharedTable& t = openTable(*d_);
  postPending(*this);
  ProductionIndex* ix = t.index();
  int tag = (ix && !name.empty()) ? ix->findTag(name) : -1;
  d_->tag = tag;
  d_->tagName = tag >= 0 ? ix->tag(size_t(tag)).name : std::string();
  d_->emit(Change::TableReset);
}

std::string Table::currentTag() const { return d_->tagName; }

void Table::first() { moveTo(0); }
// SIZE_MAX is clamped by moveTo to the last position.
void Table::last() { moveTo(SIZE_MAX); }

// At the last row, or with no row, only eof is set: the row stays and no event is sent.
void Table::next() {
  SharedTable& t = openTable(*d_);
  postPending(*this);
  size_t n = t.orderSize(d_->tag);
  size_t p = position();
  if (d_->recno != 0 && p + 1 < n) {
    setRow(*d_, p + 1);
    d_->emit(Change::RowMoved);
  } else {
    d_->eof = true;
  }
}

// At the first row, or with no row, only bof is set and nothing is emitted.
void Table::prior() {
  SharedTable& t = openTable(*d_);
  postPending(*this);
  size_t p = position();
  if (d_->recno != 0 && p > 0 && p <= t.orderSize(d_->tag)) {
    setRow(*d_, p - 1);
    d_->emit(Change::RowMoved);
  } else {
    d_->bof = true;
  }
}

// An empty order reports eof and bof whatever the flags say.
bool Table::eof() const { return d_->eof || rowCount() == 0; }
bool Table::bof() const { return d_->bof || rowCount() == 0; }
bool Table::isEmpty() const { return rowCount() == 0; }
size_t Table::rowCount() const { return openTable(*d_).orderSize(d_->tag); }

size_t Table::position() const {
  SharedTable& t = openTable(*d_);
  // No row counts as one past the end (position n), which next and prior treat as nowhere to move.
  if (d_->recno == 0) return t.orderSize(d_->tag);
  // The cached position holds only while the generation, tag and row all match; every change bumps
  // the generation, so any change forces a fresh orderPos.
  if (d_->cacheGeneration == t.generation() && d_->cacheTag == d_->tag && d_->cacheRecno == d_->recno)
    return d_->cachePos;
  size_t p = t.orderPos(d_->tag, d_->recno);
  d_->cacheGeneration = t.generation();
  d_->cacheTag = d_->tag;
  d_->cacheRecno = d_->recno;
  d_->cachePos = p;
  return p;
}

// Clamps to the last row: with 5 rows, moveTo(SIZE_MAX) lands on position 4. RowMoved is emitted
// even when the order is empty.
void Table::moveTo(size_t pos) {
  SharedTable& t = openTable(*d_);
  postPending(*this);
  size_t n = t.orderSize(d_->tag);
  if (n == 0) {
    d_->recno = 0;
    d_->eof = d_->bof = true;
  } else {
    setRow(*d_, std::min(pos, n - 1));
  }
  d_->emit(Change::RowMoved);
}

// A row being appended has no number until it is posted, so it reports 0.
uint32_t Table::recno() const { return d_->mode == Impl::Mode::Append ? 0 : d_->recno; }

bool Table::goToRecord(uint32_t recno) {
  SharedTable& t = openTable(*d_);
  // A row that is not live is refused before posting, so a pending edit stays pending.
  if (!t.isLive(recno)) return false;
  postPending(*this);
  d_->recno = recno;
  d_->eof = d_->bof = false;
  d_->emit(Change::RowMoved);
  return true;
}

// ---- Reading fields -------------------------------------------------------------

namespace {

// Throws an Error naming the table for an unknown field; `index` receives the field number that
// keys the pending memo map.
const Field& fieldOf(const SharedTable& t, std::string_view name, int* index = nullptr) {
  int i = t.schema().fieldIndex(name);
  if (i < 0) throw Error(t.dbfPath(), "the table has no field named \"" + std::string(name) + "\"");
  if (index) *index = i;
  return t.schema().fields[size_t(i)];
}

// While editing or appending, reads see the buffer, so set values show before post; browsing with
// no row gives null, which the readers turn into empty text, zero, false or blank.
const uint8_t* currentRecord(const Table::Impl& d) {
  if (d.mode != Table::Impl::Mode::Browse) return d.buffer.data();
  return d.recno ? d.t->rec(d.recno) : nullptr;
}

// A memo text set since edit() or append() wins; otherwise the block number in the record (or
// buffer) is read. An appended row has no number yet, so errors then name no record.
std::string memoOf(const Table::Impl& d, int fi, const uint8_t* rec) {
  if (d.mode != Table::Impl::Mode::Browse)
    if (auto it = d.memos.find(fi); it != d.memos.end()) return it->second;
  return d.t->memoText(d.t->schema().fields[size_t(fi)], rec, d.mode == Table::Impl::Mode::Append ? 0 : d.recno);
}

}  // namespace

std::string Table::text(std::string_view field) const {
  int fi = 0;
  fieldOf(openTable(*d_), field, &fi);
  return text(fi);
}

std::string Table::text(int fieldIndex) const {
  SharedTable& t = openTable(*d_);
  if (fieldIndex < 0 || size_t(fieldIndex) >= t.schema().fields.size())
    throw Error(t.dbfPath(), "field number " + std::to_string(fieldIndex) + " does not exist");
  const uint8_t* rec = currentRecord(*d_);
  if (!rec) return {};
  const Field& f = t.schema().fields[size_t(fieldIndex)];
  return f.type == 'M' ? memoOf(*d_, fieldIndex, rec) : fieldText(f, rec);
}

int64_t Table::integer(std::string_view field) const {
  double v = number(field);
  // NaN and magnitudes outside the int64 range give 0 instead of overflowing llround; 2.5 rounds
  // to 3, as llround rounds halves away from zero.
  if (!(std::fabs(v) < 9.2e18)) return 0;
  return int64_t(std::llround(v));
}

double Table::number(std::string_view field) const {
  SharedTable& t = openTable(*d_);
  const Field& f = fieldOf(t, field);
  // Only memo, date and logical fields are refused; every other type, character included, is read
  // through fieldNumber.
  if (f.type == 'M' || f.type == 'D' || f.type == 'L')
    throw Error(t.dbfPath(), "field " + f.name + " does not hold a number");
  const uint8_t* rec = currentRecord(*d_);
  return rec ? fieldNumber(f, rec) : 0.0;
}

Date Table::date(std::string_view field) const {
  SharedTable& t = openTable(*d_);
  const Field& f = fieldOf(t, field);
  // Character fields are accepted as well as date fields, and read through fieldDate.
  if (f.type != 'D' && f.type != 'C') throw Error(t.dbfPath(), "field " + f.name + " does not hold a date");
  const uint8_t* rec = currentRecord(*d_);
  return rec ? fieldDate(f, rec) : Date{};
}

bool Table::boolean(std::string_view field) const {
  SharedTable& t = openTable(*d_);
  const Field& f = fieldOf(t, field);
  const uint8_t* rec = currentRecord(*d_);
  // A memo field or a missing row reads as false.
  return rec && f.type != 'M' && fieldBoolean(f, rec);
}

std::string Table::memo(std::string_view field) const {
  SharedTable& t = openTable(*d_);
  int fi = 0;
  const Field& f = fieldOf(t, field, &fi);
  if (f.type != 'M') throw Error(t.dbfPath(), "field " + f.name + " is not a memo field");
  const uint8_t* rec = currentRecord(*d_);
  return rec ? memoOf(*d_, fi, rec) : std::string();
}

bool Table::isBlank(std::string_view field) const {
  SharedTable& t = openTable(*d_);
  int fi = 0;
  const Field& f = fieldOf(t, field, &fi);
  const uint8_t* rec = currentRecord(*d_);
  if (!rec) return true;
  // A pending memo is blank when its new text is empty; otherwise the record bytes decide, which
  // for a memo field are its block reference.
  if (f.type == 'M' && d_->mode != Impl::Mode::Browse)
    if (auto it = d_->memos.find(fi); it != d_->memos.end()) return it->second.empty();
  return fieldIsBlank(f, rec);
}

uint32_t Table::recnoAt(size_t pos) const {
  SharedTable& t = openTable(*d_);
  // Past the end gives 0, not an exception.
  return pos < t.orderSize(d_->tag) ? t.orderAt(d_->tag, pos) : 0;
}

// Reads stored rows by position without moving the cursor or seeing its edit buffer.
std::string Table::textAt(size_t pos, int fieldIndex) const {
  SharedTable& t = openTable(*d_);
  if (fieldIndex < 0 || size_t(fieldIndex) >= t.schema().fields.size())
    throw Error(t.dbfPath(), "field number " + std::to_string(fieldIndex) + " does not exist");
  if (pos >= t.orderSize(d_->tag)) return {};
  const uint32_t recno = t.orderAt(d_->tag, pos);
  const uint8_t* rec = t.rec(recno);
  const Field& f = t.schema().fields[size_t(fieldIndex)];
  return f.type == 'M' ? t.memoText(f, rec, recno) : fieldText(f, rec);
}

// ---- Writing fields ---------------------------------------------------------------

namespace {

void requireWritable(const Table::Impl& d) {
  SharedTable& t = openTable(d);
  if (d.readOnly) throw Error(t.dbfPath(), "the table is open read-only; changes are refused");
}

// Every setter needs a writable cursor and an edit() or append() in progress; read-only is checked
// first.
uint8_t* bufferFor(Table::Impl& d) {
  requireWritable(d);
  if (d.mode == Table::Impl::Mode::Browse)
    throw Error(d.t->dbfPath(), "a field can only be changed after edit() or append()");
  return d.buffer.data();
}

}  // namespace

void Table::setText(std::string_view field, std::string_view value) {
  uint8_t* buf = bufferFor(*d_);
  int fi = 0;
  const Field& f = fieldOf(*d_->t, field, &fi);
  // Memo text is only kept here; nothing is written to the memo file before post().
  if (f.type == 'M')
    d_->memos[fi] = std::string(value);
  else
    storeParsed(d_->t->dbfPath(), f, buf, value);
}

void Table::setInteger(std::string_view field, int64_t value) {
  uint8_t* buf = bufferFor(*d_);
  const Field& f = fieldOf(*d_->t, field);
  // Number fields take the integer directly; other types get its decimal text through setText, so
  // that field's own parsing applies, e.g. 42 stored as "42" in a character field.
  if (f.type == 'N' || f.type == 'F')
    storeInteger(d_->t->dbfPath(), f, buf, value);
  else
    setText(field, std::to_string(value));
}

void Table::setNumber(std::string_view field, double value) {
  uint8_t* buf = bufferFor(*d_);
  const Field& f = fieldOf(*d_->t, field);
  if (f.type != 'N' && f.type != 'F') throw Error(d_->t->dbfPath(), "field " + f.name + " is not a number field");
  storeNumber(d_->t->dbfPath(), f, buf, value);
}

void Table::setDate(std::string_view field, const Date& value) {
  uint8_t* buf = bufferFor(*d_);
  const Field& f = fieldOf(*d_->t, field);
  if (f.type != 'D') throw Error(d_->t->dbfPath(), "field " + f.name + " is not a date field");
  storeDate(d_->t->dbfPath(), f, buf, value);
}

void Table::setBoolean(std::string_view field, bool value) {
  uint8_t* buf = bufferFor(*d_);
  const Field& f = fieldOf(*d_->t, field);
  if (f.type != 'L') throw Error(d_->t->dbfPath(), "field " + f.name + " is not a logical field");
  storeBoolean(f, buf, value);
}

void Table::setMemo(std::string_view field, std::string_view bytes) {
  bufferFor(*d_);
  int fi = 0;
  const Field& f = fieldOf(*d_->t, field, &fi);
  if (f.type != 'M') throw Error(d_->t->dbfPath(), "field " + f.name + " is not a memo field");
  d_->memos[fi] = std::string(bytes);
}

void Table::setBlank(std::string_view field) {
  uint8_t* buf = bufferFor(*d_);
  int fi = 0;
  const Field& f = fieldOf(*d_->t, field, &fi);
  // A blank memo is an empty pending text, not a cleared block reference.
  if (f.type == 'M')
    d_->memos[fi].clear();
  else
    storeBlank(f, buf);
}

// ---- Changes ------------------------------------------------------------------------

void Table::append() {
  // Any pending edit is posted first; the new buffer is all spaces at the record length, and the
  // current row is remembered for cancel().
  requireWritable(*d_);
  postPending(*this);
  d_->beforeAppend = d_->recno;
  d_->buffer.assign(schema().recordLength, ' ');
  d_->memos.clear();
  d_->mode = Impl::Mode::Append;
}

void Table::edit() {
  requireWritable(*d_);
  // A second edit() while editing or appending keeps the pending changes rather than reloading the
  // row.
  if (d_->mode != Impl::Mode::Browse) return;
  if (d_->recno == 0) throw Error(dbfPath(), "there is no row to change");
  const uint8_t* rec = d_->t->rec(d_->recno);
  d_->buffer.assign(rec, rec + schema().recordLength);
  d_->memos.clear();
  d_->editRecno = d_->recno;
  d_->mode = Impl::Mode::Edit;
}

bool Table::editing() const { return d_->mode != Impl::Mode::Browse; }

void Table::post() {
  if (d_->mode == Impl::Mode::Browse) return;
  requireWritable(*d_);
  SharedTable& t = *d_->t;
  Impl::Mode mode = d_->mode;
  // The edit state is taken out and the mode set to Browse before the shared call, so the cursor
  // browses while the change runs.
  std::vector<uint8_t> buf = std::move(d_->buffer);
  std::map<int, std::string> memos = std::move(d_->memos);
  d_->mode = Impl::Mode::Browse;
  try {
    if (mode == Impl::Mode::Append) {
      uint32_t r = t.appendRecord(buf, memos, this);
      d_->recno = r;
      d_->eof = d_->bof = false;
      d_->emit(Change::RowMoved);
    } else {
      // Another cursor may have deleted the row meanwhile: updateRecord refuses.
      if (memos.empty() && t.isLive(d_->editRecno) && std::equal(buf.begin(), buf.end(), t.rec(d_->editRecno)))
        return;
      t.updateRecord(d_->editRecno, buf, memos, this);
    }
  } catch (...) {
    // On failure the edit state is restored so the caller can correct and post again, but only if
    // the cursor is still open and nothing moved it into another mode meanwhile.
    if (d_->t && d_->mode == Impl::Mode::Browse) {
      d_->buffer = std::move(buf);
      d_->memos = std::move(memos);
      d_->mode = mode;
    }
    throw;
  }
}

void Table::cancel() {
  if (d_->mode == Impl::Mode::Browse) return;
  bool wasAppend = d_->mode == Impl::Mode::Append;
  d_->mode = Impl::Mode::Browse;
  d_->buffer.clear();
  d_->memos.clear();
  // After a cancelled append the cursor returns to the row it was on, when that row is still live,
  // else to the first row of the current order.
  if (wasAppend) {
    SharedTable& t = openTable(*d_);
    if (d_->beforeAppend && t.isLive(d_->beforeAppend)) {
      d_->recno = d_->beforeAppend;
    } else {
      size_t n = t.orderSize(d_->tag);
      d_->recno = n ? t.orderAt(d_->tag, 0) : 0;
      d_->eof = d_->bof = n == 0;
    }
  }
}

void Table::remove() {
  requireWritable(*d_);
  // Removing a row still being appended only drops it; otherwise a pending edit is discarded, not
  // posted, before the delete.
  if (d_->mode == Impl::Mode::Append) return cancel();
  cancel();
  if (d_->recno == 0) throw Error(dbfPath(), "there is no row to delete");
  d_->t->deleteRecord(d_->recno, this);
}

namespace {

// What a tag orders by, when that is one field (possibly upper-cased).
struct TagField {
  std::string name;
  bool upper = false;
};

// Drops spaces and upper-cases: "upper( name )" gives {"NAME", true}, "Name" gives {"NAME",
// false}. The size test needs at least one character between the parentheses.
TagField tagField(std::string_view expression) {
  std::string e;
  for (char c : expression)
    if (c != ' ') e += char(upper1252(uint8_t(c)));
  if (e.size() > 7 && e.compare(0, 6, "UPPER(") == 0 && e.back() == ')')
    return {e.substr(6, e.size() - 7), true};
  return {e, false};
}

// The number a locate looks for, when a not-found after bisecting a tag on
// the field can be trusted: a whole number other than zero, small enough to
// be exact in binary floating point. Blank and unreadable fields count as
// zero, and fractions may be rounded differently by the index keys, so those
// searches always end with a scan.
bool trustedNumber(double x) { return x != 0 && std::fabs(x) < 1e15 && x == std::floor(x); }

}  // namespace

// Moves to the first match in the current order and returns true; on no match it returns false and
// the cursor stays where it was.
bool Table::locate(std::string_view field, std::string_view value, bool ignoreCase, bool partialKey) {
  SharedTable& t = openTable(*d_);
  postPending(*this);
  int fi = 0;
  const Field& f = fieldOf(t, field, &fi);
  const int tag = d_->tag;
  const size_t n = t.orderSize(tag);
  auto found = [&](size_t pos) {
    setRow(*d_, pos);
    d_->emit(Change::RowMoved);
    return true;
  };
  // Does the selected tag order the rows by exactly this field?
  TagField by;
  bool descending = false;
  if (tag >= 0) {
    const TagDef& def = t.index()->tag(size_t(tag));
    by = tagField(def.expression);
    descending = def.descending;
    // The tag can serve a bisection only when its expression is this field; otherwise the name is
    // cleared and the search scans.
    if (!sameName(by.name, f.name)) by.name.clear();
  }
  // First position whose row is not before the sought value in tag order;
  // `before(pos)` says the row at pos sorts before it.
  auto bisect = [&](auto before) {
    // Lower bound over positions; `before` turns the comparison around for a descending tag.
    size_t lo = 0, hi = n;
    while (lo < hi) {
      size_t mid = lo + (hi - lo) / 2;
      if (before(mid))
        lo = mid + 1;
      else
        hi = mid;
    }
    return lo;
  };

  if (f.type == 'N' || f.type == 'F') {
    double x = 0;
    if (!parseNumber(value, x)) return false;
    auto valueAt = [&](size_t pos) { return fieldNumber(f, t.rec(t.orderAt(tag, pos))); };
    // A tag on UPPER() of a number field is never bisected.
    if (!by.name.empty() && !by.upper) {
      size_t lo = bisect([&](size_t pos) {
        double v = valueAt(pos);
        return descending ? v > x : v < x;
      });
      // The found row must hold the value and the row before must not, so an order that disagrees
      // with the records falls through to the scan instead of giving a wrong first match.
      if (lo < n && valueAt(lo) == x && (lo == 0 || valueAt(lo - 1) != x)) return found(lo);
      // The rows around the gap confirm that no row holds the value.
      bool gap = (lo == n || valueAt(lo) != x) && (lo == 0 || valueAt(lo - 1) != x);
      // Searching 7 where the bisection lands between rows holding 6 and 8 returns false at once;
      // searching 0 or 2.5 still scans.
      if (gap && trustedNumber(x)) return false;
    }
    for (size_t pos = 0; pos < n; ++pos)
      if (valueAt(pos) == x) return found(pos);
    return false;
  }
  if (!partialKey)
    while (!value.empty() && value.back() == ' ') value.remove_suffix(1);
  // An empty partial key matches every row, so the first row is found.
  if (partialKey && value.empty()) return n > 0 && found(0);
  if (f.type == 'C') {
    // A value longer than the field can match neither exactly nor as a prefix.
    if (value.size() > f.length) return false;
    auto matchesAt = [&](size_t pos) {
      return textMatches(t.rec(t.orderAt(tag, pos)) + f.offset, f.length, value, ignoreCase, partialKey);
    };
    // Keys are compared byte by byte through a weight table in which every
    // byte has its own rank, so the rows whose key begins with given bytes
    // stand together in the tag: a tag on the field serves a search that
    // respects case, a tag on UPPER(field) one that ignores it.
    if (!by.name.empty() && by.upper == ignoreCase) {
      Collation collation(t.schema().languageDriver);
      std::string sought(value);
      // An exact search pads to the field length so the whole key is compared: "ABC" in a 10-byte
      // field becomes "ABC" and seven spaces.
      if (!partialKey) sought.resize(f.length, ' ');
      if (ignoreCase)
        for (char& c : sought) c = char(upper1252(uint8_t(c)));
      const auto* v = reinterpret_cast<const uint8_t*>(sought.data());
      size_t lo = bisect([&](size_t pos) {
        const uint8_t* text = t.rec(t.orderAt(tag, pos)) + f.offset;
        uint8_t key[256];
        for (size_t i = 0; i < sought.size(); ++i) key[i] = ignoreCase ? upper1252(text[i]) : text[i];
        int c = collation.compare(key, v, sought.size());
        return descending ? c > 0 : c < 0;
      });
      if (lo < n && matchesAt(lo) && (lo == 0 || !matchesAt(lo - 1))) return found(lo);
      // A prefix that no key begins with is absent; an exact search may
      // still meet a field padded with zero bytes, which only a scan finds.
      if (partialKey && (lo == n || !matchesAt(lo)) && (lo == 0 || !matchesAt(lo - 1))) return false;
    }
    // The scan: the first byte rules out most rows before the full compare.
    const uint8_t* up = upperTable();
    const uint8_t first = value.empty() ? 0 : uint8_t(value[0]);
    const uint8_t firstKey = ignoreCase ? up[first] : first;
    constexpr size_t kAhead = 8;  // rows in tag order lie all over memory: fetch ahead
    for (size_t pos = 0; pos < n; ++pos) {
      if (pos + kAhead < n) __builtin_prefetch(t.rec(t.orderAt(tag, pos + kAhead)) + f.offset);
      const uint8_t* text = t.rec(t.orderAt(tag, pos)) + f.offset;
      // Rows whose first byte differs are skipped before textMatches; an empty value skips the
      // filter.
      if (!value.empty() && (ignoreCase ? up[text[0]] : text[0]) != firstKey) continue;
      if (textMatches(text, f.length, value, ignoreCase, partialKey)) return found(pos);
    }
    return false;
  }
  // Other types, memo included, compare their formatted text, read row by row.
  for (size_t pos = 0; pos < n; ++pos) {
    const uint32_t recno = t.orderAt(tag, pos);
    const uint8_t* rec = t.rec(recno);
    std::string s = f.type == 'M' ? t.memoText(f, rec, recno) : fieldText(f, rec);
    if (textMatches(reinterpret_cast<const uint8_t*>(s.data()), s.size(), value, ignoreCase, partialKey))
      return found(pos);
  }
  return false;
}

void Table::pack() {
  requireWritable(*d_);
  postPending(*this);
  // keepRows is true here; empty() passes false and cancels, rather than posts, a pending edit
  // first.
  d_->t->pack(this, true);
}

void Table::empty() {
  requireWritable(*d_);
  cancel();
  d_->t->pack(this, false);
}

void Table::rebuildTags(const std::vector<TagDef>& defs) {
  requireWritable(*d_);
  // A pending edit is posted before the tags are rebuilt.
  postPending(*this);
  d_->t->rebuildTags(defs, this);
}

void Table::flush() { openTable(*d_).flush(); }

std::vector<std::string> Table::check() const { return openTable(*d_).check(); }

}  // namespace dbase
