#include "mixer.h"

#include <algorithm>
#include <chrono>
#include <cmath>
#include <thread>

#include "tempo_stream.h"

namespace audio {

bool Mixer::Attach(TempoStream* stream) {
  for (auto& slot : slots_) {
    TempoStream* expected = nullptr;
    if (slot.compare_exchange_strong(expected, stream)) return true;
  }
  return false;
}

void Mixer::Detach(TempoStream* stream) {
  for (auto& slot : slots_) {
    TempoStream* expected = stream;
    slot.compare_exchange_strong(expected, nullptr);
  }
  // A render that began before the slot was emptied may still hold the
  // stream; one that begins after it cannot find it.
  const uint64_t seen = renders_.load();
  if (seen % 2 == 0) return;
  while (renders_.load() == seen) std::this_thread::sleep_for(std::chrono::microseconds(200));
}

void Mixer::Render(float* out, int frames) {
  renders_.fetch_add(1);
  while (frames > 0) {
    int n = std::min(frames, TempoStream::kMaxBlockFrames);
    RenderBlock(out, n);
    out += 2 * n;
    frames -= n;
  }
  renders_.fetch_add(1);
}

void Mixer::RenderBlock(float* out, int frames) {
  std::fill(out, out + 2 * frames, 0.0f);
  bool sounding = false;
  if (!paused_.load()) {
    for (auto& slot : slots_) {
      if (TempoStream* s = slot.load()) sounding |= s->Render(out, frames);
    }
  }
  // Glide the gain with a 5 ms time constant: no zipper noise on a slider.
  // Nothing to glide over when the music starts: it starts at the volume.
  const float target = target_gain_.load();
  if (!streams_sounded_) gain_ = target;
  streams_sounded_ = sounding;
  const float k = 1.0f - std::exp(-1.0f / (0.005f * TempoStream::kOutputRate));
  for (int i = 0; i < frames; ++i) {
    if (gain_ != target) {
      gain_ += (target - gain_) * k;
      if (std::fabs(target - gain_) < 1e-6f) gain_ = target;
    }
    out[2 * i] *= gain_;
    out[2 * i + 1] *= gain_;
  }
  tone_.Render(out, frames, TempoStream::kOutputRate);
  for (int i = 0; i < 2 * frames; ++i) out[i] = std::clamp(out[i], -1.0f, 1.0f);
}

}  // namespace audio
