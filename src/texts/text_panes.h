// TextPanes: the left half of the main window: the tab control with the
// lyrics of the current song, the modules and the gimmicks.
//
// The lyrics tab has no table of its own: the window hands it the song
// cursor (showLyrics) whenever another song becomes current. The modules
// and gimmicks tabs own their cursors (TextListTab); the calls table
// (records3.dbf, tag "Call") is held open beside them, read-only, though the
// main window never shows it. Each pane has its own zoom (LyricsZoom,
// ModulesZoom, GimmicksZoom); the zoom buttons multiply it by 1.05 or 0.95.
//
// Errors of the table layer (dbase::Error) pass through openTables().
#pragma once

#include <QObject>
#include <memory>

#include "text_list_tab.h"

class QLabel;
class QPushButton;
class QTabWidget;
class QWidget;
class RichTextView;

class TextPanes : public QObject {
 public:
  explicit TextPanes(QWidget* window);
  ~TextPanes() override;

  void openTables();
  void closeTables();
  dbase::Table* Records3() const { return calls_.get(); }

  // Shows the lyrics (MODULE) of the current row of `songs` at LyricsZoom.
  void showLyrics(dbase::Table& songs);
  // Another tab was chosen: the modules and gimmicks tabs load their text.
  void PaC_TexteChange();
  // Zoom of the pane whose tab is showing (keyboard).
  void zoomShowing(bool in);
  void Btn_ZoomPlusClick();
  void Btn_ZoomMinusClick();
  // Applies the three zoom values (after the window's layout changed them).
  void applyZoom();
  void showLyricsTab();

  std::function<void(int page)> onHelpPage;

  QTabWidget* PaC_Texte;
  QWidget* TaS_Lyrics;
  QWidget* TaS_Modules;
  QWidget* Tas_Gimmicks;
  RichTextView* RTF_Memo_Lyrics;
  QPushButton* Btn_ZoomMinus;
  QPushButton* Btn_ZoomPlus;
  QLabel* Lbl_ZoomLyrics;
  std::unique_ptr<TextListTab> Modules;
  std::unique_ptr<TextListTab> Gimmicks;

 private:
  void helpPage(int page);
  std::unique_ptr<dbase::Table> calls_;
};
