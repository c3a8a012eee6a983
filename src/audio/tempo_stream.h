// TempoStream: a playable stream over one MP3 decoder, with live tempo and
// pitch.
//
// The control side (Play, Stop, attributes, position, level) may be called
// from any thread and never waits: everything it shares with the audio
// thread is an atomic. Render() belongs to the audio thread; it does only
// audio work (decode from memory, time-stretch, mix): no file I/O, no lock
// of its own and no allocation (SoundTouch's buffers are grown to their
// largest size when the stream is made).
//
// Time is counted in source frames: at tempo +5 % a 60 s song reaches its end
// after 57.14 s of output, and its position then reads 60 s. The output rate
// is kOutputRate whatever the file's own rate; the file's rate is converted by
// SoundTouch's rate transposer, so 48 kHz and 22.05 kHz files keep their
// speed and pitch.
#pragma once

#include <atomic>
#include <cstdint>
#include <memory>
#include <vector>

#include "mp3_decoder.h"

namespace soundtouch {
class SoundTouch;
}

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

  // Monotonic time (ns) at which Render() first produced audio after the
  // last Play(); 0 until then. Used by the benchmark.
  int64_t first_audio_ns() const { return first_audio_ns_.load(); }
  // Frames already processed with the previous settings that were waiting
  // to be output when the last tempo or pitch change was applied: how long
  // the change takes to be heard, beyond the wait for the next buffer.
  int last_change_backlog_frames() const { return change_backlog_.load(); }
  // Monotonic time (ns) at which the audio thread applied that change.
  int64_t last_change_applied_ns() const { return change_applied_ns_.load(); }

  // Brings the stretcher to the tempo and pitch last set. A pitch change
  // redesigns SoundTouch's anti-alias filter, which allocates, so the control
  // side calls this under the mixer's render lock right after setting; the
  // audio thread calls it too, and then finds nothing left to do.
  void ApplyParameters();

  // --- audio thread ---------------------------------------------------
  // Adds up to `frames` (<= kMaxBlockFrames) stereo frames of this stream to
  // `mix` when it is playing; does nothing otherwise.
  void Render(float* mix, int frames);

 private:
  // Feeds the stretcher until `want` output frames are ready (`step` source
  // frames per output frame); `silence` feeds zeros instead of the file.
  void Fill(int want, double step, bool silence);

  std::unique_ptr<Mp3Decoder> decoder_;
  std::unique_ptr<soundtouch::SoundTouch> stretch_;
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
  std::atomic<int> change_backlog_{0};
  std::atomic<int64_t> change_applied_ns_{0};

  // Audio-thread state.
  struct BlockPeak {
    int frames = 0;
    uint32_t left = 0, right = 0;
  };
  BlockPeak recent_peaks_[16];
  int recent_next_ = 0;
  float applied_tempo_ = 0.0f;
  float applied_pitch_ = 0.0f;
  bool source_done_ = false;
  std::vector<float> decode_buffer_;
  std::vector<float> out_buffer_;
};

}  // namespace audio
