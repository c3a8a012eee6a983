// DBNavigator: four buttons that move a table cursor to its first, prior,
// next and last row. The table is given by a function, so the navigator
// follows a window that closes and re-opens its tables; without a table the
// buttons do nothing.
#pragma once

#include <QWidget>
#include <functional>

class QToolButton;

namespace dbase {
class Table;
}

class DBNavigator : public QWidget {
  Q_OBJECT
 public:
  DBNavigator(std::function<dbase::Table*()> table, QWidget* parent = nullptr);

  QToolButton* First;
  QToolButton* Prior;
  QToolButton* Next;
  QToolButton* Last;

 signals:
  void clicked();

 protected:
  void resizeEvent(QResizeEvent* event) override;

 private:
  std::function<dbase::Table*()> table_;
};
