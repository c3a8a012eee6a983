/*
 * Reads and writes memo texts kept in numbered blocks of a memo file, in either the dBase IV
 * layout (block mark and length header) or the dBase III layout (text ended by 1A 1A). The
 * constructors read the header once to learn the file size and, for dBase IV, the block size.
 * Every later read goes through readBytes, which keeps one window of the file, so problemAt's
 * header check and the read or copy after it share one file read. Writes drop the window first and
 * keep size_ current, because blocksInFile and the window's bounds depend on it.
 */
#include "memo_file.h"

#include <algorithm>
#include <cstdio>
#include <cstring>
#include <utility>
#include <vector>

#include "error.h"

namespace dbase {
namespace {

// Builds the value from single bytes, low byte first, so the result does not depend on the host's
// byte order.
uint32_t le32(const uint8_t* p) {
  return uint32_t(p[0]) | (uint32_t(p[1]) << 8) | (uint32_t(p[2]) << 16) | (uint32_t(p[3]) << 24);
}
void put32(uint8_t* p, uint32_t v) {
  for (int i = 0; i < 4; ++i) p[i] = uint8_t(v >> (8 * i));
}
constexpr uint8_t kSignature[4] = {0xFF, 0xFF, 0x08, 0x00};

}  // namespace

MemoFile::MemoFile(const std::string& path, bool writable, bool dbase3)
    : file_(path, writable ? PosixFile::Mode::ReadWrite : PosixFile::Mode::ReadOnly), dbase3_(dbase3) {
  readHeader();
}

MemoFile::MemoFile(PosixFile file, bool dbase3) : file_(std::move(file)), dbase3_(dbase3) { readHeader(); }

void MemoFile::readHeader() {
  const std::string& path = file_.path();
  size_ = file_.size();
  // A file shorter than 24 bytes cannot hold bytes 20..21, so it is rejected before any read.
  if (size_ < 24) throw Error(path, "damaged memo file: too short for a memo header");
  uint8_t h[24];
  file_.readAt(0, h, sizeof h);
  if (!dbase3_) {
    // dBase III files keep the default of 512 and ignore these bytes. Example: bytes 00 02 give
    // 512, and 40 00 gives 64, the smallest size accepted.
    uint32_t bs = uint32_t(h[20] | (h[21] << 8));
    if (bs < 64 || bs % 64 != 0)
      throw Error(path, "damaged memo file: block size " + std::to_string(bs) + " is not valid");
    blockSize_ = bs;
  }
}

std::string MemoFile::headerBlock(uint32_t nextFree, uint32_t blockSize) {
  std::string header(blockSize, '\0');
  auto* p = reinterpret_cast<uint8_t*>(header.data());
  put32(p, nextFree);
  // Only the low 16 bits of blockSize are stored, the two bytes readHeader reads back.
  p[20] = uint8_t(blockSize);
  p[21] = uint8_t(blockSize >> 8);
  return header;
}

std::string MemoFile::encode(std::string_view text, uint32_t blockSize, bool dbase3) {
  std::string bytes;
  if (dbase3) {
    bytes.assign(text);
    bytes.append("\x1A\x1A");
  } else {
    bytes.resize(8);
    std::memcpy(bytes.data(), kSignature, 4);
    // The stored length counts the 8 header bytes too, as read and problemAt expect.
    put32(reinterpret_cast<uint8_t*>(bytes.data()) + 4, uint32_t(text.size() + 8));
    bytes.append(text);
  }
  // Rounds up to whole blocks and pads with blanks. Example: 5 text bytes in the dBase IV layout
  // make 13 bytes, padded to 512 with 512-byte blocks.
  bytes.resize((bytes.size() + blockSize - 1) / blockSize * blockSize, ' ');
  return bytes;
}

void MemoFile::create(const std::string& path, PosixFile::Mode mode, uint16_t blockSize) {
  std::string header = headerBlock(1, blockSize);
  PosixFile f(path, mode);
  f.writeAt(0, header.data(), header.size());
}

void MemoFile::readBytes(uint64_t at, void* buf, size_t n) const {
  // The whole range lies inside the window, so no system call is needed.
  if (at >= windowAt_ && at + n <= windowAt_ + window_.size()) {
    std::memcpy(buf, window_.data() + (at - windowAt_), n);
    return;
  }
  // Refills the window from `at` with at least one block, or the read-ahead if that is larger, but
  // never past size_.
  size_t span = std::max<size_t>(blockSize_, readAhead_);
  uint64_t len = at < size_ ? std::min<uint64_t>(span, size_ - at) : 0;
  // A request longer than what is left before the end of the file is read straight into buf;
  // readAt throws if the file ends early.
  if (n > len) {
    window_.clear();
    file_.readAt(at, buf, n);
    return;
  }
  window_.resize(size_t(len));
  try {
    file_.readAt(at, window_.data(), window_.size());
  } catch (...) {
    window_.clear();
    throw;
  }
  windowAt_ = at;
  std::memcpy(buf, window_.data(), n);
}

std::string MemoFile::problemAt(uint32_t block) const {
  if (block == 0) return "";
  if (uint64_t(block) >= blocksInFile())
    return "memo block " + std::to_string(block) + " lies outside the memo file (" +
           std::to_string(blocksInFile()) + " blocks)";
  // A dBase III memo has no header to check beyond its block lying inside the file.
  if (dbase3_) return "";
  uint8_t h[8];
  uint64_t at = uint64_t(block) * blockSize_;
  if (at + 8 > size_) return "memo block " + std::to_string(block) + " is cut off";
  readBytes(at, h, 8);
  // Every memo of a dBase IV table starts with the block mark. A block
  // without it is not read as dBase III text: that text would run to the
  // next 1A 1A or the end of the file, over other rows' memos.
  if (std::memcmp(h, kSignature, 2) != 0) {
    char first[40];
    std::snprintf(first, sizeof first, "%02X %02X %02X %02X", h[0], h[1], h[2], h[3]);
    return "memo block " + std::to_string(block) + " does not start with the dBase IV block mark FF FF (it begins " +
           first + ")";
  }
  uint32_t len = le32(h + 4);
  // A length below 8 would not even cover the header, and at + len past size_ would run beyond the
  // end of the file.
  if (len < 8 || at + len > size_)
    return "memo at block " + std::to_string(block) + " claims " + std::to_string(len) +
           " bytes, past the end of the memo file";
  return "";
}

std::string MemoFile::read(uint32_t block) const {
  if (block == 0) return {};
  std::string problem = problemAt(block);
  if (!problem.empty()) throw Error(path(), "damaged memo file: " + problem);
  uint64_t at = uint64_t(block) * blockSize_;
  if (!dbase3_) {
    uint8_t h[8];
    readBytes(at, h, 8);  // problemAt read it already: served from the window
    // problemAt checked the block mark.
    uint32_t len = le32(h + 4);
    // Bytes 2..3 are taken as the text's offset inside the memo; a value below 8 or past len falls
    // back to 8.
    uint32_t textOffset = uint32_t(h[2] | (h[3] << 8));
    if (textOffset < 8 || textOffset > len) textOffset = 8;
    // Most memos fit the window the header was read with: one copy.
    if (at >= windowAt_ && at + len <= windowAt_ + window_.size())
      return std::string(window_.data() + (at - windowAt_) + textOffset, len - textOffset);
    std::string text(len - textOffset, '\0');
    readBytes(at + textOffset, text.data(), text.size());
    return text;
  }
  // dBase III layout: the text runs to the first 1A 1A (or the end of file).
  std::string text;
  std::vector<char> chunk(512);
  while (at < size_) {
    size_t n = size_t(std::min<uint64_t>(chunk.size(), size_ - at));
    readBytes(at, chunk.data(), n);
    size_t before = text.size();
    text.append(chunk.data(), n);
    // Searching from one byte before the new chunk also finds a 1A 1A whose two bytes straddle a
    // chunk boundary.
    size_t from = before > 0 ? before - 1 : 0;
    size_t end = text.find("\x1A\x1A", from);
    if (end != std::string::npos) {
      text.resize(end);
      return text;
    }
    at += n;
  }
  // A single 1A at the very end of the file is dropped as half of the end mark.
  if (!text.empty() && text.back() == '\x1A') text.pop_back();
  return text;
}

size_t MemoFile::copyEncoded(uint32_t block, std::string& out) const {
  if (block == 0) return 0;
  std::string problem = problemAt(block);
  if (!problem.empty()) throw Error(path(), "damaged memo file: " + problem);
  const uint64_t at = uint64_t(block) * blockSize_;
  uint8_t h[8];
  if (!dbase3_) readBytes(at, h, 8);
  // Every dBase III memo, and any memo without the full four-byte mark, is re-encoded from its
  // text, so the copy always has the layout encode writes.
  if (dbase3_ || std::memcmp(h, kSignature, 4) != 0) {
    std::string text = read(block);
    if (!text.empty()) out += encode(text, blockSize_, dbase3_);
    return text.size();
  }
  const uint32_t len = le32(h + 4);  // problemAt checked it lies inside the file
  if (len <= 8) return 0;
  const size_t start = out.size();
  // Whole blocks are reserved and prefilled with blanks, then the len memo bytes are copied over
  // their start, which leaves the blank padding. Example: len 600 with 512-byte blocks reserves
  // 1024 bytes.
  out.resize(start + (len + blockSize_ - 1) / blockSize_ * blockSize_, ' ');
  readBytes(at, out.data() + start, len);
  return len - 8;
}

uint32_t MemoFile::append(std::string_view text) {
  uint64_t first = blocksInFile();
  // Block numbers above half of the 32-bit range are refused.
  if (first > 0xFFFFFFFFull / 2) throw Error(path(), "the memo file is full");
  std::string bytes = encode(text, blockSize_, dbase3_);
  uint64_t at = first * blockSize_;
  // The window is dropped before the write because its bytes may cover the blocks being written.
  forgetWindow();
  file_.writeAt(at, bytes.data(), bytes.size());
  size_ = at + bytes.size();
  uint8_t next[4];
  // The counter equals size_ / blockSize_ exactly: `at` is block-aligned and encode pads to whole
  // blocks.
  put32(next, uint32_t(size_ / blockSize_));
  file_.writeHead(0, next, 4);
  return uint32_t(first);
}

uint32_t MemoFile::write(uint32_t oldBlock, std::string_view text) {
  if (text.empty()) return 0;
  // Keeps the stored length, text.size() + 8, within 32 bits.
  if (text.size() > 0x7FFFFFF0u) throw Error(path(), "the memo text is too long");
  // Rewriting in place is tried only for a dBase IV memo that passes problemAt; a damaged old
  // memo, or any dBase III file, is appended instead.
  if (oldBlock != 0 && !dbase3_ && problemAt(oldBlock).empty()) {
    uint64_t at = uint64_t(oldBlock) * blockSize_;
    uint8_t h[8];
    readBytes(at, h, 8);
    if (std::memcmp(h, kSignature, 4) == 0) {
      uint64_t oldBlocks = (le32(h + 4) + blockSize_ - 1) / blockSize_;
      // Example with 512-byte blocks: an old length of 600 holds 2 blocks, and a 1000-byte text
      // needs (1008 + 511) / 512 = 2, so it is written in place.
      uint64_t newBlocks = (text.size() + 8 + blockSize_ - 1) / blockSize_;
      if (newBlocks <= oldBlocks) {
        std::string bytes = encode(text, blockSize_, false);
        forgetWindow();
        file_.writeAt(at, bytes.data(), bytes.size());
        return oldBlock;
      }
    }
  }
  return append(text);
}

}  // namespace dbase
