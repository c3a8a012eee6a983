// EditNavigator: the navigator of an editable table grid: the four moves of
// DBNavigator (first, prior, next, last), then, as the window asks, insert
// and delete, and always edit, post, cancel and refresh; buttons of equal
// width in one row.
//
// An editable DBGrid stores every finished cell edit at once, so edit, post
// and cancel act on the grid's cell editor: edit opens it on the current
// cell, post stores what it holds, cancel closes it and drops what was typed.
// Where no cell editor is open but the table holds an edit buffer, post and
// cancel act on that. Insert runs onInsert (a new row is the window's
// business: filled from a template, numbered). Delete runs onDelete when the
// window sets it (to ask first), else marks the current row deleted (an open
// cell editor is dropped first). Refresh runs onRefresh when set, else shows
// the rows anew on the cursor's row. After each button, clicked() names it
// ("Move" for the four moves). A refusal of the table layer is told through
// Notify and the row stays as it was.
#pragma once

#include <QWidget>
#include <functional>
#include <vector>

class DBGrid;
class DBNavigator;
class QToolButton;

namespace dbase {
class Table;
}

class EditNavigator : public QWidget {
  Q_OBJECT
 public:
  enum Extras { EditOnly = 0, WithDelete = 1, WithInsertAndDelete = 3 };
  EditNavigator(std::function<dbase::Table*()> table, DBGrid* grid, Extras extras = EditOnly,
                QWidget* parent = nullptr);

  DBNavigator* Moves;              // First, Prior, Next, Last
  QToolButton* Insert = nullptr;   // with WithInsertAndDelete
  QToolButton* Delete = nullptr;   // with WithDelete or WithInsertAndDelete
  QToolButton* Edit;
  QToolButton* Post;
  QToolButton* Cancel;
  QToolButton* Refresh;

  std::function<void()> onInsert;
  std::function<void()> onDelete;
  std::function<void()> onRefresh;

 signals:
  void clicked(const QString& button);

 protected:
  void resizeEvent(QResizeEvent* event) override;

 private:
  QWidget* openEditor() const;
  void closeEditor(bool store);

  std::function<dbase::Table*()> table_;
  DBGrid* grid_;
  std::vector<QToolButton*> buttons_;  // after the moves, in their order
};
