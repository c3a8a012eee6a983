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

#include <memory>

#include "editor_window.h"

class DBGrid;

namespace dbase {
class Table;
}

// The lyrics editor's font parameters, kept between openings.
inline TFontParams LyricsFontParams;

class TF_Lyrics : public EditorWindow {
 public:
  explicit TF_Lyrics(QWidget* parent = nullptr);
  ~TF_Lyrics() override;

  RichTextView* const RTF_Memo_Lyrics;
  QLineEdit* const Edt_LyricSearch;
  GroupFrame* GrB_Record;
  DBGrid* DBGrid_Records;

  dbase::Table* Records() const { return records_.get(); }

  void FormActivate() override;
  void FormResize();
  // True when the key was consumed (it reaches no control).
  bool FormKeyDown(int key);
  void LyricDaten();
  void Btn_SaveClick();
  void Edt_LyricSearchChange();
  void DBGrid_RecordsTitleClick(int column);

 protected:
  bool eventFilter(QObject* watched, QEvent* event) override;
  void resizeEvent(QResizeEvent* event) override;
  bool tablesOpen() const override { return records_ != nullptr; }
  void releaseTables() override;

 private:
  void FormCreate();

  std::unique_ptr<dbase::Table> records_;
};
