#include "tempo_stream.h"

#include <SoundTouch.h>
#include <samplerate.h>

#include <algorithm>
#include <chrono>
#include <cmath>
#include <cstring>
#include <new>

namespace audio {
namespace {

constexpr int kFeedFrames = 1024;   // most source frames handed to the stretcher at once
constexpr int kStageFrames = 1024;  // most stretched frames taken out at once
constexpr int kEndFadeFrames = TempoStream::kOutputRate / 200;  // 5 ms at the output

int64_t NowNs() {
  return std::chrono::duration_cast<std::chrono::nanoseconds>(
             std::chrono::steady_clock::now().time_since_epoch())
      .count();
}

// A raised-cosine fade: 0 at x <= 0, 1 at x >= 1, with no corner at
// either end (a straight ramp's corners would be heard as soft ticks).
float FadeGain(double x) {
  if (x >= 1.0) return 1.0f;
  if (x <= 0.0) return 0.0f;
  return static_cast<float>(0.5 - 0.5 * std::cos(M_PI * x));
}

uint32_t ToLevel(float peak) {
  return static_cast<uint32_t>(std::lround(std::clamp(peak, 0.0f, 1.0f) * 32768.0f));
}

}  // namespace

void TempoStream::ResamplerDeleter::operator()(SRC_STATE_tag* state) const { src_delete(state); }

TempoStream::TempoStream(std::unique_ptr<Mp3Decoder> decoder)
    : decoder_(std::move(decoder)),
      stretch_(std::make_unique<soundtouch::SoundTouch>()),
      source_rate_(decoder_->sample_rate()),
      source_channels_(decoder_->source_channels()),
      length_frames_(decoder_->length_frames()),
      decode_buffer_(static_cast<size_t>(kFeedFrames) * 2),
      stage_(static_cast<size_t>(kStageFrames) * 2),
      out_buffer_(static_cast<size_t>(kMaxBlockFrames) * 2) {
  // The fastest of libsamplerate's band-limited converters: clean at every
  // pitch, and its filter is made once here, for all ratios.
  int error = 0;
  resampler_.reset(src_new(SRC_SINC_FASTEST, 2, &error));
  if (!resampler_) throw std::bad_alloc();
  stretch_->setChannels(2);
  stretch_->setSampleRate(static_cast<unsigned>(source_rate_));
  // The stretcher's rate stays 1: pitch and sample rate are the resampler's.
  stretch_->setSetting(SETTING_USE_AA_FILTER, 0);
  // Short processing sequences: output comes in batches of 17 ms, and a new
  // tempo places the second batch made after it in the source (the first
  // one's place was fixed before), so a change takes effect within two
  // batches of being picked up. Longer sequences (the automatic setting
  // uses up to 90 ms) smooth sustained notes a little more but delay a
  // change as much again.
  stretch_->setSetting(SETTING_SEQUENCE_MS, 25);
  stretch_->setSetting(SETTING_SEEKWINDOW_MS, 15);
  stretch_->setSetting(SETTING_OVERLAP_MS, 8);
  stretch_->setSetting(SETTING_USE_QUICKSEEK, 1);
  // Let SoundTouch's buffers grow now, on the creating thread, past the
  // most the audio thread will ever ask of them, so that it finds them in
  // place. Its input buffer holds the most at the fastest stretch: up to one
  // input sequence (under 0.4 s of source there) plus a feed; its output
  // buffer holds the most at the slowest: what one feed becomes (the audio
  // thread feeds at most 256 frames there, and only into an empty output).
  std::vector<float> silence(static_cast<size_t>(source_rate_) * 2, 0.0f);
  Apply(kMaxTempoPercent, kMinPitch);
  stretch_->putSamples(silence.data(), static_cast<unsigned>(source_rate_));
  Apply(kMinTempoPercent, kMaxPitch);
  stretch_->putSamples(silence.data(), static_cast<unsigned>(kFeedFrames));
  Reset();
  Apply(0.0f, 0.0f);
}

TempoStream::~TempoStream() = default;

void TempoStream::Play(bool restart) {
  if (restart || ended_.load()) {
    position_frames_.store(0.0);
    restart_.store(true);
  }
  first_audio_ns_.store(0);
  ended_.store(false);
  playing_.store(true);
}

void TempoStream::Stop() { playing_.store(false); }

bool TempoStream::IsActive() const { return playing_.load() && !ended_.load(); }

void TempoStream::SetTempoPercent(float percent) {
  if (std::isnan(percent)) percent = 0.0f;
  tempo_percent_.store(std::clamp(percent, kMinTempoPercent, kMaxTempoPercent));
}

void TempoStream::SetPitchSemitones(float semitones) {
  if (std::isnan(semitones)) semitones = 0.0f;
  pitch_semitones_.store(std::clamp(semitones, kMinPitch, kMaxPitch));
}

void TempoStream::Apply(float tempo, float pitch) {
  // Stretching by speed / factor and then resampling by the factor gives the
  // speed at a pitch raised by the factor. Neither call allocates: the
  // stretcher only recomputes its step sizes, and the resampler's ratio is a
  // plain argument of each call.
  const double factor = std::exp2(pitch / 12.0);
  stretch_->setTempo((1.0 + tempo / 100.0) / factor);
  resample_ratio_ = kOutputRate / (source_rate_ * factor);
  applied_tempo_ = tempo;
  applied_pitch_ = pitch;
}

void TempoStream::Reset() {
  stretch_->clear();
  src_reset(resampler_.get());
  stage_begin_ = stage_frames_ = 0;
  fed_frames_ = 0;
}

void TempoStream::Feed(int frames) {
  // About as much as the wanted output needs: feeding more at a slow tempo
  // would pile up stretched audio (delaying the next change) and grow
  // SoundTouch's buffers. Past the end of the decodable data, silence
  // carries the tail of the music out of the stretcher.
  const int n = std::clamp(frames, 256, kFeedFrames);
  int got = 0;
  if (fed_frames_ < length_frames_) {
    got = decoder_->Read(decode_buffer_.data(), static_cast<int>(std::min<int64_t>(n, length_frames_ - fed_frames_)));
    const double fade = source_rate_ / 100.0;  // 10 ms
    for (int i = 0; i < got; ++i) {
      const int64_t to_go = length_frames_ - (fed_frames_ + i);
      if (to_go < fade) {
        const float gain = FadeGain(to_go / fade);
        decode_buffer_[2 * i] *= gain;
        decode_buffer_[2 * i + 1] *= gain;
      }
    }
    // A file that decodes short of its length (damage) goes on in silence.
    fed_frames_ = got > 0 ? fed_frames_ + got : length_frames_;
  }
  if (got == 0) {
    std::fill(decode_buffer_.begin(), decode_buffer_.begin() + 2 * n, 0.0f);
    got = n;
  }
  stretch_->putSamples(decode_buffer_.data(), static_cast<unsigned>(got));
}

int TempoStream::Produce(float* out, int want, double step) {
  int produced = 0;
  for (int guard = 0; produced < want && guard < 4096; ++guard) {
    if (stage_frames_ == 0) {
      stage_begin_ = 0;
      stage_frames_ = static_cast<int>(stretch_->receiveSamples(stage_.data(), kStageFrames));
      if (stage_frames_ == 0) {
        Feed(static_cast<int>(std::ceil((want - produced) * step)));
        continue;
      }
    }
    SRC_DATA data{};
    data.data_in = stage_.data() + 2 * stage_begin_;
    data.input_frames = stage_frames_;
    data.data_out = out + 2 * produced;
    data.output_frames = want - produced;
    data.src_ratio = resample_ratio_;
    if (src_process(resampler_.get(), &data) != 0) break;
    stage_begin_ += static_cast<int>(data.input_frames_used);
    stage_frames_ -= static_cast<int>(data.input_frames_used);
    produced += static_cast<int>(data.output_frames_gen);
  }
  return produced;
}

bool TempoStream::Render(float* mix, int frames) {
  if (restart_.exchange(false)) {
    decoder_->Rewind();
    Reset();
    position_frames_.store(0.0);
    ended_.store(false);  // an end reached just before the restart is void
  }
  if (!playing_.load() || ended_.load()) {
    for (BlockPeak& b : recent_peaks_) b = BlockPeak();
    level_.store(0);
    return false;
  }
  const float tempo = tempo_percent_.load();
  const float pitch = pitch_semitones_.load();
  if (tempo != applied_tempo_ || pitch != applied_pitch_) {
    // A pitch applies from the next frame. A tempo applies after the audio
    // already stretched and the next batch, whose place in the source the
    // old tempo had fixed.
    const bool tempo_changed = tempo != applied_tempo_;
    Apply(tempo, pitch);
    const double waiting =
        tempo_changed ? (stretch_->numSamples() + stage_frames_ + stretch_->getSetting(SETTING_NOMINAL_OUTPUT_SEQUENCE)) *
                            resample_ratio_
                      : 0.0;
    change_frame_ = output_frames_ + std::llround(waiting);
  }

  // Source frames consumed per output frame, and how many output frames
  // remain before the position reaches the end of the source.
  const double step = (1.0 + applied_tempo_ / 100.0) * source_rate_ / kOutputRate;
  double position = position_frames_.load();
  const double remaining = (static_cast<double>(length_frames_) - position) / step;
  int want = frames;
  if (remaining <= 0.0) want = 0;
  else if (remaining < frames) want = static_cast<int>(std::ceil(remaining - 1e-9));

  const int produced = Produce(out_buffer_.data(), want, step);

  float peak_l = 0.0f, peak_r = 0.0f;
  const float* o = out_buffer_.data();
  for (int i = 0; i < produced; ++i) {
    const float gain = FadeGain((remaining - i) / kEndFadeFrames);
    const float l = o[2 * i] * gain, r = o[2 * i + 1] * gain;
    mix[2 * i] += l;
    mix[2 * i + 1] += r;
    peak_l = std::max(peak_l, std::fabs(l));
    peak_r = std::max(peak_r, std::fabs(r));
  }
  // The level covers the newest blocks up to the window's length.
  recent_peaks_[recent_next_] = {produced, ToLevel(peak_l), ToLevel(peak_r)};
  uint32_t level_l = 0, level_r = 0;
  int covered = 0;
  for (int k = 0; k < 16 && covered < kLevelWindowFrames; ++k) {
    const BlockPeak& b = recent_peaks_[(recent_next_ + 16 - k) % 16];
    level_l = std::max(level_l, b.left);
    level_r = std::max(level_r, b.right);
    covered += b.frames;
  }
  recent_next_ = (recent_next_ + 1) % 16;
  level_.store(level_l | (level_r << 16));

  position += produced * step;
  if (produced < frames || position >= static_cast<double>(length_frames_)) {
    position = std::min(position, static_cast<double>(length_frames_));
    if (want < frames) ended_.store(true);
  }
  position_frames_.store(position);

  output_frames_ += produced;
  if (produced > 0 && first_audio_ns_.load(std::memory_order_relaxed) == 0) first_audio_ns_.store(NowNs());
  if (change_frame_ >= 0 && output_frames_ > change_frame_) {
    change_heard_ns_.store(NowNs());
    change_frame_ = -1;
  }
  return produced > 0;
}

}  // namespace audio
