// PlayerCore: the state of the player, without widgets.
//
// Three states: stopped, playing, paused (Playing, Paused), and loop mode
// beside them. The core makes and releases the one current stream through
// the AudioPort, writes the play log through the PlayLog, and reads the time
// through the Clock; the window shows what the core says.
//
// Play starts the current song from the beginning: a new stream with the
// current pitch, speed and volume, and a play-log row once it sounds. A song
// whose file cannot be opened or started is reported (the error report names
// the library's error and a call-site tag), the player stays stopped and no
// log row is written. Play while playing does nothing unless loop mode is on
// (then the song starts over with a new row). Pause toggles between playing
// and paused; Stop releases the stream and completes its log row with the
// end time and the true duration (across midnight too).
//
// Speed: SpeedPercent (applied to the stream as a tempo change of
// SpeedPercent - 100) and SpeedFactor (the length display divides by it) are
// kept in tenths of a percent, so that steps of 1.5 % add up exactly. The
// steps stay within the audio layer's range (10 % .. 500 %): a step beyond
// it does nothing. While paused a change is only shown; resume applies it.
//
// Count-down: remainingSeconds() is the real time left at the current
// tempo, from the stream's position (source time) and the applied speed, so
// that "00:00" is the end of the music. The end test (tick) fires when the
// rounded source seconds left reach 0.
#pragma once

#include <QDateTime>
#include <QString>
#include <cstdint>
#include <functional>
#include <optional>

#include "audio_port.h"
#include "clock.h"
#include "play_log.h"

struct SongToPlay {
  QString file;  // the MP3 file
  QString recordName, interpret, bstnr;
};

class PlayerCore {
 public:
  // `report(errorCode, tag)` tells the user of a failed library call.
  using ErrorReport = std::function<void(int errorCode, const char* tag)>;
  PlayerCore(AudioPort& audio, Clock& clock, PlayLog& log, ErrorReport report);
  ~PlayerCore();

  // ---- state --------------------------------------------------------------
  bool playing() const { return playing_; }
  bool paused() const { return paused_; }
  bool loopOn() const { return loop_; }
  uint32_t stream() const { return stream_; }

  // ---- song preparation -----------------------------------------------------
  // Another song became current: its length (none when unknown), normal
  // speed applied to the next Play. A sounding stream is left alone.
  void prepare(std::optional<int64_t> lengthSeconds);

  // ---- transport --------------------------------------------------------------
  enum class PlayResult { Ignored, Started, Failed };
  PlayResult play(const SongToPlay& song);
  // Pause or resume; false (nothing happens) unless playing.
  bool pause();
  // Stops; true when a song was playing (or paused) and is now released.
  bool stop();
  void toggleLoop() { loop_ = !loop_; }
  // Clears the three flags without touching a stream (the window's reset
  // stops a sounding stream first).
  void clearFlags() { playing_ = paused_ = loop_ = false; }

  struct Tick {
    uint32_t level = 0;  // as AudioPort::level
    bool levelOk = false;
    bool ended = false;  // the song reached its end
    int64_t remaining = 0;  // as remainingSeconds()
  };
  // The display tick while playing: level, count-down and end test, from
  // one reading of the stream's position.
  Tick tick();

  // ---- speed and pitch --------------------------------------------------------
  // Steps of tenths of a percent (+50, +15, -15, -50). False at the limits.
  bool stepSpeed(int tenths);
  void resetSpeed();
  // Applies SpeedPercent to the stream unless paused (the window shows it).
  void applySpeed();
  void setPitch(int semitones);
  int pitch() const { return pitch_; }
  double speedPercent() const { return speedTenths_ / 10.0; }
  double speedFactor() const { return factorTenths_ / 1000.0; }

  // ---- volume -------------------------------------------------------------------
  void setVolume(double percent);  // applied at once while playing, else at Play
  double volume() const { return volume_; }

  // ---- displays -----------------------------------------------------------------
  // The song's length at the current speed factor; none when unknown.
  std::optional<int64_t> lengthShown() const;
  // Real time left at the current tempo while playing (or at the pause).
  int64_t remainingSeconds() const;
  // "102%": the speed rounded, halves to the even neighbour.
  QString speedText() const;

 private:
  void releaseStream();
  static QString clockText(const QDateTime& t);
  // Real seconds left at the applied tempo when `left` source seconds are.
  int64_t realSeconds(double left) const;

  AudioPort& audio_;
  Clock& clock_;
  PlayLog& log_;
  ErrorReport report_;

  bool playing_ = false, paused_ = false, loop_ = false;
  uint32_t stream_ = 0;
  std::optional<int64_t> baseLength_;
  int speedTenths_ = 1000, factorTenths_ = 1000;
  int appliedTenths_ = 1000;  // the speed the stream plays at
  int pitch_ = 0;
  double volume_ = 100;
  double sourceLength_ = 0;   // seconds, of the current stream's source
  double remainingAtPause_ = 0;
  uint32_t logRow_ = 0;
  QDateTime started_;
};
