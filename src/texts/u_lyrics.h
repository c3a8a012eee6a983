// TF_Lyrics: the lyrics editor. The left half edits the current song's
// lyrics as rich text under the formatting toolbar; the right half has a
// search box and the list of all songs (records.dbf, writable, in running
// number order). Moving through the list loads each song's lyrics; Save
// stores the text into the song's row (MemoRowEditor, which also asks
// before unsaved changes would be lost: another song, leaving).
//
// The window opens on the song CurrentSongNr and keeps CurrentSongNr on
// the song shown, so that the main window finds it again afterwards. The
// caller creates it, shows it modally (exec) and destroys it; LyricsFrame
// keeps its frame, LyricsFontParams the toolbar's font parameters from one
// opening to the next.
//
// Keys (key preview): while neither the search box nor the editing area
// has the focus, the window moves the list with Page Up/Down (25 rows, the
// key going on to the grid at the list's end), Home, End, Up and Down, and
// swallows every other key.
//
// Errors: a table that cannot be opened throws dbase::Error out of the
// constructor; later table errors are reported through Notify.
#pragma once

#include <QDialog>
#include <memory>

#include "rich_text_view.h"

class DBGrid;
class FormatToolbar;
class GroupFrame;
class MemoRowEditor;
class QLineEdit;
class QPushButton;

namespace dbase {
class Table;
}

// The lyrics editor's font parameters, kept between openings.
inline TFontParams LyricsFontParams;

class TF_Lyrics : public QDialog {
 public:
  explicit TF_Lyrics(QWidget* parent = nullptr);
  ~TF_Lyrics() override;

  RichTextView* RTF_Memo_Lyrics;
  FormatToolbar* Toolbar;
  GroupFrame* GRB_Search;
  QLineEdit* Edt_LyricSearch;
  GroupFrame* GrB_Record;
  DBGrid* DBGrid_Records;
  QPushButton* Btn_Save;
  QPushButton* Btn_Exit;
  MemoRowEditor* Editor;

  dbase::Table* Records() const { return records_.get(); }

  void FormActivate();
  void FormResize();
  // True when the key was consumed (it reaches no control).
  bool FormKeyDown(int key);
  void LyricDaten();
  void Btn_SaveClick();
  void Btn_ExitClick();
  void Edt_LyricSearchChange();
  void DBGrid_RecordsTitleClick(int column);

  void reject() override;

 protected:
  bool eventFilter(QObject* watched, QEvent* event) override;
  void showEvent(QShowEvent* event) override;
  void resizeEvent(QResizeEvent* event) override;

 private:
  void FormCreate();
  void setHelpPage(int page);
  bool leave();

  std::unique_ptr<dbase::Table> records_;
  bool activated_ = false;
};
