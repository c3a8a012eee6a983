/*
 * Holds the player's state and its single stream. play() builds a stream with the stored pitch,
 * speed and volume and opens a log row; pause() toggles the whole output; stop() frees the stream
 * and completes the row. The tempo actually set on the stream is kept apart from the chosen speed,
 * so the count-down divides source seconds by the speed the stream really plays at.
 */
#include "player_core.h"

#include <algorithm>
#include <cmath>

#include "rounding.h"

namespace {

// The audio layer holds tempo changes within -90 % .. +400 %.
constexpr int kMinTenths = 100, kMaxTenths = 5000;

// Hours wrap at 24: 3725 s gives 01:02:05, and 90000 s gives 01:00:00.
QString hms(int64_t seconds) {
  return QStringLiteral("%1:%2:%3")
      .arg(seconds / 3600 % 24, 2, 10, QLatin1Char('0'))
      .arg(seconds / 60 % 60, 2, 10, QLatin1Char('0'))
      .arg(seconds % 60, 2, 10, QLatin1Char('0'));
}

}  // namespace

PlayerCore::PlayerCore(AudioPort& audio, Clock& clock, PlayLog& log, ErrorReport report)
    : audio_(audio), clock_(clock), log_(log), report_(std::move(report)) {}

PlayerCore::~PlayerCore() { releaseStream(); }

QString PlayerCore::clockText(const QDateTime& t) { return t.toString(QStringLiteral("HH:mm:ss")); }

void PlayerCore::prepare(std::optional<int64_t> lengthSeconds) {
  baseLength_ = lengthSeconds;
  speedTenths_ = 1000;  // NormalSpeed; the factor stays as it was
}

void PlayerCore::releaseStream() {
  if (stream_ != 0) audio_.streamFree(stream_);
  stream_ = 0;
}

PlayerCore::PlayResult PlayerCore::play(const SongToPlay& song) {
  if (playing_ && !loop_) return PlayResult::Ignored;
  // A loop restart arrives here with the old stream still open, so that stream is freed first.
  releaseStream();
  stream_ = audio_.createStream(std::string(song.file.toLocal8Bit().constData()));
  // The info query is the only check of the new stream. On failure the stream is freed and the
  // player stays stopped.
  if (!audio_.channelGetInfo(stream_)) {
    report_(audio_.lastError(), "BASS_ChannelGetInfo-869");
    releaseStream();
    playing_ = paused_ = false;
    return PlayResult::Failed;
  }
  audio_.setPitch(stream_, float(pitch_));
  appliedTenths_ = speedTenths_;
  // Example: 1150 tenths is a +15 % tempo change; appliedTenths_ records it for the count-down.
  audio_.setTempo(stream_, float((speedTenths_ - 1000) / 10.0));
  sourceLength_ = audio_.lengthSeconds(stream_);
  playing_ = true;  // the volume goes to the output only while playing
  paused_ = false;
  setVolume(volume_);
  if (!audio_.channelPlay(stream_)) {
    report_(audio_.lastError(), "BASS_ChannelPlay-874");
    releaseStream();
    playing_ = false;
    return PlayResult::Failed;
  }
  // The start time and the log row come only after the stream sounds, so a failed start leaves no
  // row.
  started_ = clock_.now();
  logRow_ = log_.start({song.recordName, song.interpret, song.bstnr, started_.date(), clockText(started_)});
  return PlayResult::Started;
}

bool PlayerCore::pause() {
  if (!playing_) return false;
  if (!paused_) {
    paused_ = true;
    // The flag flips even when the call fails; the failure is only reported.
    if (!audio_.pauseAll()) report_(audio_.lastError(), "BASS_Pause-913");
  } else {
    paused_ = false;
    if (!audio_.startAll()) report_(audio_.lastError(), "BASS_Start-925");
    applySpeed();  // a speed chosen during the pause
  }
  return true;
}

