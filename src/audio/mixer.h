// Mixer: sums every playing stream and the tone into the output.
//
// Streams are attached and detached from the control thread; Render() runs
// on the audio thread and finds them through atomic slots. The audio thread
// takes no lock: Detach() empties the slot and then, if a render was under
// way, waits for it to finish, so that the stream may be destroyed after
// Detach() returns. The waiting is on the control side only.
//
// Pausing the output halts every stream where it stands (they are not
// rendered, so their positions hold); the tone sounds on. The master gain
// glides to a new value within a few milliseconds instead of jumping while
// music sounds; when no stream sounded in the previous block, it takes the
// new value at once, so that a stream started right after a volume change
// starts at that volume.
#pragma once

#include <array>
#include <atomic>
#include <cstdint>

#include "tone_generator.h"

namespace audio {

class TempoStream;

class Mixer {
 public:
  static constexpr int kMaxStreams = 16;

  // False when every slot is taken.
  bool Attach(TempoStream* stream);
  // Once it returns, no render uses `stream` any more.
  void Detach(TempoStream* stream);

  void SetPaused(bool paused) { paused_.store(paused); }
  bool paused() const { return paused_.load(); }
  void SetGain(float gain) { target_gain_.store(gain); }
  float gain() const { return target_gain_.load(); }
  ToneGenerator& tone() { return tone_; }

  // Audio thread: writes `frames` interleaved stereo frames into `out`.
  void Render(float* out, int frames);

 private:
  void RenderBlock(float* out, int frames);

  std::array<std::atomic<TempoStream*>, kMaxStreams> slots_{};
  std::atomic<bool> paused_{false};
  std::atomic<float> target_gain_{1.0f};
  std::atomic<uint64_t> renders_{0};       // odd while a render is under way
  float gain_ = 1.0f;                      // audio thread
  bool streams_sounded_ = false;           // audio thread: in the last block
  ToneGenerator tone_;
};

}  // namespace audio
