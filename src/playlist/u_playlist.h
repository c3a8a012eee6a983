// TF_Playlist: the play-log window. Shows records5.dbf in a grid (sortable
// by a click on a column title, correctable in place), deletes single rows
// with its navigator, empties the whole log, and exports it in the grid's
// order as Playlist.csv or Playlist.txt in the working directory
// (play_log_export.h).
//
// The caller creates it, shows it modally and destroys it, having closed its
// own cursors on records5.dbf first: emptying and packing need the table to
// itself (play_log_file.h). The window opens its own shared cursor when it
// is created and closes it when it closes.
//
// Errors: a table that cannot be opened, emptied or packed, and an export
// file that cannot be written, are reported through Notify; the window stays
// open and usable (without a table it shows an empty grid).
#pragma once

#include <QDialog>
#include <memory>

#include "edit_navigator.h"

class DBGrid;
class GroupFrame;
class QPushButton;
class QRadioButton;

namespace dbase {
class Table;
}
enum class PlayLogFormat;

class TF_Playlist : public QDialog {
  Q_OBJECT
 public:
  explicit TF_Playlist(QWidget* parent = nullptr);
  ~TF_Playlist() override;

  dbase::Table* Records5() const { return records5_.get(); }

  DBGrid* DBGrid_Records5;
  EditNavigator* DBN_Playlist;
  QPushButton* Btn_DelPlaylist;
  QPushButton* Btn_Export;
  QPushButton* Btn_Zurueck;
  GroupFrame* GrB_Export;
  GroupFrame* RG_Format;
  QRadioButton* RB_Csv;   // "CSV - Komma separated"
  QRadioButton* RB_Text;  // ID105
  QPushButton* Btn_Export2;
  QPushButton* Btn_ZurueckExport;

  // ---- handlers -----------------------------------------------------------
  void FormActivate();
  void FormResize();
  void DBGrid_Records5TitleClick(int column);
  void DBN_PlaylistClick(const QString& button);
  void Btn_DelPlaylistClick();
  enum class ZapPackMode { Empty, Pack };
  void Records5ZapPack(ZapPackMode mode);
  void Btn_ExportClick();
  void Btn_Export2Click();
  void Btn_ZurueckExportClick();
  void GrB_ExportClick();
  // Each returns true when its file was written.
  bool CSV_Export();
  bool TXT_Export();
  void Btn_ZurueckClick();

 protected:
  void showEvent(QShowEvent* event) override;
  void resizeEvent(QResizeEvent* event) override;
  void closeEvent(QCloseEvent* event) override;
  bool eventFilter(QObject* watched, QEvent* event) override;

 private:
  void FormCreate();
  void openRecords5();
  void closeRecords5();
  void showLogButtons();
  void setHelpPage(int page);
  bool exportAs(PlayLogFormat format);

  std::unique_ptr<dbase::Table> records5_;
  bool activated_ = false;
};
