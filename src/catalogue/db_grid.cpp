#include "db_grid.h"

#include <QHeaderView>
#include <QMouseEvent>
#include <QScrollBar>

DBGrid::DBGrid(QWidget* parent) : QTableView(parent), model_(new DbTableModel(this)) {
  setModel(model_);
  setSelectionBehavior(QAbstractItemView::SelectRows);
  setSelectionMode(QAbstractItemView::SingleSelection);
  setEditTriggers(QAbstractItemView::NoEditTriggers);
  setTabKeyNavigation(false);
  setWordWrap(false);
  // Narrow columns (a length "00:03:25" in 55 pixels) show what fits rather
  // than an ellipsis, in a compact font as data grids have it.
  setTextElideMode(Qt::ElideNone);
  QFont compact = font();
  compact.setPointSizeF(compact.pointSizeF() * 0.9);
  setFont(compact);
  setCornerButtonEnabled(false);
  verticalHeader()->setVisible(false);
  // Every row has the same height; the view then never measures rows, which
  // keeps a 50,000-row table as quick as a small one.
  verticalHeader()->setSectionResizeMode(QHeaderView::Fixed);
  verticalHeader()->setDefaultSectionSize(fontMetrics().height() + 6);
  horizontalHeader()->setSectionsClickable(true);
  horizontalHeader()->setHighlightSections(false);
  verticalScrollBar()->setTracking(true);

  connect(horizontalHeader(), &QHeaderView::sectionClicked, this, &DBGrid::titleClicked);
  connect(model_, &DbTableModel::currentRowChanged, this, [this] { followCursor(); });
  connect(model_, &QAbstractItemModel::modelReset, this, [this] { followCursor(); });
  connect(selectionModel(), &QItemSelectionModel::currentRowChanged, this,
          [this](const QModelIndex& current) {
            if (!following_ && current.isValid()) model_->moveTo(current.row());
          });
}

void DBGrid::setTable(dbase::Table* table) { model_->setTable(table); }

void DBGrid::setEditable(bool editable) {
  model_->setEditable(editable);
  setEditTriggers(editable ? QAbstractItemView::DoubleClicked | QAbstractItemView::EditKeyPressed |
                                 QAbstractItemView::AnyKeyPressed
                           : QAbstractItemView::NoEditTriggers);
}

void DBGrid::setColumn(int column, const QString& title, int width) {
  model_->setHeaderData(column, Qt::Horizontal, title);
  setColumnWidth(column, width);
}

void DBGrid::followCursor() {
  const int row = model_->currentRow();
  following_ = true;
  if (row < 0) {
    selectionModel()->clearCurrentIndex();
  } else {
    int column = currentIndex().isValid() ? currentIndex().column() : 0;
    while (column < model_->columnCount() - 1 && isColumnHidden(column)) ++column;
    const QModelIndex index = model_->index(row, column);
    selectionModel()->setCurrentIndex(index, QItemSelectionModel::ClearAndSelect | QItemSelectionModel::Rows);
    scrollTo(index);
  }
  following_ = false;
}

void DBGrid::mousePressEvent(QMouseEvent* event) {
  if (event->button() == Qt::RightButton) {
    // The right button hands the row under the mouse on (the playlist takes
    // it); the current row stays where it is.
    emit rightButtonPressed(indexAt(event->position().toPoint()).row());
    event->accept();
    return;
  }
  QTableView::mousePressEvent(event);
  if (event->button() == Qt::LeftButton && indexAt(event->position().toPoint()).isValid()) emit cellClicked();
}

void DBGrid::mouseDoubleClickEvent(QMouseEvent* event) {
  QTableView::mouseDoubleClickEvent(event);
  if (event->button() == Qt::LeftButton && indexAt(event->position().toPoint()).isValid()) emit rowDoubleClicked();
}
