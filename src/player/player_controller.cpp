/*
 * Wires the player panel's buttons, sliders and two timers to a PlayerCore and turns the core's
 * answers into label texts, bar widths and the blink. Play, Pause and Stop change the core first
 * and then set the timers and displays to match. The display timer's tick drives the level bars
 * and the count-down, and at the song's end it calls Play again (loop on) or Stop. The window
 * supplies the song through currentSong and hears of stops, song ends and help requests through
 * the callbacks.
 */
#include "player_controller.h"

#include <QCheckBox>
#include <QCoreApplication>
#include <QLabel>
#include <QPushButton>
#include <QSlider>
#include <QToolButton>

#include "bass_error.h"
#include "engine_setup.h"
#include "level_meter.h"
#include "player_panel.h"
#include "time_text.h"
#include "u_global.h"

using namespace u_global;

// `log` must not be null, since it is dereferenced for the core. core_ is declared last, so it is
// destroyed first, and its destructor can still free the stream through audio_.
PlayerController::PlayerController(PlayerPanel& panel, std::unique_ptr<PlayLog> log, std::unique_ptr<AudioPort> audio,
                                   std::unique_ptr<Clock> clock)
    : QObject(&panel), panel_(panel), audio_(audio ? std::move(audio) : std::make_unique<BassAudioPort>()),
      clock_(clock ? std::move(clock) : std::make_unique<SystemClock>()), log_(std::move(log)) {
  core_ = std::make_unique<PlayerCore>(*audio_, *clock_, *log_, [this](int code, const char* tag) {
    Bass_Fehler(BassErrorName(code), QString::fromLatin1(tag), core_->playing());
  });
  // The count-down and the level bars update every 67 ms; while paused, the blink toggles every
  // 503 ms.
  Tim_Zeitanzeige = new QTimer(this);
  Tim_Zeitanzeige->setInterval(67);
  Tim_BlinkZeitAnzeige = new QTimer(this);
  Tim_BlinkZeitAnzeige->setInterval(503);
  connect(Tim_Zeitanzeige, &QTimer::timeout, this, &PlayerController::Tim_ZeitanzeigeTimer);
  connect(Tim_BlinkZeitAnzeige, &QTimer::timeout, this, &PlayerController::Tim_BlinkZeitAnzeigeTimer);

  connect(panel_.BitBtn_Play, &QToolButton::clicked, this, &PlayerController::BitBtn_PlayClick);
  connect(panel_.BitBtn_Pause, &QToolButton::clicked, this, &PlayerController::BitBtn_PauseClick);
  connect(panel_.BitBtn_Stop, &QToolButton::clicked, this, &PlayerController::BitBtn_StopClick);
  connect(panel_.BitBtn_Loop, &QToolButton::clicked, this, &PlayerController::BitBtn_LoopClick);
  connect(panel_.Btn_SpeedUp2, &QAbstractButton::clicked, this, &PlayerController::Btn_SpeedUp2Click);
  connect(panel_.Btn_SpeedUp1, &QAbstractButton::clicked, this, &PlayerController::Btn_SpeedUp1Click);
  connect(panel_.Btn_SpeedNorm, &QAbstractButton::clicked, this, &PlayerController::Btn_SpeedNormClick);
  connect(panel_.Btn_SpeedDown1, &QAbstractButton::clicked, this, &PlayerController::Btn_SpeedDown1Click);
  connect(panel_.Btn_SpeedDown2, &QAbstractButton::clicked, this, &PlayerController::Btn_SpeedDown2Click);
  connect(panel_.Chk_AutoPitch, &QCheckBox::toggled, this, &PlayerController::Chk_AutoPitchChange);
  connect(panel_.PitchRegler, &QSlider::valueChanged, this, &PlayerController::PitchReglerChange);
  connect(panel_.LS_Regler, &QSlider::valueChanged, this, &PlayerController::LS_ReglerChange);
  // The core starts with the slider's volume, which is sent to the output at the first Play.
  core_->setVolume(panel_.LS_Regler->value());
}

PlayerController::~PlayerController() = default;

// ---- transport ------------------------------------------------------------------

