// PlaylistPanel: the evening's playlist in the main window: the group with
// the playlist grid (a hidden fixed column and three data columns: number,
// title, length, lined up with the song list's first three columns) and its
// player and editing buttons, with the handlers that work them over a
// PlaylistEntries list.
//
// The panel creates and names the controls; the window places them, sets
// the callbacks below and calls the handlers from outside:
//   - FillPlayList1(entry) when the caller right-clicks a song in the song
//     list (the entry is the song that was clicked);
//   - selectNext() from Stop;
//   - reset() at each activation of the main window: the list emptied, only
//     the header row, every button hidden, no callback.
// Button visibility follows the number of entries: none, all seven buttons
// hidden; one, all but the two move buttons shown; two or more, all shown.
//
// Selecting an entry makes its song the current song: the panel calls
// onSelectSong with the entry each time the selection moves to another
// entry or another cell (by the caller's click, an addition, a deletion,
// a move, or selectNext). The window then moves the song list to exactly
// that song by its record number; when that song is no longer in the
// catalogue, the song list stays where it was. When the last entry is
// deleted there is nothing to select and the song list stays as it is.
#pragma once

#include <QObject>
#include <functional>

#include "playlist_entries.h"

class GroupFrame;
class QPushButton;
class QTableWidget;
class QToolButton;
class QWidget;

class PlaylistPanel : public QObject {
 public:
  explicit PlaylistPanel(QWidget* window);

  // Titles and widths of the three data columns.
  void setColumns(const QString& nr, int nrWidth, const QString& title, int titleWidth, const QString& length,
                  int lengthWidth);
  void reset();

  // ---- handlers -------------------------------------------------------------
  // Appends `entry`, selects it and shows the buttons for the new count.
  void FillPlayList1(const PlaylistEntry& entry);
  // Takes the grid's current row as the selected entry (the grid runs it
  // when the caller moves the selection).
  void StrG_PlayList1AfterSelection();
  void Btn_DelRowClick();           // removes the selected entry
  void Btn_MoveUpClick();           // nothing on the first entry
  void Btn_MoveDownClick();         // nothing on the last entry
  void Btn_DeletePlayList1Click();  // empties the list (no onSelectSong)
  // Selects the entry below the selected one; on the last entry (or with an
  // empty list) nothing happens.
  void selectNext();

  const PlaylistEntries& entries() const { return entries_; }

  // ---- set by the window --------------------------------------------------------
  std::function<void(const PlaylistEntry&)> onSelectSong;
  std::function<void(int page)> onHelpPage;  // page 8 on the handlers and clicks in the group
  std::function<void()> onPlay, onPause, onStop;  // the three player buttons

  GroupFrame* GrB_PlayList1;
  QTableWidget* StrG_PlayList1;
  QToolButton *BitBtn_Play_PlayList1, *BitBtn_PLayListPause;
  QPushButton* BitBtn_StopPlayList;
  QPushButton *Btn_MoveUp, *Btn_MoveDown, *Btn_DelRow, *Btn_DeletePlayList1;

 protected:
  // Clicks and context-menu requests in the group or the grid point the
  // help at the playlist's page.
  bool eventFilter(QObject* watched, QEvent* event) override;

 private:
  void showList();       // the grid's rows from the list, then showSelection()
  void showSelection();  // the grid's current row from the list, without feedback
  void showButtons();
  void selectionMoved();
  void helpPage();

  PlaylistEntries entries_;
  bool showing_ = false;  // the panel itself is changing the grid
};