bool PlayerCore::stop() {
  const bool wasPlaying = playing_;
  if (wasPlaying) {
    // Restarts the output that pause() may have paused as a whole, so it does not stay paused
    // after this stream.
    if (!audio_.startAll()) report_(audio_.lastError(), "BASS_Start-980");
    if (!audio_.channelStop(stream_)) report_(audio_.lastError(), "BASS_ChannelStop-981");
    if (!audio_.streamFree(stream_)) report_(audio_.lastError(), "BASS_StreamFree-982");
    stream_ = 0;
  }
  playing_ = paused_ = false;
  loop_ = false;
  resetSpeed();
  if (wasPlaying && logRow_ != 0) {
    const QDateTime end = clock_.now();
    // The true duration, also across midnight: the start keeps its date.
    const int64_t seconds = std::max<int64_t>(0, started_.secsTo(end));
    // Example: a start at 23:59:50 and an end at 00:00:20 the next day give 30 s, written as
    // 00:00:30.
    log_.complete(logRow_, clockText(end), hms(seconds));
    logRow_ = 0;
  }
  return wasPlaying;
}

PlayerCore::Tick PlayerCore::tick() {
  Tick t;
  if (!playing_ || paused_) {
    t.remaining = remainingSeconds();
    return t;
  }
  t.level = audio_.level(stream_);
  t.levelOk = audio_.lastError() == 0;
  const double left = sourceLength_ - audio_.positionSeconds(stream_);
  // Example: 0.4 source seconds left rounds to 0 and ends the song, even though the count-down
  // still shows 1.
  t.ended = RoundHalfEven(left) <= 0;
  t.remaining = realSeconds(left);
  return t;
}

bool PlayerCore::stepSpeed(int tenths) {
  const int speed = speedTenths_ + tenths, factor = factorTenths_ + tenths;
  // Speed and factor are checked together. From 150, a step of -50 gives 100 and passes; another
  // -50 gives 50 and is refused. The two can differ, since prepare() resets only the speed.
  if (speed < kMinTenths || speed > kMaxTenths || factor < kMinTenths || factor > kMaxTenths) return false;
  speedTenths_ = speed;
  factorTenths_ = factor;
  return true;
}

void PlayerCore::resetSpeed() {
  speedTenths_ = 1000;
  factorTenths_ = 1000;
}

void PlayerCore::applySpeed() {
  // While paused, only the stored value changes; pause() applies it on resume.
  if (paused_ || stream_ == 0) return;
  appliedTenths_ = speedTenths_;
  audio_.setTempo(stream_, float((speedTenths_ - 1000) / 10.0));
}

void PlayerCore::setPitch(int semitones) {
  pitch_ = semitones;
  if (stream_ != 0) audio_.setPitch(stream_, float(semitones));
}

void PlayerCore::setVolume(double percent) {
  volume_ = percent;
  // Example: 75 becomes 0.75. The value is always stored, but sent only while playing; play()
  // sends it at the start.
  if (playing_) audio_.setVolume(float(std::clamp(percent / 100.0, 0.0, 1.0)));
}

std::optional<int64_t> PlayerCore::lengthShown() const {
  if (!baseLength_) return std::nullopt;
  // Example: 301 s at factor 1.015 shows 297 s (296.55 rounded).
  return int64_t(std::llround(double(*baseLength_) / speedFactor()));
}

int64_t PlayerCore::remainingSeconds() const {
  if (stream_ == 0) return lengthShown().value_or(0);
  return realSeconds(sourceLength_ - audio_.positionSeconds(stream_));
}

int64_t PlayerCore::realSeconds(double left) const {
  // Example: 30 source seconds at 1500 tenths give 20 s. The 1e-9 keeps an exact quotient from
  // rounding up to the next second, while 20.1 s at 100 % gives 21.
  return int64_t(std::ceil(std::max(0.0, left) / (appliedTenths_ / 1000.0) - 1e-9));
}

QString PlayerCore::speedText() const {
  return QString::number(RoundHalfEven(speedTenths_ / 10.0)) + QLatin1Char('%');
}
