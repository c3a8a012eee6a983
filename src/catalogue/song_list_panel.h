// SongListPanel: the song catalogue in the main window: the search group
// (title and running-number search) and the song group with the grid.
//
// The panel owns the main window's cursor on records.dbf (`Records1`,
// read-only, shared) and the controls of both groups; the window places the
// groups (their inner controls are placed by place()). The grid's current row
// is the current song of the whole program: every time another song becomes
// current, or the current song's data changes, songChanged() is emitted.
//
// Searching: while a search box has the focus, SearchFocus is set and the
// list is shown in title order (text box) or number order (number box). The
// text box finds the first song in title order whose recording name begins
// with the text, ignoring case; "+" and "-" typed there change the volume
// (volumeStep) and are taken out of the text. The number box finds the song
// with exactly that running number. A search that finds nothing leaves the
// list where it is.
//
// Errors of the table layer (dbase::Error) pass through openTable().
#pragma once

#include <QObject>
#include <QString>
#include <memory>

class DBGrid;
class GroupFrame;
class QLabel;
class QLineEdit;
class QWidget;

namespace dbase {
class Table;
}

class SongListPanel : public QObject {
  Q_OBJECT
 public:
  explicit SongListPanel(QWidget* window);
  ~SongListPanel() override;

  // ---- table ------------------------------------------------------------
  // Opens records.dbf in MDBF_Lw read-only with `tag` selected, on the
  // first song, and sets up the grid's columns.
  void openTable(const QString& tag = QStringLiteral("Lfd_Nr"));
  void closeTable();
  dbase::Table* Records1() const { return records_.get(); }
  QString currentTag() const;
  // LFD_NR of the current song; 0 without one.
  int currentSongNr() const;
  // Moves to the first song with running number `nr`; false (no move) if none.
  bool locateSong(int nr);
  // Columns' titles and widths, titles from the interface texts.
  void DBGridRecords();

  // ---- moves (keyboard) ---------------------------------------------------
  void first();
  void last();
  void next();
  void prior();
  // Up to 25 rows down / up, in one move (the songs passed over never become
  // current). False when the list was already at its end / beginning before
  // one of the 25 steps (the key then goes on to the control).
  bool pageDown();
  bool pageUp();

  // ---- handlers -------------------------------------------------------------
  void DBGrid_RecordsTitleClick(int column);
  void Edt_RecordSearchEnter();
  void Edt_RecordSearchExit();
  void Edt_RecordSearchChange();
  void Edt_NoSearchEnter();
  void Edt_NoSearchExit();
  void Edt_NoSearchChange();

  // ---- controls ---------------------------------------------------------------
  GroupFrame* GrB_Search;
  QLabel* Lbl_RecordSuch;
  QLineEdit* Edt_RecordSearch;
  QLabel* Lbl_NoSearch;
  QLineEdit* Edt_NoSearch;
  GroupFrame* GrB_Records;
  DBGrid* DBGrid_Records;

 signals:
  void songChanged();
  void volumeStep(int steps);
  void helpPage(int page);
  void playRequested();        // double click on a song
  void addToPlaylistRequested(int row);  // right button on a row of the list

 protected:
  bool eventFilter(QObject* watched, QEvent* event) override;

 private:
  void tableChanged(int change);

  std::unique_ptr<dbase::Table> records_;
  int listener_ = -1;
  uint32_t shownRecno_ = 0;
};
