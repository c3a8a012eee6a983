// The master volume's curve: how a volume of 0.0 to 1.0 becomes a gain.
//
// Linear: the gain is the volume. Logarithmic: the volume maps linearly to
// decibels over kLogRangeDb, so each step of a volume slider changes the
// loudness by the same amount; 1.0 is unity gain and 0.0 is silence.
#pragma once

#include <algorithm>
#include <cmath>

namespace audio {

inline constexpr float kLogRangeDb = 50.0f;

inline float VolumeToGain(float volume, bool logarithmic) {
  volume = std::clamp(volume, 0.0f, 1.0f);
  if (!logarithmic || volume >= 1.0f) return volume;
  if (volume <= 0.0f) return 0.0f;
  return std::pow(10.0f, (volume - 1.0f) * kLogRangeDb / 20.0f);
}

}  // namespace audio
