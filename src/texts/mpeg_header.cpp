#include "texts/mpeg_header.h"

#include <QFile>

#include <algorithm>

namespace mpeg {
namespace {

// Bit rates in kbit/s by bit-rate index (ISO/IEC 11172-3, 13818-3); index 0
// is free format and 15 is invalid, both without a value.
constexpr int kBitRates[5][16] = {
    {0, 32, 64, 96, 128, 160, 192, 224, 256, 288, 320, 352, 384, 416, 448, 0},  // MPEG-1 layer 1
    {0, 32, 48, 56, 64, 80, 96, 112, 128, 160, 192, 224, 256, 320, 384, 0},     // MPEG-1 layer 2
    {0, 32, 40, 48, 56, 64, 80, 96, 112, 128, 160, 192, 224, 256, 320, 0},      // MPEG-1 layer 3
    {0, 32, 48, 56, 64, 80, 96, 112, 128, 144, 160, 176, 192, 224, 256, 0},     // MPEG-2/2.5 layer 1
    {0, 8, 16, 24, 32, 40, 48, 56, 64, 80, 96, 112, 128, 144, 160, 0},          // MPEG-2/2.5 layers 2, 3
};

constexpr int kSampleRates[3][3] = {
    {44100, 48000, 32000},  // MPEG-1
    {22050, 24000, 16000},  // MPEG-2
    {11025, 12000, 8000},   // MPEG-2.5
};

constexpr int kMono = 3;

bool isSync(uint8_t b0, uint8_t b1) { return b0 == 0xFF && b1 >= 0xE0; }

// Decodes the header at `h`; nothing when it has no meaning or is one of
// the layer 2 combinations that the standard forbids.
std::optional<MpegFrameInfo> decodeHeader(const uint8_t* h) {
  MpegFrameInfo f;
  int versionRow;  // 0: MPEG-1, 1: MPEG-2, 2: MPEG-2.5
  switch ((h[1] >> 3) & 3) {
    case 3: f.version = 1; versionRow = 0; break;
    case 2: f.version = 2; versionRow = 1; break;
    case 0: f.version = 2.5; versionRow = 2; break;
    default: return std::nullopt;  // reserved
  }
  f.layer = 4 - ((h[1] >> 1) & 3);
  if (f.layer > 3) return std::nullopt;  // reserved layer bits 00
  const int bitRateIndex = h[2] >> 4;
  const int table = versionRow == 0 ? f.layer - 1 : (f.layer == 1 ? 3 : 4);
  f.bitRate = kBitRates[table][bitRateIndex];
  const int sampleRateIndex = (h[2] >> 2) & 3;
  if (f.bitRate == 0 || sampleRateIndex == 3) return std::nullopt;
  f.sampleRate = kSampleRates[versionRow][sampleRateIndex];
  f.padding = (h[2] >> 1) & 1;
  f.channelMode = h[3] >> 6;
  // Layer 2 of MPEG-1 allows only some bit rates per channel mode; MPEG-2
  // and 2.5 allow every bit rate in every mode.
  if (f.layer == 2 && versionRow == 0) {
    const int b = f.bitRate;
    const bool lowRate = b == 32 || b == 48 || b == 56 || b == 80;
    const bool highRate = b == 224 || b == 256 || b == 320 || b == 384;
    if ((lowRate && f.channelMode != kMono) || (highRate && f.channelMode == kMono)) return std::nullopt;
  }
  return f;
}

// Bytes per frame and per kbit/s-per-Hz: a layer 3 frame of MPEG-2 and 2.5
// holds 576 samples, half of MPEG-1's 1152, so its factor is 72, not 144.
int bytesFactor(const MpegFrameInfo& f) {
  return (f.layer == 3 && f.version != 1) ? 72 : 144;
}

int frameLength(const MpegFrameInfo& f) {
  if (f.layer == 1) return (12 * f.bitRate * 1000 / f.sampleRate + f.padding) * 4;
  return bytesFactor(f) * f.bitRate * 1000 / f.sampleRate + f.padding;
}

uint32_t bigEndian32(const uint8_t* p) {
  return (uint32_t(p[0]) << 24) | (uint32_t(p[1]) << 16) | (uint32_t(p[2]) << 8) | uint32_t(p[3]);
}

}  // namespace

int samplesPerFrame(double version, int layer) {
  if (layer == 1) return 384;
  if (layer == 3 && version != 1) return 576;
  return 1152;
}

int64_t id3v2TagSize(QByteArrayView header) {
  if (header.size() < 10 || !header.startsWith("ID3")) return 0;
  const auto* h = reinterpret_cast<const uint8_t*>(header.data());
  if (h[3] == 0xFF || h[4] == 0xFF) return 0;
  int64_t size = 0;
  for (int i = 6; i < 10; ++i) {
    if (h[i] & 0x80) return 0;  // not syncsafe: no ID3v2 header
    size = (size << 7) | h[i];
  }
  constexpr uint8_t kFooterFlag = 0x10;
  return 10 + size + ((h[5] & kFooterFlag) ? 10 : 0);
}

std::optional<MpegFrameInfo> findFirstFrame(QByteArrayView head, int64_t audioSize, const ReadAt& readAt) {
  const auto* buf = reinterpret_cast<const uint8_t*>(head.data());
  const int64_t len = head.size();
  for (int64_t p = 0; p + 3 < len; ++p) {
    if (!isSync(buf[p], buf[p + 1])) continue;
    std::optional<MpegFrameInfo> decoded = decodeHeader(buf + p);
    if (!decoded) continue;
    MpegFrameInfo f = *decoded;
    f.fileSize = audioSize;
    f.position = int(p);
    f.frameLength = frameLength(f);

    // Xing header of a VBR file: its frame count gives the exact length.
    const bool mono = f.channelMode == kMono;
    const int64_t xing = p + (f.version == 1 ? (mono ? 21 : 36) : (mono ? 13 : 21));
    int64_t xingDuration = 0;
    if (xing + 11 < len && buf[xing] == 'X' && buf[xing + 1] == 'i' && buf[xing + 2] == 'n' &&
        buf[xing + 3] == 'g') {
      if (!(buf[xing + 7] & 1)) continue;  // no frame count: no length to compute
      f.xingFound = true;
      f.frameCount = bigEndian32(buf + xing + 8);
      f.xingLength = f.frameLength;
      if (f.frameCount == 0) continue;
      const int64_t samples = int64_t(f.frameCount) * samplesPerFrame(f.version, f.layer);
      // Average bit rate in kbit/s (information only): the audio bits over
      // the play time. Below 1 kbit/s the frame count cannot be true.
      const int64_t average = (audioSize - f.xingLength) * 8 * f.sampleRate / (samples * 1000);
      if (average <= 0 || average > 1000000) continue;
      f.bitRate = int(average);
      xingDuration = samples / f.sampleRate;
    }

    // The next frame must start where this one ends.
    const int64_t n = p + f.frameLength;
    uint8_t next[4] = {0, 0, 0, 0};
    bool haveNext = false;
    if (n <= len - 2) {
      next[0] = buf[n];
      next[1] = buf[n + 1];
      haveNext = true;
    } else if (n + 4 < audioSize) {
      haveNext = readAt(n, next);
    }
    if (!haveNext || !isSync(next[0], next[1])) continue;

    f.duration = f.xingFound ? xingDuration : (audioSize * 8) / (int64_t(f.bitRate) * 1000);
    return f;
  }
  return std::nullopt;
}

}  // namespace mpeg

