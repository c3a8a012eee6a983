#include "shared_table.h"

#include <unistd.h>

#include <algorithm>
#include <climits>
#include <cstdlib>
#include <cstring>

#include "fault_hook.h"
#include "field_value.h"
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
  PosixFile guard;
  if (fileExists(dbf)) {
    guard = PosixFile(dbf, ::access(dbf.c_str(), W_OK) == 0 ? PosixFile::Mode::ReadWrite : PosixFile::Mode::ReadOnly);
    if (!guard.lockWhole(true))
      throw Error(dbf, "the table is being reorganised by another program; try again in a moment");
  }
  std::string content = readSmallFile(marker);
  bool complete = content.rfind(kMarkerHead, 0) == 0 && content.size() >= std::strlen(kMarkerEnd) &&
                  content.compare(content.size() - std::strlen(kMarkerEnd), std::string::npos, kMarkerEnd) == 0;
  const char* exts[] = {"dbt", "mdx", "dbf"};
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
    if (auto open = it->second.lock()) {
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
  reg[key] = table;
  return table;
}

void SharedTable::load(bool exclusive, RecordBytes* written, std::unique_ptr<ProductionIndex> index) {
  recoverInterruptedPack(folder_, stem_, extCase_);
  bool canWrite = ::access(dbfPath_.c_str(), W_OK) == 0;
  PosixFile f(dbfPath_, canWrite ? PosixFile::Mode::ReadWrite : PosixFile::Mode::ReadOnly);
  if (!f.lockWhole(exclusive))
    throw Error(dbfPath_, exclusive ? "the table is in use by another program; it cannot be opened exclusively"
                                    : "the table is open exclusively in another program");
  Schema schema;
  DbfHeader header = readDbfHeader(f, schema);
  // Room for appends: growing a table of many megabytes by doubling would
  // copy all of it at some append.
  const size_t bytes = size_t(header.recordCount) * header.recordLength;
  RecordBytes data;
  if (written && written->size() == bytes) {
    data = std::move(*written);  // the records just written (pack): no need to read them back
  } else {
    data.reserve((size_t(header.recordCount) + std::max<size_t>(header.recordCount / 8, 1024)) * header.recordLength);
    data.resize(bytes);
    if (!data.empty()) f.readAt(header.headerLength, data.data(), data.size());
  }
  std::unique_ptr<MemoFile> memo;
  if (schema.hasMemo()) {
    std::string dbt = sibling("dbt");
    if (!fileExists(dbt)) throw Error(dbt, "memo file not found");
    memo = std::make_unique<MemoFile>(dbt, canWrite && ::access(dbt.c_str(), W_OK) == 0, header.dbase3Memo());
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
  if (index)
    index_ = std::move(index);
  else if (header_.mdxFlag != 0 && fileExists(mdx))
    index_ = ProductionIndex::open(mdx, schema_, *this, dbf_.writable() && ::access(mdx.c_str(), W_OK) == 0);
  // An index left dirty by a crash shows orders computed from the records;
  // holding the table alone, rewrite its trees now rather than at the first
  // change. A shared open leaves that to the first change: another process
  // may be reading the file.
  if (index_ && index_->wasLeftDirty() && exclusive && dbf_.writable() && ::access(mdx.c_str(), W_OK) == 0) {
    index_->rebuild(*this);
    index_->flush();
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

std::string SharedTable::memoText(const Field& f, const uint8_t* record) const {
  uint32_t block = memoBlockOf(f, record);
  return block == 0 ? std::string() : memo_->read(block);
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
  requireAlone(origin, keepRows ? "Packing" : "Emptying");
  const bool exclusive = exclusive_;
  const std::string copyDbf = sibling("dbf", true), copyDbt = sibling("dbt", true), copyMdx = sibling("mdx", true);
  const std::string marker = sibling("ok", true);
  const bool hasMemo = memo_ != nullptr;
  const bool hasIndex = index_ != nullptr;
  auto dropCopies = [&] {
    for (const std::string* p : {&copyDbf, &copyDbt, &copyMdx, &marker}) removeFile(*p);
  };
  RecordBytes data;  // the new records, kept to serve the table after the swap
  std::vector<uint32_t> newRecno;             // per old record: its number in the copy, 0 if dropped
  std::unique_ptr<ProductionIndex> newIndex;  // the copy's index, kept open to serve after the swap
  try {
    dropCopies();
    // 1. The complete working copy: records, memos, index.
    uint32_t count = 0;
    // The new memo file is written as it grows, a megabyte at a time.
    const uint32_t blockSize = hasMemo ? memo_->blockSize() : 512;
    PosixFile memoOut;
    std::string memoBytes = MemoFile::headerBlock(1, blockSize);
    uint64_t memoWritten = 0;
    auto writeMemoBytes = [&] {
      memoOut.writeAt(memoWritten, memoBytes.data(), memoBytes.size());
      memoWritten += memoBytes.size();
      memoBytes.clear();
    };
    if (hasMemo) memoOut = PosixFile(copyDbt, PosixFile::Mode::CreateNew);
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
          if (source == 0 || memo_->copyEncoded(source, memoBytes) == 0) {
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
      memoOut.writeAt(0, head.data(), 4);
      memoOut.sync();
      memoOut.close();
    }
    faultPoint("pack:copy-dbt");
    DbfHeader h = header_;
    h.recordCount = count;
    h.mdxFlag = hasIndex ? 1 : 0;
    {
      PosixFile out(copyDbf, PosixFile::Mode::CreateNew);
      std::string head = buildDbfHeader(h, schema_);
      out.writeAt(0, head.data(), head.size());
      data.push_back(0x1A);
      out.writeAt(head.size(), data.data(), data.size());
      data.pop_back();
      out.sync();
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
    // 2. The marker: from here on the copy replaces the table, even after a crash.
    std::string content = kMarkerHead;
    if (hasMemo) content += "dbt\n";
    if (hasIndex) content += "mdx\n";
    content += "dbf\n";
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
  // 3. The swap. Our lock on the old .dbf stays until the new one is locked.
  index_.reset();
  memo_.reset();
  if (hasMemo) {
    renameFile(copyDbt, sibling("dbt"));
    faultPoint("pack:rename-dbt");
  }
  if (hasIndex) {
    renameFile(copyMdx, sibling("mdx"));
    faultPoint("pack:rename-mdx");
  }
  renameFile(copyDbf, dbfPath_);
  faultPoint("pack:rename-dbf");
  syncFolder(folder_);
  removeFile(marker);
  syncFolder(folder_);
  faultPoint("pack:done");
  dropCopies();
  writerLock_ = false;  // it was held on the old file
  if (newIndex) newIndex->renamed(sibling("mdx"));
  load(exclusive, &data, std::move(newIndex));
  if (writers_ > 0 && !exclusive) takeWriterLock();
  notify(Change::TableReset, origin);
}

void SharedTable::rebuildTags(std::vector<TagDef> defs, Table* origin) {
  std::string mdx = sibling("mdx");
  if (defs.empty()) {
    if (!index_) throw Error(mdx, "no index and no tag definitions to build one from");
    for (size_t t = 0; t < index_->tagCount(); ++t) defs.push_back(index_->tag(t));
  }
  requireAlone(origin, "Rebuilding the index");
  const bool exclusive = exclusive_;
  // Same tags in a file we may write: rewritten in place.
  bool sameTags = index_ && index_->tagCount() == defs.size() && ::access(mdx.c_str(), W_OK) == 0;
  for (size_t t = 0; sameTags && t < defs.size(); ++t) {
    const TagDef& now = index_->tag(t);
    sameTags = now.name == defs[t].name && now.expression == defs[t].expression && now.descending == defs[t].descending;
  }
  try {
    if (sameTags) {
      // The index file is rewritten in place under its dirty mark: a crash
      // part-way leaves a file the next open rebuilds from the records.
      index_->rebuild(*this);
      index_->flush();
    } else {
      // New definitions: a complete new file replaces the old one.
      std::string copy = sibling("mdx", true);
      removeFile(copy);
      std::unique_ptr<ProductionIndex> fresh = ProductionIndex::create(copy, schema_, defs, *this, stem_);
      fresh->flush();
      index_.reset();
      renameFile(copy, mdx);
      fresh->renamed(mdx);
      syncFolder(folder_);
      if (header_.mdxFlag != 1) {
        const uint8_t one = 1;
        dbf_.writeAt(28, &one, 1);
        dbf_.sync();
        header_.mdxFlag = 1;
      }
      index_ = std::move(fresh);
    }
  } catch (...) {
    releaseAlone(exclusive);
    throw;
  }
  releaseAlone(exclusive);
  ++generation_;
  notify(Change::TableReset, origin);
}

void SharedTable::flush() {
  dbf_.sync();
  if (memo_) memo_->sync();
  if (index_) index_->flush();
}

std::vector<std::string> SharedTable::check() {
  std::vector<std::string> problems;
  if (index_) problems = index_->check(*this);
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
        if (!p.empty()) problems.push_back(where + p);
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
