/*
 * Adapts a dbase::Table cursor to QAbstractTableModel. setTable caches only the titles, the memo
 * and date flags, and the row count, and it registers a listener. data() then reads each cell from
 * the cursor on demand. onTableChange either announces a cursor move or resets the model with a
 * fresh row count.
 */
#include "db_table_model.h"

#include <QDate>
#include <QLocale>

#include "dbase/table.h"
#include "rtf/code_page.h"
#include "u_global.h"

namespace {

}  // namespace

DbTableModel::DbTableModel(QObject* parent) : QAbstractTableModel(parent) {}

// Detaching here removes the listener, whose lambda captures this and must not outlive the model.
DbTableModel::~DbTableModel() { setTable(nullptr); }

void DbTableModel::setTable(dbase::Table* table) {
  beginResetModel();
  if (table_ && listener_ >= 0 && table_->isOpen()) table_->removeListener(listener_);
  listener_ = -1;
  table_ = table;
  titles_.clear();
  isMemo_.clear();
  isDate_.clear();
  rows_ = 0;
  if (table_) {
    for (const dbase::Field& f : table_->schema().fields) {
      titles_.append(QString::fromLatin1(f.name));
      isMemo_.append(f.type == 'M');
      isDate_.append(f.type == 'D');
    }
    rows_ = int(table_->rowCount());
    // The row count is cached and refreshed only on changes other than moves; rowCount and the
    // bounds checks in data and setData rely on it.
    listener_ = table_->addListener([this](dbase::Change c) { onTableChange(int(c)); });
  }
  endResetModel();
  emit currentRowChanged(currentRow());
}

void DbTableModel::onTableChange(int change) {
  // A move alone keeps the rows valid, so it needs no reset; the view follows through
  // currentRowChanged.
  if (change == int(dbase::Change::RowMoved)) {
    emit currentRowChanged(currentRow());
    return;
  }
  // Data changed or the order changed as a whole: the rows are read again.
  beginResetModel();
  rows_ = int(table_->rowCount());
  endResetModel();
  emit currentRowChanged(currentRow());
}

int DbTableModel::currentRow() const {
  if (!table_ || table_->isEmpty()) return -1;
  return int(table_->position());
}

void DbTableModel::moveTo(int row) {
  // A move to the row that is already current is skipped. A selection change that echoes a cursor
  // move therefore does not move the cursor again.
  if (table_ && row >= 0 && row < rows_ && row != currentRow()) table_->moveTo(size_t(row));
}

int DbTableModel::rowCount(const QModelIndex& parent) const { return parent.isValid() ? 0 : rows_; }

int DbTableModel::columnCount(const QModelIndex& parent) const {
  return parent.isValid() ? 0 : int(titles_.size());
}

QVariant DbTableModel::data(const QModelIndex& index, int role) const {
  if ((role != Qt::DisplayRole && role != Qt::EditRole) || !table_ || !index.isValid() || index.row() >= rows_) return {};
  // value() defaults to true, so a column beyond the cached flags is treated as a memo and shows
  // nothing.
  if (isMemo_.value(index.column(), true)) return {};
  const std::string text = table_->textAt(size_t(index.row()), index.column());
  if (role == Qt::DisplayRole && isDate_.value(index.column())) {
    // A valid yyyyMMdd value shows in the locale's short format. An empty or malformed one falls
    // through to the raw text.
    const QDate date = QDate::fromString(QString::fromLatin1(text), QStringLiteral("yyyyMMdd"));
    if (date.isValid()) return QLocale().toString(date, QLocale::ShortFormat);
  }
  return rtf::decodeCp1252String(text);
}

Qt::ItemFlags DbTableModel::flags(const QModelIndex& index) const {
  Qt::ItemFlags f = QAbstractTableModel::flags(index);
  if (editable_ && table_ && index.isValid() && !isMemo_.value(index.column(), true) && !table_->readOnly())
    f |= Qt::ItemIsEditable;
  return f;
}

bool DbTableModel::setData(const QModelIndex& index, const QVariant& value, int role) {
  if (role != Qt::EditRole || !(flags(index) & Qt::ItemIsEditable) || index.row() >= rows_) return false;
  // The comparison uses the EditRole text, which for dates is the raw yyyyMMdd, so an unchanged
  // edit posts nothing.
  if (value.toString() == data(index, Qt::EditRole).toString()) return true;  // nothing changed
  const int column = index.column();
  const std::string field = table_->schema().fields.at(size_t(column)).name;
  try {
    // The cursor goes to the edited row first because edit and setText act on the current row.
    table_->moveTo(size_t(index.row()));
    table_->edit();
    table_->setText(field, rtf::encodeCp1252String(value.toString()).toStdString());
    emit aboutToPost();
    table_->post();
  } catch (const dbase::Error& e) {
    // An edit left open is cancelled, so the row keeps its stored values before the message is
    // shown.
    if (table_->editing()) table_->cancel();
    u_global::Notify(true, QString::fromLocal8Bit(e.what()), QString(), QString());
    return false;
  }
  return true;
}

QVariant DbTableModel::headerData(int section, Qt::Orientation orientation, int role) const {
  if (orientation == Qt::Horizontal && role == Qt::DisplayRole && section < titles_.size()) return titles_[section];
  return QAbstractTableModel::headerData(section, orientation, role);
}

bool DbTableModel::setHeaderData(int section, Qt::Orientation orientation, const QVariant& value, int role) {
  if (orientation != Qt::Horizontal || section < 0 || section >= titles_.size() ||
      (role != Qt::EditRole && role != Qt::DisplayRole))
    return false;
  titles_[section] = value.toString();
  emit headerDataChanged(orientation, section, section);
  return true;
}
