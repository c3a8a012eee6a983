// dbase::MdxFile: the pages of one .mdx production index file.
//
// Layout (all integers little-endian, a page is 512 bytes, every pointer in
// the file is a page number):
//   pages 0-3   file header (bytes 0-47 used, byte 529 = 1) and, from byte
//               544, the tag table: one 32-byte entry per tag (at most 47)
//   page 4 on   blocks of `blockPages` pages (2, i.e. 1024 bytes, in files
//               we write): one tag header or one B-tree node per block
// File header: 0 version 2 | 1-3 creation date YY MM DD (YY from 1900) |
//   4 table name (16 bytes) | 20 pages per block | 22 bytes per block |
//   24 production flag 1 | 25 tag-table entries 48 | 26 entry length 32 |
//   28 tags in use | 31 language driver byte of the table | 32 pages in the
//   file | 36 first free block (0 = none) | 40 number of free blocks |
//   44-46 date of last update.
// Tag-table entry: 0 page of the tag header | 4 name (11 bytes, upper case)
//   | 15 key format 0x10 | 19 0x02 | 20 key type.
// Tag header: 0 root page | 4 pages used by the tag (2 per node block + 4)
//   | 8 options (0x08 descending, 0x10 character key, 0x40 unique) |
//   9 key type | 12 key length | 14 max keys per node | 18 item length
//   (key length + 4, rounded up to 4) | 20 0x02 | 23 unique 1 |
//   24 expression (0-terminated, up to 220 bytes) | 246 0x01.
// Free blocks form a chain: the first 4 bytes of a free block hold the page
// of the next one (0 ends it); the header keeps the head and the count.
// Nothing else reuses them, so other programs that only append stay safe.
//
// The whole file is held in memory; changes mark their blocks in memory and
// are written behind: defer() only notes them, and writeBehind() (at flush,
// close, or when more than kMaxDirtyBlocks have piled up) writes the marked
// blocks and the header's counters in one pass. Every access is checked
// against the file's size: a damaged file throws Error naming it.
//
// Crash safety of the deferred writes: before the first change after a clean
// state reaches the file, header byte 47 (reserved, 0 in every file other
// software writes and ignored by it) is set to kDirtyMark on disk; it is made
// durable before any block is written and cleared only after a complete
// write-behind has been made durable. A file whose mark is set was left by a
// writer that had not finished (it crashed, or is still at work in another
// process): its trees may be stale or half written, and leftDirty() says so.
#pragma once

#include <cstdint>
#include <memory>
#include <string>
#include <utility>
#include <vector>

#include "uninitialized_allocator.h"

namespace dbase {

struct MdxTagHeader {
  std::string name;           // upper case, at most 10 characters
  uint32_t headerPage = 0;    // block holding this header
  uint32_t rootPage = 0;
  uint32_t pagesUsed = 0;
  uint8_t options = 0;
  char keyType = 'C';
  uint16_t keyLength = 0;
  uint16_t maxKeys = 0;       // as the file says; nodes we write hold at most capacity()
  uint16_t itemLength = 0;
  std::string expression;

  bool descending() const { return (options & 0x08) != 0; }
  bool unique() const { return (options & 0x40) != 0; }
};

class MdxFile {
 public:
  static constexpr uint32_t kPageSize = 512;
  static constexpr size_t kMaxTags = 47;
  static constexpr uint32_t kFirstBlockPage = 4;
  static constexpr size_t kDirtyMarkOffset = 47;
  static constexpr uint8_t kDirtyMark = 0x01;
  static constexpr size_t kMaxDirtyBlocks = 16384;

  // Reads the whole file and checks the header, the tag table and the tag
  // headers (not the trees). Throws Error naming the file on any fault. A
  // file with the dirty mark set opens even when its header counts more
  // pages than it holds or a root lies outside it (its trees are not used);
  // only unreadable tag definitions fail then.
  static std::unique_ptr<MdxFile> open(const std::string& path, bool writable);
  // A new file in memory, nothing written yet: header and one header block per
  // tag (root pages still 0). `tags` need name, options, keyType, keyLength
  // and expression; the rest is filled in.
  static std::unique_ptr<MdxFile> fresh(const std::string& path, const std::string& tableName,
                                        uint8_t languageDriver, std::vector<MdxTagHeader> tags);
  ~MdxFile();
  MdxFile(const MdxFile&) = delete;
  MdxFile& operator=(const MdxFile&) = delete;

