// DBGrid: a grid over a table cursor (DbTableModel), as the windows use it.
//
// The grid's current row is the cursor's current row, both ways: a click on
// a row moves the cursor, a move of the cursor (search, keys, another
// window's post) moves the highlighted row and scrolls it into view. Whole
// rows are selected, one at a time; the grid edits only when made editable
// (cells are then edited in place, see DbTableModel::setEditable). The vertical
// scroll bar scrolls live while its thumb is dragged.
//
// Signals name what the windows react to: a click on a column title (with
// the column's position in the table), a click in a cell, a double click,
// and a press of the right mouse button (which does not move the row).
#pragma once

#include <QTableView>

#include "db_table_model.h"

class DBGrid : public QTableView {
  Q_OBJECT
 public:
  explicit DBGrid(QWidget* parent = nullptr);

  DbTableModel* tableModel() const { return model_; }
  // Shows `table` (nullptr: nothing); see DbTableModel::setTable.
  void setTable(dbase::Table* table);
  void setEditable(bool editable);

  // Sets the title and width of column `column` (in table order).
  void setColumn(int column, const QString& title, int width);

  // Scrolls so that the cursor's row is visible and highlighted.
  void followCursor();

 signals:
  void titleClicked(int column);
  void cellClicked();
  void rowDoubleClicked();
  // `row`: the row under the mouse (-1 outside the rows); the current row
  // does not move.
  void rightButtonPressed(int row);

 protected:
  void mousePressEvent(QMouseEvent* event) override;
  void mouseDoubleClickEvent(QMouseEvent* event) override;

 private:
  DbTableModel* model_;
  bool following_ = false;
};
