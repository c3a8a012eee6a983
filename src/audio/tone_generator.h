// ToneGenerator: a continuous sine of a settable frequency, for warning and
// confirmation beeps. It fades in and out over a few milliseconds so that
// starting and stopping it does not click.
//
// Start()/Stop() may be called from any thread; Render() belongs to the
// audio thread.
#pragma once

#include <atomic>

namespace audio {

class ToneGenerator {
 public:
  // Peak amplitude of the tone (-12 dB full scale), independent of the
  // master volume so that a warning is heard even with the music turned down.
  static constexpr float kAmplitude = 0.25f;

  void Start(double hz) { frequency_.store(hz > 0.0 ? hz : 0.0); }
  void Stop() { frequency_.store(0.0); }
  bool sounding() const { return frequency_.load() > 0.0; }

  // Adds `frames` stereo frames of the tone at `rate` Hz to `mix`.
  void Render(float* mix, int frames, int rate);

 private:
  std::atomic<double> frequency_{0.0};
  double phase_ = 0.0;      // audio thread
  double last_hz_ = 0.0;    // audio thread: frequency of the fading tail
  float envelope_ = 0.0f;   // audio thread
};

}  // namespace audio
