// PlayerController: the player group's behaviour in the main window: the
// handlers of its buttons, sliders and timers under their names, over the
// PlayerCore, and what the displays show.
//
// The window tells it the current song (prepareSong, whenever another song
// becomes current) and how to describe the song for Play and the play log
// (currentSong); it learns of every Stop through onStopped (the playlist
// then moves on) and of the help page through onHelpPage.
//
// Displays: the length follows the speed; while a song plays the count-down
// shows the real time left at the current tempo and blinks while paused.
#pragma once

#include <QObject>
#include <QTimer>
#include <functional>
#include <memory>
#include <optional>

#include "player_core.h"

class PlayerPanel;

class PlayerController : public QObject {
 public:
  // `audio`, `clock` and `log` default to the real ones.
  PlayerController(PlayerPanel& panel, std::unique_ptr<PlayLog> log, std::unique_ptr<AudioPort> audio = nullptr,
                   std::unique_ptr<Clock> clock = nullptr);
  ~PlayerController() override;

  std::function<SongToPlay()> currentSong;
  std::function<void()> onStopped;
  std::function<void()> onSongEnd;  // the song reached its end (before it stops or starts over)
  std::function<void(int page)> onHelpPage;

  // ---- handlers --------------------------------------------------------------
  void BitBtn_PlayClick();
  void BitBtn_PauseClick();
  void BitBtn_StopClick();
  void BitBtn_LoopClick();
  void DBGrid_RecordsDblClick();  // reset the speed, then play
  void Tim_ZeitanzeigeTimer();
  void Tim_BlinkZeitAnzeigeTimer();
  void Btn_SpeedUp2Click() { speedStep(50); }
  void Btn_SpeedUp1Click() { speedStep(15); }
  void Btn_SpeedDown1Click() { speedStep(-15); }
  void Btn_SpeedDown2Click() { speedStep(-50); }
  void Btn_SpeedNormClick();
  void ResetSpeed();
  void Chk_AutoPitchChange();
  void PitchReglerChange();
  void LS_ReglerChange();
  // Volume keys: one step up or down within 0..100, then LS_ReglerChange.
  void volumeStep(int steps);

  // Another song became current: its length (none when unknown).
  void prepareSong(std::optional<int64_t> lengthSeconds);
  // The window's reset: a sounding song is stopped (its log row completed),
  // then the player is stopped with loop off, normal speed and pitch 0.
  void reset();

  PlayerCore& core() { return *core_; }
  QTimer* Tim_Zeitanzeige;
  QTimer* Tim_BlinkZeitAnzeige;

 private:
  void speedStep(int tenths);
  void SpeedPlay();
  void showLengths();
  void GetLevel(const PlayerCore::Tick& tick);
  void VU_Balken_Stop();
  void setOpaque(bool opaque);
  void help() { if (onHelpPage) onHelpPage(7); }

  PlayerPanel& panel_;
  std::unique_ptr<AudioPort> audio_;
  std::unique_ptr<Clock> clock_;
  std::unique_ptr<PlayLog> log_;
  std::unique_ptr<PlayerCore> core_;
};
