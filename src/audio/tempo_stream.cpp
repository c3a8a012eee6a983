#include "tempo_stream.h"

#include <SoundTouch.h>

#include <algorithm>
#include <chrono>
#include <cmath>
#include <cstring>

namespace audio {
namespace {

constexpr int kFeedFrames = 1024;  // source frames handed to SoundTouch at once

int64_t NowNs() {
  return std::chrono::duration_cast<std::chrono::nanoseconds>(
             std::chrono::steady_clock::now().time_since_epoch())
      .count();
}

uint32_t ToLevel(float peak) {
  return static_cast<uint32_t>(std::lround(std::clamp(peak, 0.0f, 1.0f) * 32768.0f));
}

}  // namespace

TempoStream::TempoStream(std::unique_ptr<Mp3Decoder> decoder)
    : decoder_(std::move(decoder)),
      stretch_(std::make_unique<soundtouch::SoundTouch>()),
      source_rate_(decoder_->sample_rate()),
      source_channels_(decoder_->source_channels()),
      length_frames_(decoder_->length_frames()),
      decode_buffer_(static_cast<size_t>(kFeedFrames) * 2),
      out_buffer_(static_cast<size_t>(kMaxBlockFrames) * 2) {
  stretch_->setChannels(2);
  stretch_->setSampleRate(static_cast<unsigned>(source_rate_));
  // Short processing sequences: output comes in batches of about 40 ms, so
  // a tempo change is heard that much sooner than with the automatic (up to
  // 90 ms) sequences, at a quality that still suits dance music at +-10 %.
  stretch_->setSetting(SETTING_SEQUENCE_MS, 40);
  stretch_->setSetting(SETTING_SEEKWINDOW_MS, 15);
  stretch_->setSetting(SETTING_OVERLAP_MS, 8);
  stretch_->setSetting(SETTING_USE_QUICKSEEK, 1);
  // Let SoundTouch's buffers grow to what the extreme settings need now, on
  // the creating thread, so that the audio thread finds them in place. The
  // settings change while material is still queued, as they do in play.
  const float extremes[][2] = {{kMaxTempoPercent, kMinPitch}, {kMinTempoPercent, kMaxPitch},
                               {kMaxTempoPercent, kMaxPitch}, {kMinTempoPercent, kMinPitch},
                               {kMaxTempoPercent, kMinPitch}};
  stretch_->setRate(static_cast<double>(source_rate_) / kOutputRate);
  for (const auto& [tempo, pitch] : extremes) {
    stretch_->setTempoChange(tempo);
    stretch_->setPitchSemiTones(pitch);
    const double step = (1.0 + tempo / 100.0) * source_rate_ / kOutputRate;
    for (int block = 0; block < 3; ++block) {
      Fill(kMaxBlockFrames, step, /*silence=*/true);
      stretch_->receiveSamples(out_buffer_.data(), kMaxBlockFrames);
    }
  }
  stretch_->clear();
  applied_tempo_ = 0.0f;
  applied_pitch_ = 0.0f;
  stretch_->setRate(static_cast<double>(source_rate_) / kOutputRate);
  stretch_->setTempoChange(0.0);
  stretch_->setPitchSemiTones(0.0);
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

void TempoStream::ApplyParameters() {
  float tempo = tempo_percent_.load();
  float pitch = pitch_semitones_.load();
  if (tempo != applied_tempo_ || pitch != applied_pitch_) {
    change_backlog_.store(static_cast<int>(stretch_->numSamples()));
    change_applied_ns_.store(NowNs());
  }
  if (tempo != applied_tempo_) {
    stretch_->setTempoChange(tempo);
    applied_tempo_ = tempo;
  }
  if (pitch != applied_pitch_) {
    stretch_->setPitchSemiTones(pitch);
    applied_pitch_ = pitch;
  }
}

void TempoStream::Fill(int want, double step, bool silence) {
  // Feed about as much as the wanted output needs: feeding more at a slow
  // tempo would pile up processed audio (delaying the next change) and grow
  // SoundTouch's buffers. Past the end of the decodable data, silence
  // carries the tail of the music out of the stretcher.
  for (int guard = 0; guard < 256; ++guard) {
    int have = static_cast<int>(stretch_->numSamples());
    if (have >= want) break;
    int feed = std::clamp(static_cast<int>(std::ceil((want - have) * step)), 256, kFeedFrames);
    int got = (silence || source_done_) ? 0 : decoder_->Read(decode_buffer_.data(), feed);
    if (got == 0) {
      if (!silence) source_done_ = true;
      std::fill(decode_buffer_.begin(), decode_buffer_.begin() + 2 * feed, 0.0f);
      got = feed;
    }
    stretch_->putSamples(decode_buffer_.data(), static_cast<unsigned>(got));
  }
}

void TempoStream::Render(float* mix, int frames) {
  if (restart_.exchange(false)) {
    decoder_->Rewind();
    stretch_->clear();
    source_done_ = false;
    position_frames_.store(0.0);
    ended_.store(false);  // an end reached just before the restart is void
  }
  if (!playing_.load() || ended_.load()) {
    for (BlockPeak& b : recent_peaks_) b = BlockPeak();
    level_.store(0);
    return;
  }
  ApplyParameters();

  // Source frames consumed per output frame, and how many output frames
  // remain before the position reaches the end of the source.
  const double step = (1.0 + applied_tempo_ / 100.0) * source_rate_ / kOutputRate;
  double position = position_frames_.load();
  double left = static_cast<double>(length_frames_) - position;
  int want = frames;
  if (left <= 0.0) want = 0;
  else if (left / step < frames) want = static_cast<int>(std::ceil(left / step - 1e-9));

  Fill(want, step, /*silence=*/false);
  int produced = static_cast<int>(stretch_->receiveSamples(out_buffer_.data(), static_cast<unsigned>(want)));

  float peak_l = 0.0f, peak_r = 0.0f;
  const float* o = out_buffer_.data();
  for (int i = 0; i < produced; ++i) {
    float l = o[2 * i], r = o[2 * i + 1];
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
  if (produced > 0 && first_audio_ns_.load(std::memory_order_relaxed) == 0)
    first_audio_ns_.store(NowNs());

  position += produced * step;
  if (produced < frames || position >= static_cast<double>(length_frames_)) {
    position = std::min(position, static_cast<double>(length_frames_));
    if (want < frames) ended_.store(true);
  }
  position_frames_.store(position);
}

}  // namespace audio
