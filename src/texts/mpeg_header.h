// TMPEGHeader: the length of an MP3 file from its first MPEG audio frame.
//
// ReadHeader reads the first 6000 bytes of the file and scans them for the
// first frame header that is confirmed by a second header at the computed
// frame distance (read from the file when it lies beyond those bytes). The
// length is then the file size over the bit rate: the header's own bit rate,
// or the average bit rate from a Xing header's frame count (VBR files).
// Only Duration (whole seconds) is used by the program; the other results
// describe the frame that was accepted.
//
// A read that accepts no frame leaves every result as it was, so the
// previous file's length stays. Candidates whose header has no meaning
// (reserved version, layer or sample-rate index, free-format or invalid
// bit rate, a Xing header without a frame count, an average bit rate of 0)
// are skipped like any false sync pattern.
//
// Errors: a file that cannot be opened or read throws MpegFileError with a
// message naming the file and the reason.
#pragma once

#include <QByteArray>
#include <QByteArrayView>
#include <QString>

#include <cstdint>
#include <functional>
#include <optional>
#include <stdexcept>

class MpegFileError : public std::runtime_error {
 public:
  using std::runtime_error::runtime_error;
};

// What the frame reader found out about one accepted frame.
struct MpegFrameInfo {
  int64_t fileSize = 0;
  int position = 0;        // of the frame header in the first bytes
  double version = 0;      // 1, 2 or 2.5
  int layer = 0;           // 1 to 3
  int bitRate = 0;         // kbit/s; the Xing average when there is one
  int sampleRate = 0;      // Hz
  int padding = 0;         // 0 or 1
  int channelMode = 0;     // 3 = mono
  int frameLength = 0;     // bytes
  bool xingFound = false;
  uint32_t frameCount = 0; // from the Xing header
  int xingLength = 0;      // length of the Xing frame, 0 without one
  int64_t duration = 0;    // seconds
};

namespace mpeg {

inline constexpr int kScanBytes = 6000;

// Reads 4 bytes at `offset` of the file into `out`; false when fewer than 4
// bytes are there. Throws MpegFileError when the file cannot be read at all.
using ReadAt = std::function<bool(int64_t offset, uint8_t out[4])>;

// The first accepted frame in `head` (the first bytes of a file of
// `fileSize` bytes), or nothing. `readAt` serves the next-frame check for a
// frame that ends beyond `head`.
std::optional<MpegFrameInfo> findFirstFrame(QByteArrayView head, int64_t fileSize, const ReadAt& readAt);

}  // namespace mpeg

class TMPEGHeader {
 public:
  // Reads `path` and, when a frame is accepted, replaces the results.
  void ReadHeader(const QString& path);

  int64_t Duration() const { return info_.duration; }
  // Whether the last ReadHeader accepted a frame (and so replaced the results).
  bool LastReadFoundFrame() const { return lastFound_; }
  const MpegFrameInfo& info() const { return info_; }
  const QByteArray& buffer() const { return buffer_; }  // first bytes of the last file with a frame

 private:
  MpegFrameInfo info_;
  QByteArray buffer_;
  bool lastFound_ = false;
};