void PlayerController::BitBtn_PlayClick() {
  help();
  // Without a song source nothing happens. While a song is playing, Play restarts it only when
  // loop mode is on.
  if (!currentSong || (core_->playing() && !core_->loopOn())) return;
  const SongToPlay song = currentSong();
  Tim_BlinkZeitAnzeige->stop();
  setOpaque(true);
  // On success, SpeedPlay shows the speed and the tick starts; on failure, the displays fall back
  // to the prepared length.
  if (core_->play(song) == PlayerCore::PlayResult::Started) {
    SpeedPlay();
    Tim_Zeitanzeige->start();
  } else {
    Tim_Zeitanzeige->stop();
    showLengths();
  }
  // Lets the display changes paint before the handler returns.
  QCoreApplication::processEvents();
}

void PlayerController::DBGrid_RecordsDblClick() {
  ResetSpeed();
  BitBtn_PlayClick();
}

void PlayerController::BitBtn_PauseClick() {
  help();
  // Nothing changes when no song is playing.
  if (!core_->pause()) return;
  if (core_->paused()) {
    Tim_Zeitanzeige->stop();
    Tim_BlinkZeitAnzeige->start();
    VU_Balken_Stop();
    // The pause button turns blue at the first pause and stays so: a sign
    // for the caller that the pause is in use this evening.
    panel_.BitBtn_Pause->setStyleSheet(QStringLiteral("QToolButton { background-color: #4060ff; }"));
  } else {
    Tim_BlinkZeitAnzeige->stop();
    setOpaque(true);
    Tim_Zeitanzeige->start();
  }
  // This updates the speed label in both cases; the stream's tempo can only change after a resume,
  // because applySpeed is skipped while paused.
  SpeedPlay();
  QCoreApplication::processEvents();
}

void PlayerController::BitBtn_StopClick() {
  help();
  // The tick stops first, because the stream it reads is about to be released.
  Tim_Zeitanzeige->stop();
  core_->stop();
  VU_Balken_Stop();
  panel_.Lbl_Loop->setText(ID(24));
  Tim_BlinkZeitAnzeige->stop();
  ResetSpeed();
  setOpaque(true);
  // onStopped runs on every Stop, also when nothing was playing.
  if (onStopped) onStopped();
  QCoreApplication::processEvents();
}

void PlayerController::BitBtn_LoopClick() {
  help();
  core_->toggleLoop();
  // ID(25) is the loop-on text and ID(24) the loop-off text; Stop sets ID(24) because stop() turns
  // loop off.
  panel_.Lbl_Loop->setText(core_->loopOn() ? ID(25) : ID(24));
}

// Reads the level, the count-down and the end from a single core tick. At the end, loop mode
// restarts the song through Play; otherwise Stop completes the log row and calls onStopped.
void PlayerController::Tim_ZeitanzeigeTimer() {
  if (!core_->playing()) return;
  const PlayerCore::Tick t = core_->tick();
  GetLevel(t);
  panel_.Lbl_RestzeitAnzeige->setText(minutesSecondsText(t.remaining));
  if (!t.ended) return;
  if (onSongEnd) onSongEnd();
  if (core_->loopOn()) {
    BitBtn_PlayClick();  // the song starts over, with a new log row
  } else {
    BitBtn_StopClick();
  }
}

// Toggling the label's background fill makes the count-down blink; Play, resume and Stop leave it
// opaque.
void PlayerController::Tim_BlinkZeitAnzeigeTimer() { setOpaque(!panel_.Lbl_RestzeitAnzeige->autoFillBackground()); }

void PlayerController::setOpaque(bool opaque) { panel_.Lbl_RestzeitAnzeige->setAutoFillBackground(opaque); }

// ---- speed and pitch ------------------------------------------------------------------

void PlayerController::speedStep(int tenths) {
  help();
  if (!core_->stepSpeed(tenths)) return;  // beyond what the audio layer can play
  showLengths();
  SpeedPlay();
}

void PlayerController::SpeedPlay() {
  panel_.Lbl_Speed->setText(core_->speedText());
  core_->applySpeed();
}

void PlayerController::Btn_SpeedNormClick() {
  help();
  ResetSpeed();
  SpeedPlay();
}

// Resets the values and labels only. The stream keeps its tempo until SpeedPlay or the next Play
// applies 100%.
void PlayerController::ResetSpeed() {
  core_->resetSpeed();
  showLengths();
  panel_.Lbl_Speed->setText(QStringLiteral("100%"));
}

