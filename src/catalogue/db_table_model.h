// DbTableModel: a table cursor shown as a Qt table model, for the grids.
//
// Rows are the cursor's visible rows in its current order (the selected
// tag); columns are the table's fields in stored order, titled by their
// names until the view sets its own titles. Values are read straight from
// the cursor by position (dbase::Table::textAt), so nothing of the table is
// copied: a 50,000-song catalogue costs no more than its rows on screen.
// Text is converted from the tables' code page 1252; a date field shows the
// locale's short date (edited as "YYYYMMDD", the table's own form); memo
// fields show nothing (grids never show memos, and reading them costs a file
// access).
//
// The model follows the cursor: any change of the table (a post by any
// cursor, a pack, another tag selected) resets the model; a move of the
// cursor is announced by currentRowChanged so that a view can follow it.
// The model never moves the cursor itself; moveTo() does, for a view.
//
// Editing is off unless setEditable(true): then the cells of every field but
// the memos can be edited, and setData posts the new text through the cursor
// (to the row, edit, set the field's text in code page 1252, post). A value
// the table refuses (a number that does not fit, a date not "YYYYMMDD", a
// read-only cursor) is reported through Notify with the table layer's message
// and the row stays as it was. A text equal to the stored one posts nothing.
//
// The cursor belongs to the caller and must outlive the model, or be
// detached first with setTable(nullptr).
#pragma once

#include <QAbstractTableModel>

namespace dbase {
class Table;
}

class DbTableModel : public QAbstractTableModel {
  Q_OBJECT
 public:
  explicit DbTableModel(QObject* parent = nullptr);
  ~DbTableModel() override;

  // Shows `table` (nullptr: nothing). Resets the model.
  void setTable(dbase::Table* table);
  dbase::Table* table() const { return table_; }

  // The cursor's current position, or -1 without a current row.
  int currentRow() const;
  // Moves the cursor to `row` (a view's click).
  void moveTo(int row);

  void setEditable(bool editable) { editable_ = editable; }
  bool editable() const { return editable_; }

  int rowCount(const QModelIndex& parent = {}) const override;
  int columnCount(const QModelIndex& parent = {}) const override;
  QVariant data(const QModelIndex& index, int role = Qt::DisplayRole) const override;
  Qt::ItemFlags flags(const QModelIndex& index) const override;
  bool setData(const QModelIndex& index, const QVariant& value, int role = Qt::EditRole) override;
  QVariant headerData(int section, Qt::Orientation orientation, int role = Qt::DisplayRole) const override;
  bool setHeaderData(int section, Qt::Orientation orientation, const QVariant& value,
                     int role = Qt::EditRole) override;

 signals:
  // The cursor moved to `row` (-1: no current row), or the rows were reset.
  void currentRowChanged(int row);
  // An edited row is about to be stored; the cursor is on it, its edit
  // buffer holds the change.
  void aboutToPost();

 private:
  void onTableChange(int change);

  dbase::Table* table_ = nullptr;
  int listener_ = -1;
  int rows_ = 0;
  bool editable_ = false;
  QList<QString> titles_;
  QList<bool> isMemo_;
  QList<bool> isDate_;
};
