// EditNavigator: the ten-button navigator of an editable table grid: the
// four moves (first, prior, next, last) of DBNavigator, then insert,
// delete, edit, post, cancel and refresh.
//
// Edit, post and cancel act on the table's edit buffer; refresh shows the
// rows anew. Insert and delete are the window's business (a new row is
// filled from a template, a deletion is confirmed first): they call onInsert
// and onDelete. After every button, onClicked runs with the button's name.
#pragma once

#include <QWidget>
#include <functional>

class DBNavigator;
class QToolButton;

namespace dbase {
class Table;
}

class EditNavigator : public QWidget {
 public:
  EditNavigator(std::function<dbase::Table*()> table, QWidget* parent = nullptr);

  DBNavigator* Moves;
  QToolButton* Insert;
  QToolButton* Delete;
  QToolButton* Edit;
  QToolButton* Post;
  QToolButton* Cancel;
  QToolButton* Refresh;

  std::function<void()> onInsert;
  std::function<void()> onDelete;
  std::function<void()> onRefresh;
  std::function<void(const QString& button)> onClicked;

 protected:
  void resizeEvent(QResizeEvent* event) override;

 private:
  std::function<dbase::Table*()> table_;
};
