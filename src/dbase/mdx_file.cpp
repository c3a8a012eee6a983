/*
 * Keeps a whole .mdx index file as an in-memory byte image and moves it between memory and disk.
 * open() reads the file and validates it through parse(); fresh() builds a new image. Tree code
 * changes blocks through writableBlock(), allocateBlock() and freeBlock(), and each of these
 * records the page in dirty_. defer(), writeBehind() and flush() then write those pages and the
 * header's first 48 bytes. The dirty mark at byte 47 is made durable before any block goes out and
 * is cleared only after a synced flush. writeAll() replaces the whole content in one pass.
 */
#include "mdx_file.h"

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <algorithm>
#include <cerrno>
#include <cstring>
#include <ctime>

#include "error.h"
#include "fault_hook.h"

namespace dbase {
namespace {

constexpr uint32_t kTagTableOffset = 544;
constexpr uint32_t kTagEntryLength = 32;
constexpr uint32_t kHeaderBytes = 2048;  // pages 0-3
constexpr size_t kMaxExpression = 220;

uint32_t get32(const uint8_t* p) { return MdxFile::readU32(p); }
uint16_t get16(const uint8_t* p) { return uint16_t(p[0] | p[1] << 8); }
void put32(uint8_t* p, uint32_t v) {
  for (int i = 0; i < 4; ++i) p[i] = uint8_t(v >> (8 * i));
}
void put16(uint8_t* p, uint16_t v) {
  p[0] = uint8_t(v);
  p[1] = uint8_t(v >> 8);
}

// tm_year already counts years from 1900, which matches the header's YY byte; the date is taken in
// UTC.
void putToday(uint8_t* p) {
  std::time_t now = std::time(nullptr);
  std::tm tm{};
  gmtime_r(&now, &tm);
  p[0] = uint8_t(tm.tm_year);
  p[1] = uint8_t(tm.tm_mon + 1);
  p[2] = uint8_t(tm.tm_mday);
}

std::string errnoText() { return std::strerror(errno); }

}  // namespace

MdxFile::~MdxFile() {
  if (fd_ >= 0) ::close(fd_);
}

void MdxFile::fail(const std::string& what) const { throw Error(path_, what); }

std::unique_ptr<MdxFile> MdxFile::open(const std::string& path, bool writable) {
  std::unique_ptr<MdxFile> f(new MdxFile);
  f->path_ = path;
  f->writable_ = writable;
  f->fd_ = ::open(path.c_str(), (writable ? O_RDWR : O_RDONLY) | O_CLOEXEC);
  if (f->fd_ < 0) f->fail("cannot open the index: " + errnoText());
  struct stat st {};
  if (::fstat(f->fd_, &st) != 0) f->fail("cannot read the index: " + errnoText());
  if (st.st_size < off_t(kHeaderBytes))
    f->fail("the index is too short (" + std::to_string(st.st_size) + " bytes) to hold its header");
  if (st.st_size > (off_t(1) << 31)) f->fail("the index is larger than 2 GB");
  // Room to grow without moving the whole image at the first new block.
  f->image_.reserve(size_t(st.st_size) + std::max<size_t>(size_t(st.st_size) / 4, 1 << 20));
  f->image_.resize(size_t(st.st_size));
  size_t done = 0;
  // pread may return fewer bytes than asked, so the loop resumes at `done`. It retries on EINTR
  // and fails on an error or on an end of file reached before the expected size.
  while (done < f->image_.size()) {
    ssize_t n = ::pread(f->fd_, f->image_.data() + done, f->image_.size() - done, off_t(done));
    if (n < 0 && errno == EINTR) continue;
    if (n <= 0) f->fail("cannot read the index: " + (n < 0 ? errnoText() : std::string("unexpected end")));
    done += size_t(n);
  }
  // A trailing partial page is not part of any block.
  f->image_.resize(f->image_.size() / kPageSize * kPageSize);
  // Read before parse(), which relaxes its page-count and root-page checks for a file left dirty.
  f->leftDirty_ = f->image_[kDirtyMarkOffset] == kDirtyMark;
  try {
    f->parse();
  } catch (const Error& e) {
    if (!f->leftDirty_) throw;
    // A file a writer did not finish: only the tag definitions are needed
    // (the trees are rebuilt from the records), and they are unreadable.
    std::string what = e.what();
    // When the message begins with the path and ': ', that prefix is cut, so fail() adds the path
    // only once.
    if (what.rfind(path + ": ", 0) == 0) what.erase(0, path.size() + 2);
    f->fail("the index was left half-written by a program that stopped while rewriting it (dirty mark set), and its "
            "tag definitions cannot be read (" + what + "); rebuild it from the known tags (promenix-data reindex)");
  }
  return f;
}

void MdxFile::parse() {
  const uint8_t* h = image_.data();
  uint16_t pagesPerBlock = get16(h + 20), bytesPerBlock = get16(h + 22);
  if (pagesPerBlock < 1 || pagesPerBlock > 32 || bytesPerBlock != pagesPerBlock * kPageSize)
    fail("the header gives an invalid block size (" + std::to_string(pagesPerBlock) + " pages, " +
         std::to_string(bytesPerBlock) + " bytes)");
  blockPages_ = pagesPerBlock;
  if (h[26] != kTagEntryLength) fail("the header gives an invalid tag-table entry length");
  uint16_t tagCount = get16(h + 28);
  if (tagCount > kMaxTags) fail("the header claims " + std::to_string(tagCount) + " tags (at most 47 fit)");
  uint32_t declaredPages = get32(h + 32);
  // A file left dirty is rebuilt from the records: its page count and trees
  // need not fit (a rewrite may have stopped with the file cut short).
  if (uint64_t(declaredPages) * kPageSize > image_.size() && !leftDirty_)
    fail("the header says the index has " + std::to_string(declaredPages) + " pages but the file holds only " +
         std::to_string(pageCount()) + " (the file is truncated)");
  // The free chain is trusted only when its head is a block and its count lies between 1 and the
  // page count. Otherwise it is forgotten, and its blocks are never reused. A file without a chain
  // (head and count 0) also lands here; dropFreeChain leaves it unchanged.
  if (!isBlock(freeHead()) || freeCount() == 0 || freeCount() > pageCount()) dropFreeChain();

  for (uint16_t t = 0; t < tagCount; ++t) {
    const uint8_t* e = h + kTagTableOffset + t * kTagEntryLength;
    MdxTagHeader tag;
    tag.headerPage = get32(e);
    for (int i = 0; i < 11 && e[4 + i] != 0; ++i) tag.name.push_back(char(e[4 + i]));
    std::string label = "tag " + std::to_string(t + 1) + (tag.name.empty() ? "" : " (" + tag.name + ")");
    if (tag.name.empty()) fail(label + " has no name");
    if (!isBlock(tag.headerPage))
      fail(label + ": its header page " + std::to_string(tag.headerPage) + " lies outside the file");
    const uint8_t* b = image_.data() + size_t(tag.headerPage) * kPageSize;
    tag.rootPage = get32(b);
    tag.pagesUsed = get32(b + 4);
    tag.options = b[8];
    tag.keyType = char(b[9]);
    tag.keyLength = get16(b + 12);
    tag.maxKeys = get16(b + 14);
    tag.itemLength = get16(b + 18);
    for (size_t i = 0; i < kMaxExpression && b[24 + i] != 0; ++i) tag.expression.push_back(char(b[24 + i]));
    if (tag.keyType != 'C' && tag.keyType != 'N' && tag.keyType != 'D')
      fail(label + " has the unknown key type 0x" + std::to_string(uint8_t(tag.keyType)));
    if (tag.keyLength == 0 || tag.keyLength > 240 || (tag.keyType == 'N' && tag.keyLength != 12) ||
        (tag.keyType == 'D' && tag.keyLength != 8))
      fail(label + " has an invalid key length " + std::to_string(tag.keyLength));
    // An item is the key plus 4 bytes, in 4-byte steps, and a node needs 8 more bytes. Example:
    // with 1024-byte blocks, a 12-byte numeric key needs items of at least 16 bytes, and then
    // maxKeys may be at most (1024 - 8) / 16 = 63.
    if (tag.itemLength < tag.keyLength + 4 || tag.itemLength % 4 != 0 || uint32_t(tag.itemLength) + 8 > blockBytes())
      fail(label + " has an invalid item length " + std::to_string(tag.itemLength));
    if (tag.maxKeys == 0 || 8u + uint32_t(tag.maxKeys) * tag.itemLength > blockBytes())
      fail(label + " has an invalid number of keys per node " + std::to_string(tag.maxKeys));
    if (!isBlock(tag.rootPage) && !leftDirty_)
      fail(label + ": its root page " + std::to_string(tag.rootPage) + " lies outside the file");
    if (tag.expression.empty()) fail(label + " has no key expression");
    tags_.push_back(std::move(tag));
  }
}

std::unique_ptr<MdxFile> MdxFile::fresh(const std::string& path, const std::string& tableName,
                                        uint8_t languageDriver, std::vector<MdxTagHeader> tags) {
  std::unique_ptr<MdxFile> f(new MdxFile);
  f->path_ = path;
  f->writable_ = true;
  if (tags.size() > kMaxTags) f->fail("an index holds at most 47 tags");
  // The four header pages start zeroed, so every byte not set below is 0, including the dirty mark
  // at 47 and the free chain at 36-43.
  f->image_.assign(kHeaderBytes, 0);
  uint8_t* h = f->image_.data();
  h[0] = 0x02;
  putToday(h + 1);
  for (size_t i = 0; i < tableName.size() && i < 15; ++i) h[4 + i] = uint8_t(tableName[i]);
  put16(h + 20, uint16_t(f->blockPages_));
  put16(h + 22, uint16_t(f->blockBytes()));
  h[24] = 1;
  h[25] = 48;
  h[26] = kTagEntryLength;
  put16(h + 28, uint16_t(tags.size()));
  h[31] = languageDriver;
  std::memcpy(h + 44, h + 1, 3);
  h[529] = 1;
  f->headerDirty_ = true;
  // Example: keyLength 10 gives itemLength (10 + 4 + 3) / 4 * 4 = 16, and maxKeys (1024 - 8) / 16
  // = 63 with the default 2-page blocks. Each tag header takes the block after the image so far:
  // page 4 for the first tag, then 6.
  for (size_t t = 0; t < tags.size(); ++t) {
    MdxTagHeader& tag = tags[t];
    tag.itemLength = uint16_t((tag.keyLength + 4 + 3) / 4 * 4);
    tag.maxKeys = uint16_t((f->blockBytes() - 8) / tag.itemLength);
    tag.pagesUsed = 4;
    tag.headerPage = f->pageCount();
    f->image_.resize(f->image_.size() + f->blockBytes(), 0);
    uint8_t* e = f->image_.data() + kTagTableOffset + t * kTagEntryLength;
    put32(e, tag.headerPage);
    for (size_t i = 0; i < tag.name.size() && i < 10; ++i) e[4 + i] = uint8_t(tag.name[i]);
    e[15] = 0x10;
    e[19] = 0x02;
    e[20] = uint8_t(tag.keyType);
  }
  f->tags_ = std::move(tags);
  // Headers are written only once tags_ holds the filled-in entries, and each writeTagHeader marks
  // its block dirty. The page count at byte 32 is stored after every block exists.
  for (const MdxTagHeader& tag : f->tags_) f->writeTagHeader(tag);
  put32(f->image_.data() + 32, f->pageCount());
  return f;
}

// Leaves 12 bytes of the block outside the items, 4 more than parse() requires. Example: 1024-byte
// blocks with itemLength 16 give (1024 - 12) / 16 = 63, which is then capped by maxKeys.
uint16_t MdxFile::capacity(const MdxTagHeader& tag) const {
  uint32_t fits = (blockBytes() - 12) / tag.itemLength;
  return uint16_t(std::min<uint32_t>(fits, tag.maxKeys));
}

// Example: maxKeys 63 with a leaf capacity of 63 gives 62 interior keys, and so 63 children. The
// floor of 2 applies when maxKeys is 1 or 2.
uint16_t MdxFile::interiorCapacity(const MdxTagHeader& tag) const {
  return uint16_t(std::max(2, std::min<int>(capacity(tag), tag.maxKeys - 1)));
}

const uint8_t* MdxFile::block(uint32_t page, const char* what) const {
  if (!isBlock(page))
    fail(std::string(what) + ": page " + std::to_string(page) + " lies outside the file (" +
         std::to_string(pageCount()) + " pages)");
  return image_.data() + size_t(page) * kPageSize;
}

uint8_t* MdxFile::writableBlock(uint32_t page) {
  block(page, "write");
  markDirty(page);
  return image_.data() + size_t(page) * kPageSize;
}

void MdxFile::markDirty(uint32_t page) {
  if (page >= dirtyFlag_.size()) dirtyFlag_.resize(std::max<size_t>(page + 1, pageCount()), 0);
  if (dirtyFlag_[page]) return;
  dirtyFlag_[page] = 1;
  dirty_.push_back(page);
}

void MdxFile::clearDirty() {
  for (uint32_t page : dirty_) dirtyFlag_[page] = 0;
  dirty_.clear();
}

std::string MdxFile::tableName() const {
  const char* p = reinterpret_cast<const char*>(image_.data() + 4);
  return std::string(p, strnlen(p, 16));
}

uint32_t MdxFile::declaredPageCount() const { return get32(image_.data() + 32); }
uint32_t MdxFile::freeHead() const { return get32(image_.data() + 36); }
uint32_t MdxFile::freeCount() const { return get32(image_.data() + 40); }

void MdxFile::dropFreeChain() {
  if (freeHead() == 0 && freeCount() == 0) return;
  put32(image_.data() + 36, 0);
  put32(image_.data() + 40, 0);
  headerDirty_ = true;
}

// Takes the free chain's head when that head is a block; otherwise it appends a block to the image
// and updates the page count at byte 32. A next pointer outside the file ends the chain and zeroes
// the count. Example: with 10 pages and 2-page blocks and no chain, the call returns page 10 and
// the count becomes 12. The block comes back zeroed and marked dirty, and the owner's pagesUsed
// grows in its header.
uint32_t MdxFile::allocateBlock(MdxTagHeader& owner) {
  uint32_t page = freeHead();
  if (page != 0 && isBlock(page)) {
    uint32_t next = get32(image_.data() + size_t(page) * kPageSize);
    put32(image_.data() + 36, isBlock(next) ? next : 0);
    put32(image_.data() + 40, isBlock(next) && freeCount() > 1 ? freeCount() - 1 : 0);
  } else {
    page = pageCount();
    image_.resize(image_.size() + blockBytes(), 0);
    put32(image_.data() + 32, pageCount());
  }
  headerDirty_ = true;
  std::memset(writableBlock(page), 0, blockBytes());
  owner.pagesUsed += blockPages_;
  writeTagHeader(owner);
  return page;
}

// The freed block is zeroed, its first 4 bytes link to the old head, and it becomes the new head.
// pagesUsed is lowered only while it holds at least one block's pages.
void MdxFile::freeBlock(MdxTagHeader& owner, uint32_t page) {
  uint8_t* b = writableBlock(page);
  std::memset(b, 0, blockBytes());
  put32(b, freeHead());
  put32(image_.data() + 36, page);
  put32(image_.data() + 40, freeCount() + 1);
  headerDirty_ = true;
  if (owner.pagesUsed >= blockPages_) owner.pagesUsed -= blockPages_;
  writeTagHeader(owner);
}

// Only the listed offsets are rewritten. The expression area is cleared and then filled with at
// most 219 bytes, so the string always ends with a 0 inside its 220 bytes.
void MdxFile::writeTagHeader(const MdxTagHeader& tag) {
  // Bytes this engine does not know (other software's additions) stay as they are.
  uint8_t* b = writableBlock(tag.headerPage);
  put32(b, tag.rootPage);
  put32(b + 4, tag.pagesUsed);
  b[8] = tag.options;
  b[9] = uint8_t(tag.keyType);
  put16(b + 12, tag.keyLength);
  put16(b + 14, tag.maxKeys);
  put16(b + 18, tag.itemLength);
  b[20] = 0x02;
  b[23] = tag.unique() ? 1 : 0;
  std::memset(b + 24, 0, kMaxExpression);
  for (size_t i = 0; i < tag.expression.size() && i + 1 < kMaxExpression; ++i) b[24 + i] = uint8_t(tag.expression[i]);
  b[246] = 0x01;
}

// pwrite may write only part of the buffer, so the loop resumes at the advanced offset. It retries
// on EINTR and fails on an error or a zero-length write.
void MdxFile::writeBytes(uint64_t offset, const uint8_t* data, size_t n) {
  while (n > 0) {
    ssize_t w = ::pwrite(fd_, data, n, off_t(offset));
    if (w < 0 && errno == EINTR) continue;
    if (w <= 0) fail("cannot write the index: " + errnoText());
    data += w;
    n -= size_t(w);
    offset += uint64_t(w);
  }
}

void MdxFile::putMark(uint8_t value) {
  image_[kDirtyMarkOffset] = value;
  writeBytes(kDirtyMarkOffset, &image_[kDirtyMarkOffset], 1);
}

// Does nothing once this object has set the mark, and nothing for a file that is not open or is
// read-only. markSynced_ is cleared because the new byte is not yet durable.
void MdxFile::setDirtyMark() {
  if (markSet_ || fd_ < 0 || !writable_) return;
  putMark(kDirtyMark);
  markSet_ = true;
  markSynced_ = false;
}

void MdxFile::defer() {
  if (!writable_) fail("the index is open read-only");
  if (!hasUncommitted()) return;
  setDirtyMark();
  if (dirty_.size() > kMaxDirtyBlocks) writeBehind();
}

void MdxFile::writeBehind() {
  if (!writable_) fail("the index is open read-only");
  if (!hasUncommitted()) return;
  setDirtyMark();
  // The mark must be on disk before any block that it covers.
  if (!markSynced_) {
    sync();
    markSynced_ = true;
  }
  // A sorted copy is used so that adjacent blocks can merge. dirty_ itself is cleared only after
  // every write succeeds, so a failed write leaves the pages marked.
  std::vector<uint32_t> pages(dirty_);
  std::sort(pages.begin(), pages.end());
  // Runs of adjacent blocks go out in one write.
  for (size_t i = 0; i < pages.size();) {
    size_t j = i + 1;
    while (j < pages.size() && pages[j] == pages[j - 1] + blockPages_) ++j;
    writeBytes(uint64_t(pages[i]) * kPageSize, image_.data() + size_t(pages[i]) * kPageSize,
               size_t(j - i) * blockBytes());
    i = j;
  }
  clearDirty();
  if (headerDirty_) writeBytes(0, image_.data(), 48);
  headerDirty_ = false;
}

void MdxFile::flush(bool keepMark) {
  if (fd_ < 0 || !writable_) return;
  // With keepMark, nothing from the image is written; only the mark is set and made durable, so
  // the next open treats the trees as stale.
  if (keepMark) {
    setDirtyMark();
    sync();
    return;
  }
  writeBehind();
  sync();
  if (markSet_) {
    // The blocks are durable; a lost clear only costs a rebuild at the next open.
    putMark(0);
    markSet_ = markSynced_ = false;
  }
}

void MdxFile::writeAll() {
  // fd_ below 0 means no file is open yet, as after fresh(). The file is created here and, being
  // new, skips the step that syncs the mark first.
  const bool created = fd_ < 0;
  if (created) {
    fd_ = ::open(path_.c_str(), O_RDWR | O_CREAT | O_CLOEXEC, 0644);
    if (fd_ < 0) fail("cannot create the index: " + errnoText());
    writable_ = true;
  }
  if (!writable_) fail("the index is open read-only");
  // The file is rewritten in place: the mark goes first and durably, so that
  // a crash part-way leaves a file the next open knows to rebuild.
  if (!created && !markSynced_) {
    putMark(kDirtyMark);
    sync();
  }
  // Byte 47 of the image carries the mark too, so the whole-image write leaves it set on disk
  // until flush() clears it.
  markSet_ = markSynced_ = true;
  image_[kDirtyMarkOffset] = kDirtyMark;
  // Never shorter than the header (old or new) says while the image goes
  // in: the file first grows to hold the new image, the image is written
  // whole, and only then is a longer old file cut to the image's length. A
  // crash part-way leaves a file whose header fits it and whose dirty mark
  // makes the next open rebuild it.
  struct stat st {};
  if (::fstat(fd_, &st) != 0) fail("cannot write the index: " + errnoText());
  const uint64_t before = uint64_t(st.st_size);
  // Example: a 20-page file rewritten as 12 pages is written first and cut to 6144 bytes
  // afterwards. Rewritten as 30 pages, it grows to 15360 bytes before the write.
  if (image_.size() > before && ::ftruncate(fd_, off_t(image_.size())) != 0)
    fail("cannot write the index: " + errnoText());
  if (!created) faultPoint("mdx:rewrite-begin");
  writeBytes(0, image_.data(), image_.size());
  if (!created) faultPoint("mdx:rewrite-written");
  if (before > image_.size() && ::ftruncate(fd_, off_t(image_.size())) != 0)
    fail("cannot write the index: " + errnoText());
  clearDirty();
  headerDirty_ = false;
}

// The old image and tags go to `other`. Only blockPages_ is copied over; the handle, path and mark
// state stay with this object.
void MdxFile::replaceContent(MdxFile& other) {
  image_.swap(other.image_);
  tags_.swap(other.tags_);
  blockPages_ = other.blockPages_;
  writeAll();
}

void MdxFile::sync() {
  if (fd_ >= 0 && writable_ && ::fsync(fd_) != 0) fail("cannot flush the index: " + errnoText());
}

}  // namespace dbase
