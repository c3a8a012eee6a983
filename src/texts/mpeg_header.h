// TMPEGHeader: the length of an MP3 file from its first MPEG audio frame.
//
// ReadHeader skips the ID3v2 tags that lead the file (a tag's 10-byte header
// gives its size: the syncsafe size, plus 10 when the footer flag is set),
// reads the 6000 bytes at the start of the audio and scans them for the
// first frame header that is confirmed by a second header at the computed
// frame distance (read from the file when it lies beyond those bytes). The
// file is read in small pieces only: the tag headers, the 6000 bytes and
// 4 bytes per confirmation beyond them, never a whole tag or the whole file.
//
// The length (whole seconds, truncated):
//   - with a Xing header that gives a frame count (VBR files): frame count x
//     samples per frame / sample rate, exactly; samples per frame are 384
//     (layer 1), 1152 (layer 2, and layer 3 of MPEG-1) and 576 (layer 3 of
//     MPEG-2 and 2.5). The bit rate reported is then the average, for
//     information only;
//   - otherwise the audio bytes (the file after the leading tags) over the
//     frame header's bit rate.
// Only Duration is used by the program; the other results describe the
// frame that was accepted.
//
// A read that accepts no frame is unambiguous: LastReadFoundFrame() is false,
// Duration() is 0, info() holds default values and buffer() is empty. The
// results of an earlier file never survive a later read, so a caller shows
// an empty length for such a song (a 0 from Duration() alone does not tell
// "no frame" from a file shorter than a second; LastReadFoundFrame() does).
// Candidates whose header has no meaning (reserved version, layer or
// sample-rate index, free-format or invalid bit rate, a Xing header without
// a frame count, or one whose average bit rate is below 1 kbit/s) are skipped
// like any false sync pattern.
//
// Errors: a file that cannot be opened or read throws MpegFileError with a
// message naming the file and the reason; the results are then those of "no
// frame" as well.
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
  int64_t fileSize = 0;    // the whole file
  int64_t audioStart = 0;  // bytes of the leading ID3v2 tags: where the scanned bytes start
  int position = 0;        // of the frame header in the scanned bytes (file offset: audioStart + position)
  double version = 0;      // 1, 2 or 2.5
  int layer = 0;           // 1 to 3
  int bitRate = 0;         // kbit/s; the Xing average (truncated) when there is one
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

// Samples in one frame: 384, 1152 or 576 (see above).
int samplesPerFrame(double version, int layer);

// The bytes of the leading ID3v2 tag whose 10-byte header is `header`
// ("ID3", version, revision, flags, 4-byte syncsafe size): 10 + size, + 10
// for a footer. 0 when `header` is not a valid ID3v2 header.
int64_t id3v2TagSize(QByteArrayView header);

// The first accepted frame in `head`, the first bytes of an audio stream of
// `audioSize` bytes (a file, or a file after its leading tags), or nothing.
// Offsets (`position`, the `readAt` offsets) count from the start of `head`;
// `fileSize` and `audioStart` of the result are `audioSize` and 0 (ReadHeader
// sets them for the file). `readAt` serves the next-frame check for a frame
// that ends beyond `head`.
std::optional<MpegFrameInfo> findFirstFrame(QByteArrayView head, int64_t audioSize, const ReadAt& readAt);

}  // namespace mpeg

class TMPEGHeader {
 public:
  // Reads `path` and replaces the results: those of the frame accepted, or
  // the "no frame" results (see above) when none is.
  void ReadHeader(const QString& path);

  // The length in whole seconds; 0 when the last read found no frame.
  int64_t Duration() const { return info_.duration; }
  // Whether the last ReadHeader accepted a frame. False before the first
  // read, after a read without a frame and after a read that threw: the
  // song's length is then unknown and shown empty.
  bool LastReadFoundFrame() const { return lastFound_; }
  const MpegFrameInfo& info() const { return info_; }
  const QByteArray& buffer() const { return buffer_; }  // the scanned bytes of the last read with a frame

 private:
  MpegFrameInfo info_;
  QByteArray buffer_;
  bool lastFound_ = false;
};
