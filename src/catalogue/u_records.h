// TF_Records: the catalogue maintenance window. Shows every song of
// records.dbf in an editable grid (each finished cell edit is stored at
// once), deletes a song with its MP3 file after a confirmation, and offers
// the new recordings waiting in NewRec_Lw for import (catalogue::
// RecordingImport) each time it becomes active.
//
// It holds records.dbf exclusively while it is open: the constructor opens
// it (on the song CurrentSongNr) and throws dbase::Error when another handle
// holds the table, so the caller releases its own first. The caller shows it
// modally and destroys it; afterwards CurrentSongNr is the song the caller
// should return to (the last edited song, the row of a title click, or the
// neighbour of a deleted song).
//
// The import moves the files on a worker thread and writes the rows here,
// showing "n / N" with each file's name, so the window keeps answering; it
// cannot be closed meanwhile. A file it cannot take over is reported
// (Notify: ID49, the path that explains it, ID50) and stays where it was.
// A recording name that would reach outside the music folder is refused
// before anything is deleted.
#pragma once

#include <QDialog>
#include <QStringList>
#include <memory>

class DBGrid;
class EditNavigator;
class QFrame;
class QLabel;
class QPushButton;

namespace dbase {
class Table;
}

class TF_Records : public QDialog {
  Q_OBJECT
 public:
  explicit TF_Records(QWidget* parent = nullptr);
  ~TF_Records() override;

  dbase::Table* Records() const { return records_.get(); }
  // True while an import runs.
  bool importing() const { return importing_; }

  // ---- handlers -----------------------------------------------------------
  void FormActivate();
  void FormResize();
  void NeuePlatten();
  void Btn_RecYesClick();
  void Btn_RecNoClick();
  void Btn_DelRecordClick();
  void Btn_DelYesClick();
  void Btn_DelNoClick();
  void Dsc_RecordsUpdateData();
  void DBGrid_RecordsTitleClick(int column);
  void Btn_RecordsExitClick();

  // ---- controls -------------------------------------------------------------
  DBGrid* DBGrid_Records;
  EditNavigator* DBN_Records;
  QPushButton* Btn_DelRecord;
  QPushButton* Btn_RecordsExit;
  QFrame* Pan_RecFound;
  QLabel* Lbl_RecFound;     // the panel's caption
  QLabel* Lbl_RecProgress;  // "n / N  name" while importing
  QPushButton* Btn_RecYes;
  QPushButton* Btn_RecNo;
  QFrame* Pan_RecDel;
  QLabel* Lbl_RecDel;
  QPushButton* Btn_DelYes;
  QPushButton* Btn_DelNo;

  void reject() override;

 protected:
  void showEvent(QShowEvent* event) override;
  void resizeEvent(QResizeEvent* event) override;
  void moveEvent(QMoveEvent* event) override;
  void changeEvent(QEvent* event) override;
  void closeEvent(QCloseEvent* event) override;

 private:
  void FormCreate();
  void showAnswerButtons(bool show);
  void storeFrame();

  std::unique_ptr<dbase::Table> records_;
  QStringList newRecordings_;
  bool importing_ = false;
  bool shown_ = false;
};
