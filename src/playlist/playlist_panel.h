// PlaylistPanel: the evening's playlist in the main window: the group with
// the playlist grid (a hidden fixed column and three data columns: number,
// title, length, lined up with the song list's first three columns) and its
// player and editing buttons.
//
// The panel creates and names the controls; the window places them. reset()
// is the state after each activation of the main window: only the header
// row, every button hidden (they appear with the first song).
#pragma once

#include <QObject>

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

  GroupFrame* GrB_PlayList1;
  QTableWidget* StrG_PlayList1;
  QToolButton *BitBtn_Play_PlayList1, *BitBtn_PLayListPause;
  QPushButton* BitBtn_StopPlayList;
  QPushButton *Btn_MoveUp, *Btn_MoveDown, *Btn_DelRow, *Btn_DeletePlayList1;
};
