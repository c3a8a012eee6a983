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

std::optional<MpegFrameInfo> findFirstFrame(QByteArrayView head, int64_t fileSize, const ReadAt& readAt) {
  const auto* buf = reinterpret_cast<const uint8_t*>(head.data());
  const int64_t len = head.size();
  for (int64_t p = 0; p + 3 < len; ++p) {
    if (!isSync(buf[p], buf[p + 1])) continue;
    std::optional<MpegFrameInfo> decoded = decodeHeader(buf + p);
    if (!decoded) continue;
    MpegFrameInfo f = *decoded;
    f.fileSize = fileSize;
    f.position = int(p);
    f.frameLength = frameLength(f);

    // Xing header of a VBR file: its frame count gives the average bit rate.
    const bool mono = f.channelMode == kMono;
    const int64_t xing = p + (f.version == 1 ? (mono ? 21 : 36) : (mono ? 13 : 21));
    if (xing + 11 < len && buf[xing] == 'X' && buf[xing + 1] == 'i' && buf[xing + 2] == 'n' &&
        buf[xing + 3] == 'g') {
      if (!(buf[xing + 7] & 1)) continue;  // no frame count: no length to compute
      f.xingFound = true;
      f.frameCount = bigEndian32(buf + xing + 8);
      f.xingLength = f.frameLength;
      // Average bit rate in kbit/s; each division truncates, as the
      // stored lengths of the catalogue were computed.
      const int64_t divisor = int64_t(f.frameCount) * bytesFactor(f);
      if (divisor == 0) continue;
      const int64_t average = (f.sampleRate / 1000) * (fileSize - f.xingLength) / divisor;
      if (average <= 0 || average > 1000000) continue;
      f.bitRate = int(average);
    }

    // The next frame must start where this one ends.
    const int64_t n = p + f.frameLength;
    uint8_t next[4] = {0, 0, 0, 0};
    bool haveNext = false;
    if (n <= len - 2) {
      next[0] = buf[n];
      next[1] = buf[n + 1];
      haveNext = true;
    } else if (n + 4 < fileSize) {
      haveNext = readAt(n, next);
    }
    if (!haveNext || !isSync(next[0], next[1])) continue;

    f.duration = ((fileSize - f.xingLength) * 8) / (int64_t(f.bitRate) * 1000);
    return f;
  }
  return std::nullopt;
}

}  // namespace mpeg

namespace {

void openOrThrow(QFile& file, const QString& path) {
  if (!file.open(QIODevice::ReadOnly))
    throw MpegFileError("Cannot open \"" + path.toStdString() + "\": " + file.errorString().toStdString());
}

[[noreturn]] void throwReadError(const QString& path, const QFile& file) {
  throw MpegFileError("Cannot read \"" + path.toStdString() + "\": " + file.errorString().toStdString());
}

}  // namespace

void TMPEGHeader::ReadHeader(const QString& path) {
  lastFound_ = false;
  QByteArray head;
  int64_t fileSize = 0;
  {
    QFile file(path);
    openOrThrow(file, path);
    fileSize = file.size();
    head = file.read(std::min<int64_t>(fileSize, mpeg::kScanBytes));
    if (head.isNull() && file.error() != QFileDevice::NoError) throwReadError(path, file);
  }
  const auto readAt = [&path](int64_t offset, uint8_t out[4]) {
    QFile file(path);
    openOrThrow(file, path);
    if (!file.seek(offset)) return false;
    const qint64 got = file.read(reinterpret_cast<char*>(out), 4);
    if (got < 0) throwReadError(path, file);
    return got == 4;
  };
  lastFound_ = false;
  if (std::optional<MpegFrameInfo> found = mpeg::findFirstFrame(head, fileSize, readAt)) {
    info_ = *found;
    buffer_ = head;
    lastFound_ = true;
  }
}