// Example: a 300 s song at factor 1.5 shows 200 s. While playing, the count-down comes from the
// stream position; otherwise it repeats the length.
void PlayerController::showLengths() {
  const std::optional<int64_t> length = core_->lengthShown();
  panel_.Lbl_Laenge->setText(length ? minutesSecondsText(*length) : QString());
  if (core_->playing())
    panel_.Lbl_RestzeitAnzeige->setText(minutesSecondsText(core_->remainingSeconds()));
  else
    panel_.Lbl_RestzeitAnzeige->setText(panel_.Lbl_Laenge->text());
}

void PlayerController::Chk_AutoPitchChange() {
  // Value 6 is the slider's zero, since PitchReglerChange subtracts 6. setValue only signals on a
  // change, so pitch 0 is also set directly.
  if (panel_.Chk_AutoPitch->isChecked()) {
    panel_.PitchRegler->setValue(6);
    panel_.PitchRegler->setEnabled(false);
    panel_.Lbl_Pitch->setText(QStringLiteral("0"));
    core_->setPitch(0);
  } else {
    panel_.PitchRegler->setEnabled(true);
  }
}

void PlayerController::PitchReglerChange() {
  // Example: slider 8 gives +2 semitones. The shift is applied at once to a live stream and kept
  // for the next Play.
  const int shift = panel_.PitchRegler->value() - 6;
  panel_.Lbl_Pitch->setText(QString::number(shift));
  core_->setPitch(shift);
}

// ---- volume and level -------------------------------------------------------------------

void PlayerController::LS_ReglerChange() {
  help();
  core_->setVolume(panel_.LS_Regler->value());
  panel_.Lbl_Lautstaerke->setText(QString::number(panel_.LS_Regler->value()));
}

void PlayerController::volumeStep(int steps) {
  // QSlider signals only on a real change. At 100, a step up leaves the value as it is, so the
  // handler is called directly and the help page and volume still follow.
  const int value = std::clamp(panel_.LS_Regler->value() + steps, 0, 100);
  if (value != panel_.LS_Regler->value())
    panel_.LS_Regler->setValue(value);  // runs LS_ReglerChange
  else
    LS_ReglerChange();
}

void PlayerController::GetLevel(const PlayerCore::Tick& t) {
  // The low 16 bits are the left peak and the high 16 bits the right. When the level read failed,
  // the bars keep their width and the labels show the raw halves.
  int left = int(t.level & 0xFFFF), right = int(t.level >> 16);
  if (!t.levelOk) {
    panel_.Lbl_Links->setText(QString::number(left));
    panel_.Lbl_Rechts->setText(QString::number(right));
    return;
  }
  panel_.Balken_Links->resize(vuBarWidth(left, panel_.Balken_Links->width()), 15);
  panel_.Balken_Rechts->resize(vuBarWidth(right, panel_.Balken_Rechts->width()), 15);
}

void PlayerController::VU_Balken_Stop() {
  // Width 0 empties both bars; the height stays 15, as in GetLevel.
  panel_.Balken_Links->resize(0, 15);
  panel_.Balken_Rechts->resize(0, 15);
}

// ---- the current song, the window's reset ------------------------------------------------

void PlayerController::prepareSong(std::optional<int64_t> lengthSeconds) {
  // The tick stops, but a sounding stream keeps playing. Both labels show the unscaled length, or
  // nothing when the length is unknown.
  core_->prepare(lengthSeconds);
  Tim_Zeitanzeige->stop();
  const QString text = lengthSeconds ? minutesSecondsText(*lengthSeconds) : QString();
  panel_.Lbl_Laenge->setText(text);
  panel_.Lbl_RestzeitAnzeige->setText(text);
}

void PlayerController::reset() {
  // Nothing may be left sounding that Stop could no longer stop.
  if (core_->playing()) BitBtn_StopClick();
  core_->clearFlags();
  panel_.Lbl_Pitch->setText(QStringLiteral("0"));
  // setChecked signals only on a change, so the handler is called directly to force pitch 0.
  panel_.Chk_AutoPitch->setChecked(true);
  Chk_AutoPitchChange();
  // This Stop always runs, even when nothing played: it resets the speed, the labels and the bars,
  // and tells onStopped.
  BitBtn_StopClick();
  // After ResetSpeed this shows 100%.
  panel_.Lbl_Speed->setText(core_->speedText());
}
