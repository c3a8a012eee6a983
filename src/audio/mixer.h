// Mixer: sums every playing stream and the tone into the output.
//
// Streams are attached and detached from the control thread; Render() runs
// on the audio thread and finds them through atomic slots. Render() holds the
// render lock while it works, as SDL holds its device lock around the
// callback. The control thread takes that lock only for short, I/O-free work
// that must not overlap a render: detaching a stream (after Detach() returns
// the stream may be destroyed) and reconfiguring a stream's stretcher, whose
// filter design allocates memory and so must not run on the audio thread.
//
// Pausing the output halts every stream where it stands (they are not
// rendered, so their positions hold); the tone sounds on. The master gain
// glides to a new value within a few milliseconds instead of jumping.
#pragma once

#include <array>
#include <atomic>
#include <cstdint>
#include <mutex>

#include "tone_generator.h"

namespace audio {

class TempoStream;

class Mixer {
 public:
  static constexpr int kMaxStreams = 16;

  // False when every slot is taken.
  bool Attach(TempoStream* stream);
  void Detach(TempoStream* stream);
  // Runs `work` while no render is in progress. `work` must be brief and do
  // no I/O.
  template <typename Work>
  void WhileNotRendering(Work&& work) {
    std::lock_guard lock(render_mutex_);
    work();
  }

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
  std::mutex render_mutex_;
  float gain_ = 1.0f;                      // audio thread
  ToneGenerator tone_;
};

}  // namespace audio
