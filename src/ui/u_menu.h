// TF_Menu: the caller's main window.
//
// A shell composed of the panels of the subsystems: the text panes
// (texts), the player group (player), the search and song groups
// (catalogue), the remote indicator (remote) and the playlist (playlist),
// with the menu bar. The shell creates them (FormCreate: texts, the five
// tables, the audio engine), lays them out on every resize (FormResize, the
// arithmetic is computeMenuLayout), resets them on activation
// (FormActivate), routes the keyboard (FormKeyDown) and opens the windows
// of the menu.
//
// Activation: FormActivate runs when the window is first shown and when a
// window of the program opened from it closes; switching to another
// application and back changes nothing (a reset there would empty the
// playlist in the middle of a dance).
//
// Errors: a table that cannot be opened throws dbase::Error out of the
// constructor (start-up has checked the files before); a song whose file
// cannot be read is reported through Notify and the list stays usable.
#pragma once

#include <QHash>
#include <QMainWindow>
#include <QString>
#include <QTimer>
#include <memory>

#include "mpeg_header.h"
#include "player_core.h"

class MainMenu;
class PlayerController;
class PlayerPanel;
class PlaylistPanel;
class QEventLoop;
class RemoteIndicator;
class RemotePolling;
class SongListPanel;
class TextPanes;

namespace dbase {
class Table;
}

class TF_Menu : public QMainWindow {
  Q_OBJECT
 public:
  explicit TF_Menu(QWidget* parent = nullptr);
  ~TF_Menu() override;

  // Shows the window modally and returns when it has closed.
  void ShowModal();

  // ---- handlers -----------------------------------------------------------
  void FormActivate();
  void FormResize();
  void Men_ExitClick();
  void Men_ReorgClick();
  // The windows of the menu; each hands over as its subsystem needs (closing
  // and re-opening the tables that window opens itself, pausing the remote
  // button, finding the remembered song, module or gimmick again).
  void Men_RecordsClick();
  void Men_LyricsClick();
  void Men_ModulesClick();
  void Men_GimmicksClick();
  void Men_PlayListClick();
  void Men_OptionsClick();
  void Men_LizenzClick();
  void Men_AboutClick();
  void ShowLyrics();
  // Key handler; true when the key was consumed.
  bool FormKeyDown(int key, Qt::KeyboardModifiers modifiers);
  // Adds the song in row `row` of the song list (the row right-clicked) to
  // the playlist.
  void FillPlayList1(int row);

  // ---- panels and tables -------------------------------------------------------
  TextPanes* Texts;
  PlayerPanel* Player;
  PlayerController* Playback;
  SongListPanel* Songs;
  RemoteIndicator* Remote;
  PlaylistPanel* Playlist;
  MainMenu* Menu;
  dbase::Table* Records5() const { return playLog_.get(); }
  // The five tables, opened as the window keeps them (songs, modules, calls
  // and gimmicks read-only and shared, the play log writable on its last
  // row), or all released for a window that needs a table to itself.
  void openTables();
  void closeTables();
  // The play log alone (the play-log window opens it itself).
  void openPlayLog();
  void closePlayLog();
  const QString& HelpKeyword() const { return helpKeyword_; }

  RemotePolling* RemoteButton;  // the push-button's port and its polling

 protected:
  bool eventFilter(QObject* watched, QEvent* event) override;
  void showEvent(QShowEvent* event) override;
  void closeEvent(QCloseEvent* event) override;

 private:
  void FormCreate();
  void setHelpPage(int page);
  SongToPlay currentSong() const;

  QWidget* client_;
  TMPEGHeader mpegHeader_;
  std::unique_ptr<dbase::Table> playLog_;
  QString helpKeyword_;
  QHash<QObject*, int> helpPages_;  // controls whose click sets a help page
  bool activated_ = false;
  bool inResize_ = false;
  QEventLoop* modalLoop_ = nullptr;
};
