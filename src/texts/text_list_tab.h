// TextListTab: one of the main window's two list tabs (modules, gimmicks):
// a table of rich texts shown as a grid with a navigator, and the current
// row's text above it in a read-only rich-text pane with its own zoom.
//
// The tab owns its read-only cursor (records2.dbf or records4.dbf, tag
// "NAME_UP") and its controls, which it creates on the tab page given; the
// main window places them. Each time another row becomes current
// (or its data changes) the tab remembers the row's NR in its selection
// number (CurrentModuleNr or CurrentGimmickNr) and shows the row's text. A
// click on any column title switches between ascending and descending name
// order; the first click gives "NAME_UP", the order the table opens in.
#pragma once

#include <QString>
#include <functional>
#include <memory>

class DBGrid;
class DBNavigator;
class GroupFrame;
class QLabel;
class QPushButton;
class QWidget;
class RichTextView;

namespace dbase {
class Table;
}

class TextListTab {
 public:
  struct Names {          // the controls' names in this tab
    QString memo, group, grid, navigator, zoomPlus, zoomMinus, zoomLabel;
    int groupTitle;       // interface text of the group's caption
    QString fileName;     // "records2.dbf"
    int helpPage;
  };
  // `zoom` and `currentNr` are the process-wide values this tab keeps.
  TextListTab(QWidget* page, Names names, double& zoom, int& currentNr);
  ~TextListTab();

  void openTable();
  void closeTable();
  dbase::Table* table() const { return table_.get(); }
  // Moves to the first row whose NR is `nr`; false (no move) without one.
  bool locateNr(int nr);

  // Loads the current row's text into the pane, at the tab's zoom.
  void show();
  // Title click: toggles between "NAME_UP" and "NAME_DOWN".
  void titleClick();
  // Multiplies the zoom by `factor` and applies it.
  void zoomBy(double factor);
  void applyZoom();

  std::function<void(int page)> onHelpPage;

  RichTextView* Memo;
  GroupFrame* Group;
  DBGrid* Grid;
  DBNavigator* Navigator;
  QPushButton* ZoomPlus;
  QPushButton* ZoomMinus;
  QLabel* ZoomLabel;

 private:
  void rowChanged();

  Names names_;
  double& zoom_;
  int& currentNr_;
  bool nameUp_ = true;
  std::unique_ptr<dbase::Table> table_;
};
