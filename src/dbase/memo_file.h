// The .dbt memo file: memo texts in numbered blocks; block 0 is the header.
//
//   header  0..3  next free block (= file size / block size)
//           20..21 block size (dBase IV; dBase III blocks are always 512)
//   dBase IV memo: FF FF 08 00, uint32 length (= 8 + text bytes), the text;
//           it fills ceil(length / block size) consecutive blocks, the last
//           one padded with blanks.
//   dBase III memo: the text right at the block start, ended by 1A 1A.
// In a dBase IV memo file every memo must start with the block mark: a block
// without it is reported as damage (problemAt, read), never read as dBase
// III text, which would run on over the memos behind it.
// A record's memo field holds the number of the memo's first block.
//
// Writing (dBase IV layout): a text that fits in the blocks the memo already
// has is written over them in place; a longer one is appended at the end of
// the file and the header's next-free block is advanced after the text is
// written, so a crash leaves at worst unreferenced blocks. dBase III files are
// only appended to.
#pragma once

#include <cstdint>
#include <string>
#include <vector>
#include <string_view>

#include "posix_file.h"

namespace dbase {

class MemoFile {
 public:
  // Opens an existing memo file; checks the header. `dbase3` selects the
  // dBase III layout (table version 0x83).
  MemoFile(const std::string& path, bool writable, bool dbase3);
  // The same over a file the caller has open (a pack's new memo file, whose
  // byte-range locks must not be dropped by closing another handle).
  MemoFile(PosixFile file, bool dbase3);
  // Writes a new empty memo file (one header block) at `path`.
  static void create(const std::string& path, PosixFile::Mode mode, uint16_t blockSize = 512);
  // The bytes of a header block with next-free block `nextFree`.
  static std::string headerBlock(uint32_t nextFree, uint32_t blockSize);
  // The blocks holding `text` (signature, length, text, blank padding).
  static std::string encode(std::string_view text, uint32_t blockSize, bool dbase3);

  const std::string& path() const { return file_.path(); }
  uint32_t blockSize() const { return blockSize_; }
  PosixFile& file() { return file_; }

  // Text of the memo starting at `block`; throws dbase::Error naming the file
  // when the block lies outside the file, lacks the dBase IV block mark or
  // its length runs past the end.
  std::string read(uint32_t block) const;
  // Appends to `out` the memo at `block` as encode() writes it, copying a
  // dBase IV memo's blocks without building its text (pack copies tens of
  // megabytes of memos); returns the text's length (0: nothing appended).
  // Throws like read().
  size_t copyEncoded(uint32_t block, std::string& out) const;
  // Stores `text` as the memo that started at `oldBlock` (0: none) and
  // returns the block it now starts at. An empty text is not stored: 0.
  uint32_t write(uint32_t oldBlock, std::string_view text);
  // Checks the memo at `block` without reading all of its text; "" if fine.
  std::string problemAt(uint32_t block) const;
  void sync() { file_.sync(); }
  // Reads go through a window of the file at least one block wide, so that
  // checking a memo and reading it take one read of the file. A caller that
  // walks the memos in file order (pack) widens it to `bytes`; 0 resets it.
  void setReadAhead(size_t bytes) { readAhead_ = bytes; }

 private:
  void readHeader();
  uint64_t blocksInFile() const { return (size_ + blockSize_ - 1) / blockSize_; }
  uint32_t append(std::string_view text);
  void readBytes(uint64_t at, void* buf, size_t n) const;
  void forgetWindow() { window_.clear(); }

  PosixFile file_;
  bool dbase3_ = false;
  uint32_t blockSize_ = 512;
  uint64_t size_ = 0;  // current file size, kept up to date by our writes
  size_t readAhead_ = 0;
  mutable std::vector<char> window_;  // bytes of the file from windowAt_ on
  mutable uint64_t windowAt_ = 0;
};

}  // namespace dbase
