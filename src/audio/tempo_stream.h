// TempoStream: a playable stream over one MP3 decoder, with live tempo and
// pitch.
//
// The control side (Play, Stop, attributes, position, level) may be called
// from any thread and never waits: everything it shares with the audio
// thread is an atomic. Render() belongs to the audio thread; it does only
// audio work (decode from memory, time-stretch, resample, mix): no file I/O,
// no lock and no allocation.
//
// The chain: the decoded source is time-stretched by SoundTouch (tempo
// divided by the pitch factor, at the file's own rate), then resampled by
// libsamplerate to the output rate and up or down by the pitch factor. A
// new tempo or pitch is picked up by Render() at the start of its next
// block. Neither stage designs filters or grows buffers on such a change
// (SoundTouch's own rate transposer would redesign its anti-alias filter,
// which allocates), so a change needs no lock and no work on either side.
// A pitch change is heard from the next block on; a tempo change after the
// audio the stretcher had already made and one more batch of it (together
// at most two batches: 35 ms at normal pitch, twice that an octave down).
//
// Time is counted in source frames: at tempo +5 % a 60 s song reaches its end
// after 57.14 s of output, and its position then reads 60 s. The output rate
// is kOutputRate whatever the file's own rate, so 48 kHz and 22.05 kHz files
// keep their speed and pitch.
//
// The last few milliseconds of a song are faded out, both into the
// stretcher (which may repeat a slice of its input when it slows down, and
// would repeat an abrupt end as a click) and at the output (the stretcher
// aligns its output to the source only within its seek window).
#pragma once

#include <atomic>
#include <cstdint>
#include <memory>
#include <vector>

#include "mp3_decoder.h"

namespace soundtouch {
class SoundTouch;
}
struct SRC_STATE_tag;

namespace audio {

class TempoStream {
 public:
  static constexpr int kOutputRate = 44100;
  // Largest block Render() handles in one call (callers split larger ones).
  static constexpr int kMaxBlockFrames = 2048;
  // Tempo limits as a percentage change; values beyond are held at the limit.
  static constexpr float kMinTempoPercent = -90.0f;
  static constexpr float kMaxTempoPercent = 400.0f;
  // Pitch limits in semitones; values beyond are held at the limit.
  static constexpr float kMinPitch = -12.0f;
  static constexpr float kMaxPitch = 12.0f;
  static constexpr int kLevelWindowFrames = kOutputRate / 20;  // 50 ms

  explicit TempoStream(std::unique_ptr<Mp3Decoder> decoder);
  ~TempoStream();
  TempoStream(const TempoStream&) = delete;
  TempoStream& operator=(const TempoStream&) = delete;

  // --- control side ---------------------------------------------------
  // Starts playing; `restart` (or a stream that has ended) starts over from
  // the first frame, otherwise it continues where Stop() left it.
  void Play(bool restart);
  void Stop();
  // True between Play() and Stop() or the end of the audio.
  bool IsActive() const;

  void SetTempoPercent(float percent);
  float tempo_percent() const { return tempo_percent_.load(); }
  void SetPitchSemitones(float semitones);
  float pitch_semitones() const { return pitch_semitones_.load(); }

  int source_rate() const { return source_rate_; }
  int source_channels() const { return source_channels_; }
  int64_t length_frames() const { return length_frames_; }
  // Source frames played so far (fractional).
  double position_frames() const { return position_frames_.load(); }

  // Peak of roughly the last kLevelWindowFrames of output, 0..32768 each, so
  // that a meter polled every 67 ms sees the beats between its polls; 0 when
  // not sounding.
  int level_left() const { return static_cast<int>(level_.load() & 0xFFFF); }
  int level_right() const { return static_cast<int>(level_.load() >> 16); }

  // For measurements, monotonic times (steady_clock, ns) taken on the audio
  // thread as it finishes the block concerned; 0 until then.
  // The block that carried the first sample after the last Play().
  int64_t first_audio_ns() const { return first_audio_ns_.load(); }
  // The block that carried the first sample made with the last tempo or
  // pitch setting.
  int64_t last_change_heard_ns() const { return change_heard_ns_.load(); }

  // --- audio thread ---------------------------------------------------
  // Adds up to `frames` (<= kMaxBlockFrames) stereo frames of this stream to
  // `mix` when it is playing; does nothing otherwise. True when it added any.
  bool Render(float* mix, int frames);

 private:
  struct ResamplerDeleter {
    void operator()(SRC_STATE_tag* state) const;
  };

  // Sets the stretcher and resampler for a tempo (percent) and a pitch
  // (semitones).
  void Apply(float tempo, float pitch);
  // Writes `want` output frames to `out` (fewer only if the chain fails);
  // `step` is the source frames per output frame.
  int Produce(float* out, int want, double step);
  // Hands about `frames` source frames to the stretcher: the file's, or
  // silence past its end.
  void Feed(int frames);
  void Reset();

  std::unique_ptr<Mp3Decoder> decoder_;
  std::unique_ptr<soundtouch::SoundTouch> stretch_;
  std::unique_ptr<SRC_STATE_tag, ResamplerDeleter> resampler_;
  const int source_rate_;
  const int source_channels_;
  const int64_t length_frames_;

  std::atomic<bool> playing_{false};
  std::atomic<bool> restart_{false};
  std::atomic<bool> ended_{false};
  std::atomic<float> tempo_percent_{0.0f};
  std::atomic<float> pitch_semitones_{0.0f};
  std::atomic<double> position_frames_{0.0};
  std::atomic<uint32_t> level_{0};
  std::atomic<int64_t> first_audio_ns_{0};
  std::atomic<int64_t> change_heard_ns_{0};

  // Audio-thread state.
  struct BlockPeak {
    int frames = 0;
    uint32_t left = 0, right = 0;
  };
  BlockPeak recent_peaks_[16];
  int recent_next_ = 0;
  float applied_tempo_ = 0.0f;
  float applied_pitch_ = 0.0f;
  double resample_ratio_ = 1.0;   // output frames per stretched frame
  int64_t fed_frames_ = 0;        // source frames handed to the stretcher
  int64_t output_frames_ = 0;     // frames rendered since the start
  int64_t change_frame_ = -1;     // first output frame of the last change
  std::vector<float> decode_buffer_;
  std::vector<float> stage_;      // stretched, not yet resampled
  int stage_begin_ = 0;
  int stage_frames_ = 0;
  std::vector<float> out_buffer_;
};

}  // namespace audio
