// EditNavigator: a navigator for an editable grid: the four moves of
// DBNavigator (first, prior, next, last) followed by edit, post, cancel and
// refresh, eight buttons of equal width in one row.
//
// The edit buttons act on the grid's cell editor, since an editable DBGrid
// stores every finished cell edit at once: edit opens the editor on the
// current cell, post stores what the open editor holds, cancel closes it
// and drops what was typed, refresh repaints the grid from the table. Without
// an open editor post and cancel do nothing.
#pragma once

#include <QWidget>
#include <functional>

class DBGrid;
class DBNavigator;
class QToolButton;

namespace dbase {
class Table;
}

class EditNavigator : public QWidget {
  Q_OBJECT
 public:
  EditNavigator(std::function<dbase::Table*()> table, DBGrid* grid, QWidget* parent = nullptr);

  DBNavigator* Moves;  // First, Prior, Next, Last
  QToolButton* Edit;
  QToolButton* Post;
  QToolButton* Cancel;
  QToolButton* Refresh;

 signals:
  void clicked();

 protected:
  void resizeEvent(QResizeEvent* event) override;

 private:
  QWidget* openEditor() const;

  DBGrid* grid_;
};
