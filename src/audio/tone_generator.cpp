/*
 * Adds a sine, shaped by a fading envelope, into an interleaved stereo mix on the audio thread.
 */
#include "tone_generator.h"

#include <cmath>
#include <numbers>

namespace audio {

void ToneGenerator::Render(float* mix, int frames, int rate) {
  double hz = frequency_.load();
  // Keeping the last positive frequency lets the fade-out tail after Stop() go on at the old
  // pitch.
  if (hz > 0.0) last_hz_ = hz;
  if (hz <= 0.0 && envelope_ <= 0.0f) {
    phase_ = 0.0;
    return;
  }
  const float target = hz > 0.0 ? 1.0f : 0.0f;
  // At 48000 Hz the step is 1/192, so a full fade takes 192 frames.
  const float fade_step = 1.0f / (0.004f * static_cast<float>(rate));  // 4 ms fade
  const double phase_step = 2.0 * std::numbers::pi * last_hz_ / rate;
  for (int i = 0; i < frames; ++i) {
    if (envelope_ < target) envelope_ = std::fmin(target, envelope_ + fade_step);
    else if (envelope_ > target) envelope_ = std::fmax(target, envelope_ - fade_step);
    float v = kAmplitude * envelope_ * static_cast<float>(std::sin(phase_));
    mix[2 * i] += v;
    mix[2 * i + 1] += v;
    phase_ += phase_step;
    if (phase_ > 2.0 * std::numbers::pi) phase_ -= 2.0 * std::numbers::pi;
  }
}

}  // namespace audio
