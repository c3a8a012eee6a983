// Mp3Decoder: an MP3 file held in memory and decoded on demand.
//
// Open() reads the whole file into memory, checks that it is MPEG audio and
// scans it once for its exact length (in sample frames, encoder delay and
// padding removed). After that, Read() and Rewind() never touch the file
// system and never allocate, so they may run on the real-time audio thread.
//
// Read() always yields interleaved stereo float samples at the file's own
// sample rate; a mono file comes out on both channels. A file that is broken
// part way decodes what can be decoded and then ends.
//
// Not thread-safe: one thread at a time (the audio thread once the stream
// plays).
#pragma once

#include <cstddef>
#include <cstdint>
#include <memory>
#include <string>
#include <vector>

struct mpg123_handle_struct;

namespace audio {

class Mp3Decoder {
 public:
  // Largest number of frames one Read() call may ask for.
  static constexpr int kMaxReadFrames = 4096;

  // Opens `path`. On failure returns nullptr and sets *error to the code
  // that describes it best (missing file, empty file, not audio, not MP3...).
  static std::unique_ptr<Mp3Decoder> Open(const std::string& path, int* error);

  ~Mp3Decoder();
  Mp3Decoder(const Mp3Decoder&) = delete;
  Mp3Decoder& operator=(const Mp3Decoder&) = delete;

  int sample_rate() const { return rate_; }
  int source_channels() const { return channels_; }
  int64_t length_frames() const { return length_frames_; }
  const std::string& path() const { return path_; }

  // Decodes up to `max_frames` (<= kMaxReadFrames) stereo frames into `out`.
  // Returns the number of frames written; 0 means the end of the audio.
  int Read(float* out, int max_frames);

  // Goes back to the first frame.
  void Rewind();

  // Position of the in-memory reader; used by mpg123's read callbacks.
  struct Memory {
    std::vector<unsigned char> bytes;
    size_t pos = 0;
  };

 private:
  Mp3Decoder() = default;

  std::string path_;
  Memory memory_;
  mpg123_handle_struct* handle_ = nullptr;
  int rate_ = 0;
  int channels_ = 0;
  int64_t length_frames_ = 0;
  bool ended_ = false;
  std::vector<float> scratch_;  // decoder output before stereo expansion
};

}  // namespace audio
