#include "shared_table.h"

#include <sys/stat.h>
#include <unistd.h>

#include <algorithm>
#include <climits>
#include <cstdlib>
#include <cstring>

#include "fault_hook.h"
#include "field_value.h"
#include "key_expression.h"
#include "table_impl.h"

namespace dbase {
namespace {

// TDbf's byte-range locks (shared mode): a record's byte counts down from
// 0x7FFFFFFF, the byte 0x7FFFFFFF itself guards appends, and its table lock
// covers all of them; a memo write locks the first 512 bytes of the .dbt.
constexpr uint64_t kTableLockStart = 1147483647, kTableLockLength = 1000000001;
constexpr uint64_t kMemoLockLength = 512;
constexpr const char* kMarkerHead = "promenix pack\n";
constexpr const char* kMarkerEnd = "end\n";
constexpr const char* kMarkerVersion = "\nversion ";  // the sealed .dbf's version byte, in decimal

std::map<std::string, std::weak_ptr<SharedTable>>& registry() {
  static std::map<std::string, std::weak_ptr<SharedTable>> r;
  return r;
}

std::string joinPath(const std::string& folder, const std::string& name) {
  return folder.empty() ? name : folder + "/" + name;
}

// Records of a table under construction, as the index builder reads them.
class VectorSource final : public RecordSource {
 public:
  VectorSource(const RecordBytes& data, uint16_t recordLength)
      : data_(data), recordLength_(recordLength) {}
  uint32_t recordCount() const override { return uint32_t(data_.size() / recordLength_); }
  const uint8_t* record(uint32_t recno) override { return data_.data() + size_t(recno - 1) * recordLength_; }