namespace {

// Unbuffered: each read asks for just the bytes it needs (10, 6000, 4).
void openOrThrow(QFile& file, const QString& path) {
  if (!file.open(QIODevice::ReadOnly | QIODevice::Unbuffered))
    throw MpegFileError("Cannot open \"" + path.toStdString() + "\": " + file.errorString().toStdString());
}

[[noreturn]] void throwReadError(const QString& path, const QFile& file) {
  throw MpegFileError("Cannot read \"" + path.toStdString() + "\": " + file.errorString().toStdString());
}

}  // namespace

void TMPEGHeader::ReadHeader(const QString& path) {
  // No results of an earlier file survive this read, whatever happens.
  info_ = MpegFrameInfo{};
  buffer_.clear();
  lastFound_ = false;

  QFile file(path);
  openOrThrow(file, path);
  const int64_t fileSize = file.size();
  const auto readAtFile = [&](int64_t offset, qint64 count) {
    QByteArray bytes;
    if (!file.seek(offset)) return bytes;
    bytes = file.read(count);
    if (bytes.isNull() && file.error() != QFileDevice::NoError) throwReadError(path, file);
    return bytes;
  };

  // Leading ID3v2 tags (a file may carry more than one): only their headers
  // are read. A few is the most any tagger writes.
  int64_t audioStart = 0;
  for (int tags = 0; tags < 8 && audioStart + 10 <= fileSize; ++tags) {
    const int64_t tagSize = mpeg::id3v2TagSize(readAtFile(audioStart, 10));
    if (tagSize == 0) break;
    audioStart += tagSize;
  }
  if (audioStart > fileSize) return;  // a tag that claims more than the file holds: no audio

  const int64_t audioSize = fileSize - audioStart;
  const QByteArray head = readAtFile(audioStart, std::min<int64_t>(audioSize, mpeg::kScanBytes));
  const auto readAt = [&](int64_t offset, uint8_t out[4]) {
    const QByteArray bytes = readAtFile(audioStart + offset, 4);
    if (bytes.size() != 4) return false;
    std::copy(bytes.begin(), bytes.end(), out);
    return true;
  };
  if (std::optional<MpegFrameInfo> found = mpeg::findFirstFrame(head, audioSize, readAt)) {
    info_ = *found;
    info_.fileSize = fileSize;
    info_.audioStart = audioStart;
    buffer_ = head;
    lastFound_ = true;
  }
}
