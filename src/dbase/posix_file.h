// dbase::PosixFile: one open file of a table, with whole reads and writes at
// offsets, durability and the OS locks the engine uses.
//
// Every read and write either completes or throws dbase::Error naming the
// file; a short read (the file ends early) is reported as damage, never
// returned as partial data. Files are opened without O_CREAT unless asked, so
// opening never creates or changes anything.
#pragma once

#include <cstddef>
#include <cstdint>
#include <string>

namespace dbase {

class PosixFile {
 public:
  enum class Mode { ReadOnly, ReadWrite, CreateNew, CreateOrTruncate };

  PosixFile() = default;
  PosixFile(const std::string& path, Mode mode);
  ~PosixFile();
  PosixFile(PosixFile&& other) noexcept;
  PosixFile& operator=(PosixFile&& other) noexcept;
  PosixFile(const PosixFile&) = delete;
  PosixFile& operator=(const PosixFile&) = delete;

  bool isOpen() const { return fd_ >= 0; }
  bool writable() const { return writable_; }
  const std::string& path() const { return path_; }
  void close();

  uint64_t size() const;
  // Reads exactly `n` bytes at `offset`; throws if the file ends before.
  void readAt(uint64_t offset, void* buf, size_t n) const;
  void writeAt(uint64_t offset, const void* buf, size_t n);
  // Writes a few bytes of the file's first page (a header's counters)
  // through a shared mapping of that page: the bytes reach the OS's cache of
  // the file at once, as with writeAt, but without a system call, which for
  // the counters every post updates is most of the write's cost. Falls back
  // to writeAt where the page cannot be mapped or the bytes lie past the end.
  void writeHead(uint64_t offset, const void* buf, size_t n);
  void truncate(uint64_t size);
  void sync();

  // Whole-file advisory lock (flock), not waiting. False when another open
  // file description holds a conflicting lock.
  bool lockWhole(bool exclusive);
  void unlockWhole();
  // Byte-range lock (fcntl, per process), not waiting. False on conflict.
  bool lockRange(uint64_t offset, uint64_t length, bool write);
  void unlockRange(uint64_t offset, uint64_t length);

 private:
  void unmapHead();

  std::string path_;
  int fd_ = -1;
  bool writable_ = false;
  uint8_t* head_ = nullptr;  // shared mapping of the first page, made by writeHead
  size_t headBytes_ = 0;     // bytes of it inside the file when it was mapped
  bool headTried_ = false;
};

// Small path helpers; all throw dbase::Error on failure unless noted.
bool fileExists(const std::string& path);
void renameFile(const std::string& from, const std::string& to);
// Removes `path`; a missing file is no error.
void removeFile(const std::string& path);
// Makes renames and creations inside `folder` durable.
void syncFolder(const std::string& folder);
// Writes `bytes` as the whole new content of `path` and syncs it.
void writeWholeFile(const std::string& path, const std::string& bytes);

}  // namespace dbase
