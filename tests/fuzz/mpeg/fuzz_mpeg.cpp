// Fuzz entry of the MPEG frame reader: the input is a whole file. The scan
// must end without a fault, and an accepted frame must lie inside the file
// and give a length that follows from its bit rate.
#include <QByteArrayView>

#include <algorithm>
#include <cstddef>
#include <cstdint>

#include "texts/mpeg_header.h"

int promenixFuzzMpeg(const uint8_t* data, size_t size) {
  const auto readAt = [data, size](int64_t offset, uint8_t out[4]) {
    if (offset < 0 || uint64_t(offset) + 4 > size) return false;
    std::copy(data + offset, data + offset + 4, out);
    return true;
  };
  const QByteArrayView head(reinterpret_cast<const char*>(data),
                            qsizetype(std::min<size_t>(size, mpeg::kScanBytes)));
  const auto frame = mpeg::findFirstFrame(head, int64_t(size), readAt);
  if (!frame) return 0;
  if (frame->position < 0 || size_t(frame->position) + 4 > size) return 1;
  if (frame->frameLength <= 0 || frame->bitRate <= 0 || frame->duration < 0) return 1;
  if (frame->duration != (int64_t(size) - frame->xingLength) * 8 / (int64_t(frame->bitRate) * 1000)) return 1;
  return 0;
}
