/*
 * Wraps one POSIX file descriptor with loops that finish every pread and pwrite, a shared mapping
 * of the first page made on the first header write, and file locks that never wait. The descriptor
 * and the mapping move together in the move operations and are released together by close, which
 * the destructor calls. The free helpers at the end cover existence checks, renames, removal,
 * folder sync and whole-file writes. They report failures as Error with the strerror text.
 */
#include "posix_file.h"

#include <fcntl.h>
#include <sys/file.h>
#include <sys/mman.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <algorithm>
#include <cstring>
#include <utility>

#include "error.h"

namespace dbase {
namespace {

// Must run right after the failing call, before anything else can change errno.
std::string sysError(const char* what) { return std::string(what) + ": " + std::strerror(errno); }

constexpr size_t kHeadPage = 4096;  // mapped length; the kernel rounds it to its page size

}  // namespace

PosixFile::PosixFile(const std::string& path, Mode mode) : path_(path) {
  // O_CLOEXEC keeps the descriptor out of child processes.
  int flags = O_CLOEXEC;
  switch (mode) {
    case Mode::ReadOnly: flags |= O_RDONLY; break;
    case Mode::ReadWrite: flags |= O_RDWR; break;
    case Mode::CreateNew: flags |= O_RDWR | O_CREAT | O_EXCL; break;
    case Mode::CreateOrTruncate: flags |= O_RDWR | O_CREAT | O_TRUNC; break;
  }
  // The 0644 mode is used only when O_CREAT actually creates the file.
  fd_ = ::open(path.c_str(), flags, 0644);
  if (fd_ < 0) {
    if (errno == ENOENT) throw Error(path, "file not found");
    if (errno == EEXIST) throw Error(path, "file already exists");
    throw Error(path, sysError("cannot open the file"));
  }
  writable_ = mode != Mode::ReadOnly;
  struct stat st {};
  // Directories and devices are refused; if fstat itself fails, the open stands.
  if (::fstat(fd_, &st) == 0 && !S_ISREG(st.st_mode)) {
    close();
    throw Error(path, "not a regular file");
  }
}

PosixFile::~PosixFile() { close(); }

// The members start at their defaults, so the close() inside the assignment has nothing to
// release.
PosixFile::PosixFile(PosixFile&& other) noexcept { *this = std::move(other); }

PosixFile& PosixFile::operator=(PosixFile&& other) noexcept {
  if (this != &other) {
    // This object's own descriptor and mapping are released first; the source is left with no
    // descriptor and no mapping, so its destructor releases nothing.
    close();
    path_ = std::move(other.path_);
    fd_ = std::exchange(other.fd_, -1);
    writable_ = other.writable_;
    head_ = std::exchange(other.head_, nullptr);
    headBytes_ = std::exchange(other.headBytes_, 0);
    headTried_ = std::exchange(other.headTried_, false);
  }
  return *this;
}

void PosixFile::unmapHead() {
  // munmap is given the same length the mapping was made with.
  if (head_) ::munmap(head_, kHeadPage);
  head_ = nullptr;
  headBytes_ = 0;
  // Resetting headTried_ lets the next writeHead map the page again.
  headTried_ = false;
}

void PosixFile::close() {
  unmapHead();
  if (fd_ >= 0) ::close(fd_);
  fd_ = -1;
}

uint64_t PosixFile::size() const {
  struct stat st {};
  if (::fstat(fd_, &st) != 0) throw Error(path_, sysError("cannot read the file size"));
  return uint64_t(st.st_size);
}

void PosixFile::readAt(uint64_t offset, void* buf, size_t n) const {
  auto* p = static_cast<char*>(buf);
  while (n > 0) {
    // pread may return fewer bytes than asked; the loop continues from where it stopped, and EINTR
    // retries the call.
    ssize_t r = ::pread(fd_, p, n, off_t(offset));
    if (r < 0) {
      if (errno == EINTR) continue;
      throw Error(path_, sysError("read failed"));
    }
    // Zero bytes with some still wanted means the file ended; the offset is put in the message.
    if (r == 0) throw Error(path_, "the file ends early (offset " + std::to_string(offset) + ")");
    p += r;
    n -= size_t(r);
    offset += uint64_t(r);
  }
}

void PosixFile::writeAt(uint64_t offset, const void* buf, size_t n) {
  if (!writable_) throw Error(path_, "the file is open read-only");
  const auto* p = static_cast<const char*>(buf);
  while (n > 0) {
    ssize_t r = ::pwrite(fd_, p, n, off_t(offset));
    if (r < 0) {
      if (errno == EINTR) continue;
      throw Error(path_, sysError("write failed"));
    }
    p += r;
    n -= size_t(r);
    offset += uint64_t(r);
  }
}

void PosixFile::writeHead(uint64_t offset, const void* buf, size_t n) {
  if (!writable_) throw Error(path_, "the file is open read-only");
  if (!headTried_) {
    headTried_ = true;
    // Mapping is tried once: if the file is empty or mmap fails, later calls go to writeAt until
    // truncate or close resets headTried_.
    uint64_t bytes = size();
    // Only bytes inside the file are ever touched through the mapping, so a
    // file shorter than the page cannot fault.
    void* p = bytes > 0 ? ::mmap(nullptr, kHeadPage, PROT_READ | PROT_WRITE, MAP_SHARED, fd_, 0) : MAP_FAILED;
    if (p != MAP_FAILED) {
      head_ = static_cast<uint8_t*>(p);
      // headBytes_ keeps the size seen now; bytes past it go through writeAt even if the file has
      // grown since.
      headBytes_ = size_t(std::min<uint64_t>(bytes, kHeadPage));
    }
  }
  if (head_ && offset + n <= headBytes_) {
    std::memcpy(head_ + offset, buf, n);
    return;
  }
  writeAt(offset, buf, n);
}

void PosixFile::truncate(uint64_t size) {
  unmapHead();  // the file may shrink below the mapped bytes
  if (::ftruncate(fd_, off_t(size)) != 0) throw Error(path_, sysError("cannot change the file size"));
}

void PosixFile::sync() {
  // A closed or read-only file has nothing to flush, and that is not an error.
  if (fd_ >= 0 && writable_ && ::fsync(fd_) != 0) throw Error(path_, sysError("flush to disk failed"));
}

bool PosixFile::lockWhole(bool exclusive) {
  // LOCK_NB makes flock fail with EWOULDBLOCK instead of waiting.
  while (::flock(fd_, (exclusive ? LOCK_EX : LOCK_SH) | LOCK_NB) != 0) {
    if (errno == EINTR) continue;
    if (errno == EWOULDBLOCK) return false;
    throw Error(path_, sysError("cannot lock the file"));
  }
  return true;
}

void PosixFile::unlockWhole() {
  if (fd_ >= 0) ::flock(fd_, LOCK_UN);
}

bool PosixFile::lockRange(uint64_t offset, uint64_t length, bool write) {
  struct flock fl {};
  fl.l_type = short(write ? F_WRLCK : F_RDLCK);
  fl.l_whence = SEEK_SET;
  fl.l_start = off_t(offset);
  fl.l_len = off_t(length);
  // A write lock on a file opened read-only is refused by the OS (EBADF);
  // such a file is never written, so there is nothing to guard.
  if (write && !writable_) return true;
  // F_SETLK does not wait, and EACCES or EAGAIN mean a conflicting lock. These locks belong to the
  // process, so closing any descriptor of the same file drops them.
  while (::fcntl(fd_, F_SETLK, &fl) != 0) {
    if (errno == EINTR) continue;
    if (errno == EACCES || errno == EAGAIN) return false;
    throw Error(path_, sysError("cannot lock a part of the file"));
  }
  return true;
}

void PosixFile::unlockRange(uint64_t offset, uint64_t length) {
  if (fd_ < 0) return;
  struct flock fl {};
  fl.l_type = F_UNLCK;
  fl.l_whence = SEEK_SET;
  fl.l_start = off_t(offset);
  fl.l_len = off_t(length);
  ::fcntl(fd_, F_SETLK, &fl);
}

bool fileExists(const std::string& path) {
  struct stat st {};
  return ::stat(path.c_str(), &st) == 0;
}

void renameFile(const std::string& from, const std::string& to) {
  if (::rename(from.c_str(), to.c_str()) != 0)
    throw Error(to, sysError(("cannot replace the file with " + from).c_str()));
}

void removeFile(const std::string& path) {
  // A missing file counts as already removed.
  if (::unlink(path.c_str()) != 0 && errno != ENOENT) throw Error(path, sysError("cannot delete the file"));
}

void syncFolder(const std::string& folder) {
  int fd = ::open(folder.empty() ? "." : folder.c_str(), O_RDONLY | O_DIRECTORY | O_CLOEXEC);
  if (fd < 0) throw Error(folder, sysError("cannot open the folder"));
  int rc = ::fsync(fd);
  // errno is saved because close could change it.
  int err = errno;
  ::close(fd);
  // EINVAL, returned where the folder does not support fsync, is not treated as a failure.
  if (rc != 0 && err != EINVAL) {
    errno = err;
    throw Error(folder, sysError("flush of the folder failed"));
  }
}

void writeWholeFile(const std::string& path, const std::string& bytes) {
  // Truncating first means a shorter new content leaves none of the old bytes behind.
  PosixFile f(path, PosixFile::Mode::CreateOrTruncate);
  f.writeAt(0, bytes.data(), bytes.size());
  f.sync();
}

}  // namespace dbase