  const std::string& path() const { return path_; }
  // The open file was renamed to `path`.
  void renamed(const std::string& path) { path_ = path; }
  uint8_t languageDriver() const { return image_[31]; }
  std::string tableName() const;
  uint32_t blockPages() const { return blockPages_; }
  uint32_t blockBytes() const { return blockPages_ * kPageSize; }
  uint32_t pageCount() const { return uint32_t(image_.size() / kPageSize); }
  // Keys per leaf we write: fits the block with the trailing pointer, and
  // never more than the tag header allows.
  uint16_t capacity(const MdxTagHeader& tag) const;
  // Keys per interior node we write: its children (keys + 1) must not exceed
  // the header's keys per node, or other dBase software skips rows or loops
  // when it walks the tree.
  uint16_t interiorCapacity(const MdxTagHeader& tag) const;

  std::vector<MdxTagHeader>& tags() { return tags_; }
  const std::vector<MdxTagHeader>& tags() const { return tags_; }

  // True when a whole block starting at `page` lies in the node area.
  bool isBlock(uint32_t page) const {
    return page >= kFirstBlockPage && uint64_t(page) + blockPages_ <= pageCount();
  }
  // The block at `page`; throws Error when it is not a block of this file.
  const uint8_t* block(uint32_t page, const char* what) const;
  uint8_t* writableBlock(uint32_t page);

  uint32_t allocateBlock(MdxTagHeader& owner);
  // Room for `blocks` more blocks without moving the image (a bulk build).
  void reserveBlocks(size_t blocks) { image_.reserve(image_.size() + blocks * blockBytes()); }
  void freeBlock(MdxTagHeader& owner, uint32_t page);
  void writeTagHeader(const MdxTagHeader& tag);
  uint32_t declaredPageCount() const;
  uint32_t freeHead() const;
  uint32_t freeCount() const;
  // The block after free block `page` on the chain (0 ends it).
  uint32_t nextFree(uint32_t page) const { return readU32(block(page, "free block")); }
  static uint32_t readU32(const uint8_t* p) {
    return uint32_t(p[0]) | uint32_t(p[1]) << 8 | uint32_t(p[2]) << 16 | uint32_t(p[3]) << 24;
  }
  // Forgets the free chain (used when it is found damaged).
  void dropFreeChain();

  // True when the file carried the dirty mark when it was opened.
  bool leftDirty() const { return leftDirty_; }
  // After a change: sets the dirty mark on disk (once) and writes the marked
  // blocks only when too many have piled up.
  void defer();
  // Sets the dirty mark on disk if it is not set yet (also after a change
  // failed half-way, so that the next open knows the trees are unreliable).
  void setDirtyMark();
  bool hasUncommitted() const { return !dirty_.empty() || headerDirty_; }
  // Writes every marked block and the header, makes them durable and clears
  // the dirty mark. With `keepMark` (the image holds a change that failed
  // half-way) nothing is written and the mark stays.
  void flush(bool keepMark = false);
  // Replaces the file's whole content with the image (create, rebuild); the
  // file keeps the dirty mark until the next flush(). In place, the mark is
  // made durable first, and the file is never shorter than its header says:
  // it grows first, the image goes in whole, a longer old file is cut last.
  void writeAll();
  // Takes over the content of `other` (a fresh file), keeping this file's
  // handle, so that locks held on it stay; then writeAll().
  void replaceContent(MdxFile& other);
  // Marks the image read-only (an image built in memory for a reader).
  void setReadOnly() { writable_ = false; }

 private:
  MdxFile() = default;
  void parse();
  [[noreturn]] void fail(const std::string& what) const;
  void markDirty(uint32_t page);
  void clearDirty();
  void writeBytes(uint64_t offset, const uint8_t* data, size_t n);
  void writeBehind();
  void putMark(uint8_t value);
  void sync();

  std::string path_;
  int fd_ = -1;
  bool writable_ = false;
  // Read from the file over unzeroed memory (13 MB at a 50,000-row open).
  UninitializedBytes image_;
  uint32_t blockPages_ = 2;
  std::vector<MdxTagHeader> tags_;
  std::vector<uint32_t> dirty_;     // pages marked since the last write-behind, once each
  std::vector<uint8_t> dirtyFlag_;  // per page: listed in dirty_
  bool headerDirty_ = false;
  bool leftDirty_ = false;
  bool markSet_ = false;     // this object set the mark on disk
  bool markSynced_ = false;  // ... and made it durable
};

}  // namespace dbase
