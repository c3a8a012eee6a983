#include "mixer.h"

#include <algorithm>
#include <cmath>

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
  std::lock_guard lock(render_mutex_);
  for (auto& slot : slots_) {
    TempoStream* expected = stream;
    slot.compare_exchange_strong(expected, nullptr);
  }
}

void Mixer::Render(float* out, int frames) {
  std::lock_guard lock(render_mutex_);
  while (frames > 0) {
    int n = std::min(frames, TempoStream::kMaxBlockFrames);
    RenderBlock(out, n);
    out += 2 * n;
    frames -= n;
  }
}

void Mixer::RenderBlock(float* out, int frames) {
  std::fill(out, out + 2 * frames, 0.0f);
  if (!paused_.load()) {
    for (auto& slot : slots_) {
      if (TempoStream* s = slot.load()) s->Render(out, frames);
    }
  }
  // Glide the gain with a 5 ms time constant: no zipper noise on a slider.
  const float target = target_gain_.load();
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