 private:
  const RecordBytes& data_;
  uint16_t recordLength_;
};

std::string readSmallFile(const std::string& path) {
  PosixFile f(path, PosixFile::Mode::ReadOnly);
  uint64_t n = std::min<uint64_t>(f.size(), 4096);
  std::string s(n, '\0');
  if (n) f.readAt(0, s.data(), n);
  return s;
}

}  // namespace

// ---- Names and recovery ----------------------------------------------------

SharedTable::SharedTable(std::string folder, std::string fileName)
    : folder_(std::move(folder)), fileName_(std::move(fileName)) {
  dbfPath_ = joinPath(folder_, fileName_);
  size_t dot = fileName_.rfind('.');
  std::string ext = dot == std::string::npos ? "" : fileName_.substr(dot + 1);
  stem_ = dot == std::string::npos ? fileName_ : fileName_.substr(0, dot);
  extCase_ = (!ext.empty() && ext[0] >= 'A' && ext[0] <= 'Z') ? "upper" : "lower";
}

static std::string siblingName(const std::string& folder, const std::string& stem, const std::string& extCase,
                               const char* ext, bool copy) {
  std::string e(ext);
  if (extCase == "upper")
    for (char& c : e) c = char(std::toupper(uint8_t(c)));
  return joinPath(folder, stem + (copy ? "_1" : "") + "." + e);
}

std::string SharedTable::sibling(const char* ext, bool copy) const {
  return siblingName(folder_, stem_, extCase_, ext, copy);
}

void recoverInterruptedPack(const std::string& folder, const std::string& stem, const std::string& extCase) {
  std::string marker = siblingName(folder, stem, extCase, "ok", true);
  if (!fileExists(marker)) return;
  std::string dbf = siblingName(folder, stem, extCase, "dbf", false);
  std::string copyDbf = siblingName(folder, stem, extCase, "dbf", true);
  // A packer alive holds LOCK_EX on the .dbf and on its copy (which it may
  // already have renamed to the .dbf): both locks are taken, so that no
  // second process recovers at the same time either.
  PosixFile guard, copyGuard;
  auto lockExclusive = [&](PosixFile& f, const std::string& path) {
    if (!fileExists(path)) return;
    f = PosixFile(path, ::access(path.c_str(), W_OK) == 0 ? PosixFile::Mode::ReadWrite : PosixFile::Mode::ReadOnly);
    if (!f.lockWhole(true))
      throw Error(dbf, "the table is being reorganised by another program; try again in a moment");
  };
  lockExclusive(guard, dbf);
  lockExclusive(copyGuard, copyDbf);
  std::string content = readSmallFile(marker);
  bool complete = content.rfind(kMarkerHead, 0) == 0 && content.size() >= std::strlen(kMarkerEnd) &&
                  content.compare(content.size() - std::strlen(kMarkerEnd), std::string::npos, kMarkerEnd) == 0;
  // The .dbf first: the order of the swap (see LOCKING.md); markers of
  // earlier versions listed the same files.
  const char* exts[] = {"dbf", "dbt", "mdx"};
  for (const char* ext : exts) {
    std::string copy = siblingName(folder, stem, extCase, ext, true);
    if (!fileExists(copy)) continue;
    // A complete marker means the copy was whole and flushed: finish the
    // swap. Without one the copy may be partial: drop it, the table is intact.
    if (complete && content.find(std::string("\n") + ext + "\n") != std::string::npos)
      renameFile(copy, siblingName(folder, stem, extCase, ext, false));
    else
      removeFile(copy);
  }
  // The new .dbf was written sealed (version byte 0, which other programs
  // refuse); its version byte goes in once every file is in place.
  if (size_t at = content.find(kMarkerVersion); complete && at != std::string::npos && fileExists(dbf)) {
    const uint8_t version = uint8_t(std::strtoul(content.c_str() + at + std::strlen(kMarkerVersion), nullptr, 10));
    PosixFile table(dbf, PosixFile::Mode::ReadWrite);
    uint8_t now = 0xFF;
    table.readAt(0, &now, 1);
    if (now == 0 && version != 0) {
      table.writeAt(0, &version, 1);
      table.sync();
    }
  }
  syncFolder(folder);
  removeFile(marker);
  syncFolder(folder);
}

// ---- Open and close ----------------------------------------------------------

std::shared_ptr<SharedTable> SharedTable::acquire(const std::string& folder, const std::string& fileName,
                                                  bool writable, bool exclusive) {
  std::string path = joinPath(folder, fileName);
  if (fileName.empty()) throw Error(path, "no table file name given");
  char* real = ::realpath(folder.empty() ? "." : folder.c_str(), nullptr);
  if (!real) throw Error(path, "the table folder does not exist");
  std::string key = std::string(real) + "/" + fileName;
  std::free(real);

  auto& reg = registry();
  if (auto it = reg.find(key); it != reg.end()) {
    // A table closed after a failed pack is left to its cursors; a new open
    // reads the files afresh.
    if (auto open = it->second.lock(); open && open->usable()) {
      if (exclusive) throw Error(path, "the table is in use by another window; it cannot be opened exclusively");
      if (open->exclusive_) throw Error(path, "the table is open exclusively in another window");
      if (writable && !open->dbf_.writable()) throw Error(path, "the file is write-protected; it can only be read");
      return open;
    }
  }
  std::shared_ptr<SharedTable> table(new SharedTable(folder, fileName));
  table->key_ = key;
  table->load(exclusive);
  if (writable && !table->dbf_.writable()) throw Error(path, "the file is write-protected; it can only be read");
  if (writable) table->removeLeftoverCopies();
  reg[key] = table;
  return table;
}

void SharedTable::removeLeftoverCopies() {
  // Holding the table's lock, no pack or index rebuild of another process
  // is at work (each holds LOCK_EX throughout); a marker would have been
  // dealt with by the open.
  if (fileExists(sibling("ok", true))) return;
  for (const char* ext : {"dbf", "dbt", "mdx"}) {
    try {
      removeFile(sibling(ext, true));
    } catch (const Error&) {
      // Only space is lost; check() reports the file.
    }
  }
}

void SharedTable::load(bool exclusive, Reload* next) {
  PosixFile f;
  if (next) {
    // The pack's new .dbf, held LOCK_EX since it was created: no other
    // program can have locked it in between. A shared table goes back to
    // LOCK_SH (its writer locks were taken on the new files before the swap).
    f = std::move(next->dbf);
    if (!exclusive && !f.lockWhole(false))
      throw Error(dbfPath_, "another program took the table at the moment it was reopened");
  } else {
    recoverInterruptedPack(folder_, stem_, extCase_);
    bool canWrite = ::access(dbfPath_.c_str(), W_OK) == 0;
    f = PosixFile(dbfPath_, canWrite ? PosixFile::Mode::ReadWrite : PosixFile::Mode::ReadOnly);
    if (!f.lockWhole(exclusive))
      throw Error(dbfPath_, exclusive ? "the table is in use by another program; it cannot be opened exclusively"
                                      : "the table is open exclusively in another program");
  }
  const bool canWrite = f.writable();
  Schema schema;
  DbfHeader header = readDbfHeader(f, schema);
  // Room for appends: growing a table of many megabytes by doubling would
  // copy all of it at some append.
  const size_t bytes = size_t(header.recordCount) * header.recordLength;
  RecordBytes data;
  if (next && next->written && next->written->size() == bytes) {
    data = std::move(*next->written);  // the records just written (pack): no need to read them back
  } else {
    data.reserve((size_t(header.recordCount) + std::max<size_t>(header.recordCount / 8, 1024)) * header.recordLength);
    data.resize(bytes);
    if (!data.empty()) f.readAt(header.headerLength, data.data(), data.size());
  }
  std::unique_ptr<MemoFile> memo;
  if (schema.hasMemo()) {
    std::string dbt = sibling("dbt");
    if (next && next->dbt.isOpen()) {
      memo = std::make_unique<MemoFile>(std::move(next->dbt), header.dbase3Memo());
    } else {
      if (!fileExists(dbt)) throw Error(dbt, "memo file not found");
      memo = std::make_unique<MemoFile>(dbt, canWrite && ::access(dbt.c_str(), W_OK) == 0, header.dbase3Memo());
    }
  }
  dbf_ = std::move(f);
  header_ = header;
  schema_ = std::move(schema);
  data_ = std::move(data);
  memo_ = std::move(memo);
  memoRefs_.clear();
  memoRefsBuilt_ = false;
  headerWritten_ = {};
  std::vector<bool> live(header_.recordCount);
  for (uint32_t r = 1; r <= header_.recordCount; ++r) live[r - 1] = rec(r)[0] != '*';
  live_.assign(live);
  index_.reset();
  std::string mdx = sibling("mdx");
  if (next && next->index)
    index_ = std::move(next->index);
  else if (header_.mdxFlag != 0 && fileExists(mdx))
    index_ = ProductionIndex::open(mdx, schema_, *this, dbf_.writable() && ::access(mdx.c_str(), W_OK) == 0);
  // An index left dirty by a crash shows orders computed from the records;
  // holding the table alone, replace the file now (by a complete copy
  // renamed over it) rather than at the first change. A shared open leaves
  // that to the first change: another process may be reading the file.
  if (index_ && index_->staleOnDisk() && exclusive && dbf_.writable() && ::access(mdx.c_str(), W_OK) == 0) {
    std::vector<TagDef> defs;
    std::vector<std::vector<uint32_t>> presumed;
    for (size_t t = 0; t < index_->tagCount(); ++t) {
      defs.push_back(index_->tag(t));
      presumed.push_back(index_->liveOrder(t));
    }
    std::unique_ptr<ProductionIndex> fresh = writeIndexCopy(defs, presumed);
    index_ = std::move(fresh);
  }
  ++generation_;
}

SharedTable::~SharedTable() {
  try {
    flush();
  } catch (...) {
    // Closing must not throw; the data was written by each post already.
  }
  auto& reg = registry();
  if (auto it = reg.find(key_); it != reg.end() && it->second.expired()) reg.erase(it);
}

void SharedTable::attach(Table* cursor, bool writable, bool exclusive) {
  if (writable && !exclusive_ && !exclusive && writers_ == 0) takeWriterLock();
  cursors_.push_back(cursor);
  if (writable) ++writers_;
  if (exclusive) exclusive_ = true;
}

void SharedTable::detach(Table* cursor, bool writable) {
  cursors_.erase(std::remove(cursors_.begin(), cursors_.end(), cursor), cursors_.end());
  if (writable && --writers_ == 0) releaseWriterLock();
  if (cursors_.empty()) exclusive_ = false;
}

void SharedTable::takeWriterLock() {
  if (writerLock_ || exclusive_) return;
  // Held while this process may write: every lock TDbf takes to change the
  // table (its table lock spans the record and append bytes) and its memo
  // lock, so that no other program changes rows behind the records we hold
  // in memory, and a post needs no lock calls of its own.
  if (!dbf_.lockRange(kTableLockStart, kTableLockLength, true))
    throw Error(dbfPath_, "the table is being changed by another program; it can only be opened read-only now");
  if (memo_ && !memo_->file().lockRange(0, kMemoLockLength, true)) {
    dbf_.unlockRange(kTableLockStart, kTableLockLength);
    throw Error(memo_->path(), "the memo file is being changed by another program; the table can only be opened read-only now");
  }
  writerLock_ = true;
}

void SharedTable::releaseWriterLock() {
  if (!writerLock_) return;
  dbf_.unlockRange(kTableLockStart, kTableLockLength);
  if (memo_) memo_->file().unlockRange(0, kMemoLockLength);
  writerLock_ = false;
}

// ---- Reading -----------------------------------------------------------------

size_t SharedTable::orderPos(int tag, uint32_t recno) const {
  if (tag < 0) return live_.positionOf(recno);
  if (!isLive(recno)) return index_->size(size_t(tag));
  return index_->positionOf(size_t(tag), recno, rec(recno));
}

uint32_t SharedTable::memoBlockOf(const Field& f, const uint8_t* record) const {
  uint32_t block = 0;
  if (!fieldMemoBlock(f, record, block))
    throw Error(dbfPath_, "damaged table: memo field " + f.name + " holds \"" +
                              std::string(fieldBytes(f, record)) + "\", not a block number");
  if (block != 0 && !memo_) throw Error(dbfPath_, "the table has no memo file");
  return block;
}

std::string SharedTable::memoText(const Field& f, const uint8_t* record, uint32_t recno) const {
  try {
    uint32_t block = memoBlockOf(f, record);
    return block == 0 ? std::string() : memo_->read(block);
  } catch (const Error& e) {
    if (recno == 0) throw;
    // The message names the file; the caller needs the row too.
    std::string what = e.what();
    if (!e.file().empty() && what.rfind(e.file() + ": ", 0) == 0) what.erase(0, e.file().size() + 2);
    throw Error(e.file(), "record " + std::to_string(recno) + " field " + f.name + ": " + what);
  }
}

// ---- Changes -----------------------------------------------------------------


void SharedTable::writeMemos(const uint8_t* old, std::vector<uint8_t>& record,
                             const std::map<int, std::string>& memos) {
  if (memos.empty()) return;
  if (!memo_) throw Error(dbfPath_, "the table has no memo file");
  for (const auto& [fi, text] : memos) {
    const Field& f = schema_.fields[size_t(fi)];
    uint32_t oldBlock = 0;
    if (old && !fieldMemoBlock(f, old, oldBlock)) oldBlock = 0;
    // A block another row points to too is never written over.
    if (oldBlock != 0 && memoBlockShared(oldBlock)) oldBlock = 0;
    storeMemoBlock(f, record.data(), memo_->write(oldBlock, text));
  }
}

void SharedTable::countMemoRefs(const uint8_t* record, int delta) {
  if (!memoRefsBuilt_) return;
  for (const Field& f : schema_.fields) {
    uint32_t block = 0;
    if (f.type == 'M' && fieldMemoBlock(f, record, block) && block != 0) memoRefs_[block] += delta;
  }
}

bool SharedTable::memoBlockShared(uint32_t block) {
  if (!memoRefsBuilt_) {
    memoRefsBuilt_ = true;
    for (uint32_t r = 1; r <= header_.recordCount; ++r)
      if (isLive(r)) countMemoRefs(rec(r), +1);
  }
  auto it = memoRefs_.find(block);
  return it != memoRefs_.end() && it->second > 1;
}

uint32_t SharedTable::appendRecord(std::vector<uint8_t>& record, const std::map<int, std::string>& memos,
                                   Table* origin) {
  requireUsable();
  if (header_.recordCount == 0xFFFFFFFEu) throw Error(dbfPath_, "the table is full");
  record[0] = ' ';
  writeMemos(nullptr, record, memos);
  // The index is marked dirty on disk before the record changes.
  if (index_) index_->prepareChange();
  uint32_t recno = header_.recordCount + 1;
  std::vector<uint8_t> out(record);
  out.push_back(0x1A);
  dbf_.writeAt(header_.recordOffset(recno), out.data(), out.size());
  writeCountAndDate(dbf_, recno, &headerWritten_);
  const size_t at = data_.size();
  data_.resize(at + record.size());  // not zeroed first; insert() would copy byte by byte
  std::memcpy(data_.data() + at, record.data(), record.size());
  header_.recordCount = recno;
  live_.append(true);
  countMemoRefs(rec(recno), +1);
  ++generation_;
  if (index_) index_->insert(recno, rec(recno));
  notify(Change::DataChanged, origin);
  return recno;
}

void SharedTable::updateRecord(uint32_t recno, std::vector<uint8_t>& record, const std::map<int, std::string>& memos,
                               Table* origin) {
  requireUsable();
  if (!isLive(recno)) throw Error(dbfPath_, "the row was deleted in another window; the change was not stored");
  std::vector<uint8_t> old(rec(recno), rec(recno) + schema_.recordLength);
  record[0] = ' ';
  writeMemos(old.data(), record, memos);
  if (index_) index_->prepareChange();
  dbf_.writeAt(header_.recordOffset(recno), record.data(), record.size());
  writeCountAndDate(dbf_, header_.recordCount, &headerWritten_);
  std::memcpy(data_.data() + size_t(recno - 1) * schema_.recordLength, record.data(), record.size());
  countMemoRefs(old.data(), -1);
  countMemoRefs(rec(recno), +1);
  ++generation_;
  if (index_) index_->update(recno, old.data(), rec(recno));
  notify(Change::DataChanged, origin);
}

void SharedTable::deleteRecord(uint32_t recno, Table* origin) {
  requireUsable();
  if (!isLive(recno)) return;
  std::vector<Table*> moved;
  for (Table* c : cursors_)
    if (c->d_->recno == recno) {
      c->d_->pendingPos = orderPos(c->d_->tag, recno);
      moved.push_back(c);
    }
  std::vector<uint8_t> old(rec(recno), rec(recno) + schema_.recordLength);
  const uint8_t star = '*';
  if (index_) index_->prepareChange();
  dbf_.writeAt(header_.recordOffset(recno), &star, 1);
  writeCountAndDate(dbf_, header_.recordCount, &headerWritten_);
  data_[size_t(recno - 1) * schema_.recordLength] = star;
  live_.kill(recno);
  countMemoRefs(old.data(), -1);
  ++generation_;
  if (index_) index_->remove(recno, old.data());
  for (Table* c : moved) {
    Table::Impl& d = *c->d_;
    size_t n = orderSize(d.tag);
    if (n == 0) {
      d.recno = 0;
      d.eof = d.bof = true;
    } else if (d.pendingPos < n) {
      d.recno = orderAt(d.tag, d.pendingPos);
      d.eof = d.bof = false;
    } else {
      d.recno = orderAt(d.tag, n - 1);
      d.eof = true;
      d.bof = false;
    }
  }
  notify(Change::DataChanged, origin, moved);
}

void SharedTable::requireAlone(Table* origin, const char* what) {
  if (!dbf_.writable()) throw Error(dbfPath_, "the file is write-protected");
  if (cursors_.size() != 1 || cursors_[0] != origin)
    throw Error(dbfPath_, std::string(what) + " needs the table to itself; it is open in another window");
  if (!exclusive_ && !dbf_.lockWhole(true)) {
    dbf_.lockWhole(false);
    throw Error(dbfPath_, std::string(what) + " needs the table to itself; it is open in another program");
  }
}

void SharedTable::releaseAlone(bool exclusive) {
  if (!exclusive) dbf_.lockWhole(false);
}

void SharedTable::pack(Table* origin, bool keepRows) {
  requireUsable();
  requireAlone(origin, keepRows ? "Packing" : "Emptying");
  const bool exclusive = exclusive_;
  const bool writerLock = writerLock_;
  const std::string copyDbf = sibling("dbf", true), copyDbt = sibling("dbt", true), copyMdx = sibling("mdx", true);
  const std::string marker = sibling("ok", true);
  const std::string dbt = sibling("dbt"), mdx = sibling("mdx");
  const bool hasMemo = memo_ != nullptr;
  const bool hasIndex = index_ != nullptr;
  const uint8_t version = header_.version;
  auto dropCopies = [&] {
    for (const std::string* p : {&copyDbf, &copyDbt, &copyMdx, &marker}) removeFile(*p);
  };
  RecordBytes data;  // the new records, kept to serve the table after the swap
  std::vector<uint32_t> newRecno;  // per old record: its number in the copy, 0 if dropped
  Reload next;                     // the new files, kept open (and locked) to serve after the swap
  std::unique_ptr<ProductionIndex> newIndex;
  try {
    // The old index made consistent on disk first: a crash during the
    // copy then leaves the old table whole, index included.
    if (index_) index_->flush();
    dropCopies();
    // 1. The complete working copy: records, memos, index.
    uint32_t count = 0;
    // The new memo file is written as it grows, a megabyte at a time.
    const uint32_t blockSize = hasMemo ? memo_->blockSize() : 512;
    std::string memoBytes = MemoFile::headerBlock(1, blockSize);
    uint64_t memoWritten = 0;
    auto writeMemoBytes = [&] {
      next.dbt.writeAt(memoWritten, memoBytes.data(), memoBytes.size());
      memoWritten += memoBytes.size();
      memoBytes.clear();
    };
    if (hasMemo) next.dbt = PosixFile(copyDbt, PosixFile::Mode::CreateNew);
    if (keepRows) {
      if (hasMemo) memo_->setReadAhead(1u << 20);
      data.reserve((live_.size() + std::max<size_t>(live_.size() / 8, 1024)) * schema_.recordLength);
      newRecno.assign(size_t(header_.recordCount) + 1, 0);
      for (uint32_t r = 1; r <= header_.recordCount; ++r) {
        if (!isLive(r)) continue;
        newRecno[r] = count + 1;
        const uint8_t* src = rec(r);
        size_t at = data.size();
        data.resize(at + schema_.recordLength);  // not zeroed first; insert() would copy byte by byte
        std::memcpy(data.data() + at, src, schema_.recordLength);
        data[at] = ' ';
        for (const Field& f : schema_.fields) {
          if (f.type != 'M') continue;
          uint64_t block = (memoWritten + memoBytes.size()) / blockSize;
          if (block > 0x7FFFFFFF) throw Error(copyDbt, "the memo file would be too large");
          const uint32_t source = memoBlockOf(f, src);
          size_t copied = 0;
          try {
            copied = source == 0 ? 0 : memo_->copyEncoded(source, memoBytes);
          } catch (const Error& e) {
            // A damaged memo is not carried into the packed table (its
            // bytes would be read on as text, or lost): the pack stops here.
            std::string what = e.what();
            if (what.rfind(e.file() + ": ", 0) == 0) what.erase(0, e.file().size() + 2);
            throw Error(e.file(), "record " + std::to_string(r) + " field " + f.name + ": " + what +
                                      "; the table was not packed (give the row a new memo text or clear it first)");
          }
          if (copied == 0) {
            storeBlank(f, data.data() + at);
            continue;
          }
          storeMemoBlock(f, data.data() + at, uint32_t(block));
          if (memoBytes.size() >= (1u << 20)) writeMemoBytes();
        }
        ++count;
      }
    }
    if (hasMemo) {
      writeMemoBytes();
      std::string head = MemoFile::headerBlock(uint32_t(memoWritten / blockSize), blockSize);
      next.dbt.writeAt(0, head.data(), 4);
      next.dbt.sync();
      memo_->setReadAhead(0);
    }
    faultPoint("pack:copy-dbt");
    DbfHeader h = header_;
    h.recordCount = count;
    h.mdxFlag = hasIndex ? 1 : 0;
    {
      // Locked LOCK_EX from its creation until the table is reloaded from it,
      // so that no other program can open or lock it on the way.
      next.dbf = PosixFile(copyDbf, PosixFile::Mode::CreateNew);
      if (!next.dbf.lockWhole(true)) throw Error(copyDbf, "another program holds the working copy");
      std::string head = buildDbfHeader(h, schema_);
      // Sealed: version byte 0, which every reader refuses, until the .dbt
      // and .mdx are in place too (see LOCKING.md).
      head[0] = '\0';
      next.dbf.writeAt(0, head.data(), head.size());
      data.push_back(0x1A);
      next.dbf.writeAt(head.size(), data.data(), data.size());
      data.pop_back();
      next.dbf.sync();
    }
    faultPoint("pack:copy-dbf");
    if (hasIndex) {
      // Packing keeps the order of the rows, so each tag's order stays as
      // it is, renumbered; create() checks it against the keys.
      std::vector<TagDef> defs;
      std::vector<std::vector<uint32_t>> presumed;
      for (size_t t = 0; t < index_->tagCount(); ++t) {
        defs.push_back(index_->tag(t));
        std::vector<uint32_t> order = index_->liveOrder(t);
        for (uint32_t& r : order) r = r < newRecno.size() ? newRecno[r] : 0;
        presumed.push_back(std::move(order));
      }
      VectorSource rows(data, schema_.recordLength);
      newIndex = ProductionIndex::create(copyMdx, schema_, defs, rows, stem_, presumed);
      newIndex->flush();
    }
    faultPoint("pack:copy-mdx");
    // A shared table keeps other writers out after the swap too: the locks
    // go on the new files now, while no other program can have them.
    if (writerLock) {
      if (!next.dbf.lockRange(kTableLockStart, kTableLockLength, true) ||
          (hasMemo && !next.dbt.lockRange(0, kMemoLockLength, true)))
        throw Error(copyDbf, "another program holds a lock on the working copy");
    }
    // 2. The marker: from here on the copy replaces the table, even after a crash.
    std::string content = kMarkerHead;
    content += "dbf\n";
    if (hasMemo) content += "dbt\n";
    if (hasIndex) content += "mdx\n";
    content += std::string(kMarkerVersion + 1) + std::to_string(h.version) + "\n";
    content += kMarkerEnd;
    syncFolder(folder_);
    writeWholeFile(marker, content);
    syncFolder(folder_);
    faultPoint("pack:marker");
  } catch (...) {
    if (hasMemo) memo_->setReadAhead(0);
    try {
      dropCopies();
    } catch (...) {
    }
    releaseAlone(exclusive);
    throw;
  }
  // 3. The swap: renames only, the old files still open (closing them would
  // free their blocks inside the renames), the sealed .dbf first. Until the
  // version byte is written, every reader refuses the table.
  auto failed = [&](const std::string& stage, const char* detail) {
    const std::string why = stage + " (" + detail + "); the table was closed: open it again, which completes the pack";
    closeAfterFailure(why);
    return Error(dbfPath_, why);
  };
  try {
    renameFile(copyDbf, dbfPath_);
    faultPoint("pack:rename-dbf");
    if (hasMemo) {
      renameFile(copyDbt, dbt);
      faultPoint("pack:rename-dbt");
    }
    if (hasIndex) {
      renameFile(copyMdx, mdx);
      faultPoint("pack:rename-mdx");
    }
    next.dbf.writeAt(0, &version, 1);
    faultPoint("pack:unsealed");
    next.dbf.sync();
    syncFolder(folder_);
    removeFile(marker);
    syncFolder(folder_);
    faultPoint("pack:done");
  } catch (const std::exception& e) {
    throw failed("the files of the packed table could not all be put in place", e.what());
  } catch (...) {
    throw failed("the files of the packed table could not all be put in place", "stopped");
  }
  // 4. The table goes on with the files just written; the old ones are closed now.
  try {
    faultPoint("pack:reload");
    index_.reset();
    memo_.reset();
    if (newIndex) newIndex->renamed(mdx);
    next.written = &data;
    next.index = std::move(newIndex);
    load(exclusive, &next);
    writerLock_ = writerLock;  // taken on the new files before the swap
  } catch (const std::exception& e) {
    throw failed("the table was packed, but it could not be opened again", e.what());
  } catch (...) {
    throw failed("the table was packed, but it could not be opened again", "stopped");
  }
  notify(Change::TableReset, origin);
}

std::unique_ptr<ProductionIndex> SharedTable::writeIndexCopy(const std::vector<TagDef>& defs,
                                                             const std::vector<std::vector<uint32_t>>& presumed) {
  const std::string mdx = sibling("mdx"), copy = sibling("mdx", true);
  std::unique_ptr<ProductionIndex> fresh;
  try {
    removeFile(copy);
    fresh = ProductionIndex::create(copy, schema_, defs, *this, stem_, presumed);
    fresh->flush();
    faultPoint("reindex:copy-mdx");
  } catch (const Error& e) {
    fresh.reset();
    try {
      removeFile(copy);
    } catch (...) {
    }
    // The copy is a working file: the message names the index it stands for.
    if (e.file() != copy) throw;
    std::string what = e.what();
    what.erase(0, copy.size() + 2);
    throw Error(mdx, what);
  }
  renameFile(copy, mdx);
  fresh->renamed(mdx);
  faultPoint("reindex:rename-mdx");
  syncFolder(folder_);
  return fresh;
}

void SharedTable::rebuildTags(std::vector<TagDef> defs, Table* origin) {
  requireUsable();
  std::string mdx = sibling("mdx");
  if (defs.empty()) {
    if (!index_) throw Error(mdx, "no index and no tag definitions to build one from");
    for (size_t t = 0; t < index_->tagCount(); ++t) defs.push_back(index_->tag(t));
  }
  // Definitions that do not fit the table's fields fail before anything is touched.
  for (const TagDef& d : defs) {
    try {
      KeyExpression::compile(d.expression, schema_);
    } catch (const Error& e) {
      throw Error(dbfPath_, "tag " + d.name + ": " + e.what());
    }
  }
  requireAlone(origin, "Rebuilding the index");
  const bool exclusive = exclusive_;
  try {
    // A complete new file, renamed over the old one: a crash at any point
    // leaves the old index or the new one whole (see LOCKING.md). Each
    // order the index shows now is handed to the build, which keeps it when
    // it proves right instead of sorting again.
    std::vector<std::vector<uint32_t>> presumed(defs.size());
    if (index_) {
      index_->flush();
      for (size_t i = 0; i < defs.size(); ++i) {
        int t = index_->findTag(defs[i].name);
        if (t < 0) continue;
        const TagDef& now = index_->tag(size_t(t));
        if (now.expression == defs[i].expression && now.descending == defs[i].descending)
          presumed[i] = index_->liveOrder(size_t(t));
      }
    }
    std::unique_ptr<ProductionIndex> fresh = writeIndexCopy(defs, presumed);
    index_ = std::move(fresh);  // the old file is closed after the rename
    if (header_.mdxFlag != 1) {
      const uint8_t one = 1;
      dbf_.writeAt(28, &one, 1);
      dbf_.sync();
      header_.mdxFlag = 1;
    }
  } catch (...) {
    releaseAlone(exclusive);
    throw;
  }
  releaseAlone(exclusive);
  ++generation_;
  notify(Change::TableReset, origin);
}

void SharedTable::requireUsable() const {
  if (!unusable_.empty()) throw Error(dbfPath_, unusable_);
}

void SharedTable::closeAfterFailure(const std::string& why) {
  unusable_ = why;
  // Nothing is written any more: the old index's pending pages belong to a
  // file that has been replaced (or will be, by the next open).
  index_.reset();
  memo_.reset();
  dbf_.close();
  data_ = RecordBytes();
  live_.clear();
  header_.recordCount = 0;
  writerLock_ = false;
  memoRefs_.clear();
  memoRefsBuilt_ = false;
  ++generation_;
  notify(Change::TableReset, nullptr);
}

void SharedTable::flush() {
  dbf_.sync();
  if (memo_) memo_->sync();
  if (index_) index_->flush();
}

std::vector<std::string> SharedTable::check() {
  std::vector<std::string> problems;
  if (!unusable_.empty()) return {unusable_};
  auto fileName = [](const std::string& path) { return path.substr(path.find_last_of('/') + 1); };
  if (index_) {
    if (index_->staleOnDisk())
      problems.push_back(fileName(sibling("mdx")) +
                         ": the index was left unfinished by a program that stopped while changing it (dirty mark "
                         "set); its trees are not used, and the next exclusive open or reindex rewrites it");
    for (std::string& p : index_->check(*this)) problems.push_back(std::move(p));
  }
  // Working copies of a pack or index rebuild that was killed (without a
  // marker, which the open would have acted on): partial, only taking space.
  for (const char* ext : {"dbf", "dbt", "mdx"}) {
    std::string copy = sibling(ext, true);
    struct stat st {};
    if (::stat(copy.c_str(), &st) == 0)
      problems.push_back(fileName(copy) + ": leftover working copy (" + std::to_string(st.st_size) +
                         " bytes) of an interrupted pack or index rebuild; the next pack or writing open deletes it");
  }
  const std::string dbtName = memo_ ? fileName(memo_->path()) : std::string();
  std::unordered_map<uint32_t, uint32_t> firstUser;  // memo block -> record
  for (uint32_t r = 1; r <= header_.recordCount; ++r) {
    if (!isLive(r)) continue;
    for (const Field& f : schema_.fields) {
      if (f.type != 'M') continue;
      uint32_t block = 0;
      std::string where = "record " + std::to_string(r) + " field " + f.name + ": ";
      if (!fieldMemoBlock(f, rec(r), block))
        problems.push_back(where + "the memo pointer is not a number");
      else if (block != 0 && !memo_)
        problems.push_back(where + "points to a memo but there is no memo file");
      else if (block != 0) {
        std::string p = memo_->problemAt(block);
        if (!p.empty()) problems.push_back(where + dbtName + ": " + p);
        auto [it, fresh] = firstUser.emplace(block, r);
        if (!fresh)
          problems.push_back(where + "shares memo block " + std::to_string(block) + " with record " +
                             std::to_string(it->second));
      }
    }
  }
  return problems;
}

void SharedTable::notify(Change change, Table* origin, const std::vector<Table*>& moved) {
  (void)origin;
  std::vector<Table*> list = cursors_;
  for (Table* c : list) {
    if (std::find(cursors_.begin(), cursors_.end(), c) == cursors_.end()) continue;
    c->d_->tableChanged(change, std::find(moved.begin(), moved.end(), c) != moved.end());
  }
}

// ---- Creation ------------------------------------------------------------------

namespace {
class EmptySource final : public RecordSource {
 public:
  uint32_t recordCount() const override { return 0; }
  const uint8_t* record(uint32_t) override { return nullptr; }
};
}  // namespace

void SharedTable::create(const std::string& folder, const std::string& fileName, const std::vector<Field>& fields,
                         const std::vector<TagDef>& tags) {
  SharedTable names(folder, fileName);
  const std::string& dbf = names.dbfPath_;
  if (fileExists(dbf)) throw Error(dbf, "the table already exists");
  Schema schema = makeTableSchema(dbf, fields);
  std::vector<std::string> made;
  try {
    if (!tags.empty()) {
      EmptySource none;
      std::string mdx = names.sibling("mdx");
      made.push_back(mdx);
      ProductionIndex::create(mdx, schema, tags, none)->flush();
    }
    if (schema.hasMemo()) {
      std::string dbt = names.sibling("dbt");
      made.push_back(dbt);
      MemoFile::create(dbt, PosixFile::Mode::CreateOrTruncate);
      PosixFile(dbt, PosixFile::Mode::ReadWrite).sync();
    }
    DbfHeader h;
    h.version = schema.hasMemo() ? 0x8B : 0x03;
    h.mdxFlag = tags.empty() ? 0 : 1;
    h.languageDriver = 0x58;
    PosixFile out(dbf, PosixFile::Mode::CreateNew);
    made.push_back(dbf);
    std::string bytes = buildDbfHeader(h, schema);
    bytes.push_back('\x1A');
    out.writeAt(0, bytes.data(), bytes.size());
    out.sync();
    syncFolder(folder);
  } catch (...) {
    for (const std::string& p : made) {
      try {
        removeFile(p);
      } catch (...) {
      }
    }
    throw;
  }
}

}  // namespace dbase
