// SdlOutput: the default audio output device, driven by SDL's callback.
//
// Opens the device at 44100 Hz, stereo, 32-bit float, with 512-frame
// (11.6 ms) buffers, and has the Mixer fill every buffer. The mixer needs
// well under a millisecond per buffer, so short buffers cost little and let
// Play and the tempo and pitch controls be heard sooner. Which driver SDL uses is
// SDL's choice (environment SDL_AUDIODRIVER): tests use "dummy", or "disk"
// with SDL_DISKAUDIOFILE to capture what would have been heard.
//
// It keeps count of the buffers it filled and of those whose filling took
// longer than the buffer lasts (the device then runs dry: an underrun).
#pragma once

#include <atomic>
#include <cstdint>
#include <string>

namespace audio {

class Mixer;

class SdlOutput {
 public:
  static constexpr int kBufferFrames = 512;

  explicit SdlOutput(Mixer* mixer) : mixer_(mixer) {}
  ~SdlOutput() { Close(); }
  SdlOutput(const SdlOutput&) = delete;
  SdlOutput& operator=(const SdlOutput&) = delete;

  // Opens and starts the device; returns an error code (kOk on success).
  int Open();
  void Close();
  bool is_open() const { return device_ != 0; }
  // SDL's explanation of the last failure to open, for diagnostics.
  const std::string& failure() const { return failure_; }

  struct Stats {
    int64_t buffers = 0;     // filled since the device was opened
    int64_t late = 0;        // of which took longer than they play
    int64_t longest_ns = 0;  // the longest filling
  };
  Stats stats() const { return {buffers_.load(), late_.load(), longest_ns_.load()}; }

 private:
  static void Callback(void* user, uint8_t* stream, int len);

  Mixer* mixer_;
  std::atomic<int64_t> buffers_{0};
  std::atomic<int64_t> late_{0};
  std::atomic<int64_t> longest_ns_{0};
  uint32_t device_ = 0;
  bool subsystem_ = false;
  std::string failure_;
};

}  // namespace audio
