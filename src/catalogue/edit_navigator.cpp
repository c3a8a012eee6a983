/*
 * Combines a DBNavigator for moves with Edit, Post, Cancel and Refresh buttons, plus Insert and
 * Delete depending on Extras. Each of these buttons runs its action on the table that is current
 * at the click. It turns a thrown exception into a Notify message and then emits clicked with its
 * name. Post and Cancel act first on an open cell editor and only otherwise on the table's own
 * edit.
 */
#include "edit_navigator.h"

#include <QAbstractItemDelegate>
#include <QStyle>
#include <QToolButton>

#include "db_grid.h"
#include "db_navigator.h"
#include "dbase/table.h"
#include "u_global.h"

EditNavigator::EditNavigator(std::function<dbase::Table*()> table, DBGrid* grid, Extras extras, QWidget* parent)
    : QWidget(parent), Moves(new DBNavigator(table, this)), table_(std::move(table)), grid_(grid) {
  Moves->setObjectName(QStringLiteral("Moves"));
  Moves->setAccessibleName(QStringLiteral("Moves"));
  connect(Moves, &DBNavigator::clicked, this, [this] { emit clicked(QStringLiteral("Move")); });
  auto button = [this](QStyle::StandardPixmap icon, const QString& name, std::function<void(dbase::Table*)> act) {
    auto* b = new QToolButton(this);
    b->setIcon(style()->standardIcon(icon));
    b->setObjectName(name);
    b->setAccessibleName(name);
    b->setToolTip(name);
    b->setFocusPolicy(Qt::NoFocus);  // the cell editor keeps the focus until the button decides
    connect(b, &QToolButton::clicked, this, [this, name, act] {
      dbase::Table* t = table_();
      // A closed table reaches the actions as nullptr, so they need to check only for null.
      if (t && !t->isOpen()) t = nullptr;
      try {
        act(t);
      } catch (const std::exception& e) {
        if (t && t->editing()) t->cancel();
        u_global::Notify(true, QString::fromLocal8Bit(e.what()), QString(), QString());
      }
      emit clicked(name);
    });
    buttons_.push_back(b);
    return b;
  };
  // WithInsertAndDelete adds both buttons, EditOnly adds neither, and any other value adds Delete
  // alone.
  if (extras == WithInsertAndDelete)
    Insert = button(QStyle::SP_FileDialogNewFolder, QStringLiteral("Insert"), [this](dbase::Table*) {
      if (onInsert) onInsert();
    });
  if (extras != EditOnly)
    Delete = button(QStyle::SP_DialogDiscardButton, QStringLiteral("Delete"), [this](dbase::Table* t) {
      // A pending cell edit is dropped before the row goes.
      closeEditor(false);
      if (onDelete)
        onDelete();
      else if (t && !t->isEmpty())
        t->remove();
    });
  Edit = button(QStyle::SP_FileDialogDetailedView, QStringLiteral("Edit"), [this](dbase::Table* t) {
    // Opening the grid's editor on the current cell starts the edit. Nothing happens while the
    // table is already editing or no cell is current.
    if ((!t || !t->editing()) && grid_->currentIndex().isValid()) grid_->edit(grid_->currentIndex());
  });
  Post = button(QStyle::SP_DialogApplyButton, QStringLiteral("Post"), [this](dbase::Table* t) {
    if (openEditor())
      closeEditor(true);
    else if (t && t->editing())
      t->post();
  });
  Cancel = button(QStyle::SP_DialogCancelButton, QStringLiteral("Cancel"), [this](dbase::Table* t) {
    if (openEditor())
      closeEditor(false);
    else if (t && t->editing())
      t->cancel();
  });
  Refresh = button(QStyle::SP_BrowserReload, QStringLiteral("Refresh"), [this](dbase::Table*) {
    if (onRefresh) {
      onRefresh();
    } else {
      grid_->followCursor();
      grid_->viewport()->update();
    }
  });
}

QWidget* EditNavigator::openEditor() const {
  // The grid sets no index widgets of its own: a widget on the current cell
  // is its open editor.
  const QModelIndex index = grid_->currentIndex();
  return index.isValid() ? grid_->indexWidget(index) : nullptr;
}

void EditNavigator::closeEditor(bool store) {
  QWidget* editor = openEditor();
  if (!editor) return;
  if (store) {
    // commitData passes the editor's text through the delegate to the model's setData, which posts
    // the row.
    QMetaObject::invokeMethod(grid_, "commitData", Q_ARG(QWidget*, editor));
    // A stored row resets the grid, which has then let go of the editor.
    if (openEditor() != editor) return;
  }
  // On a discard, RevertModelCache drops the editor's value; after a store, NoHint just closes the
  // editor.
  QMetaObject::invokeMethod(grid_, "closeEditor", Q_ARG(QWidget*, editor),
                            Q_ARG(QAbstractItemDelegate::EndEditHint,
                                  store ? QAbstractItemDelegate::NoHint : QAbstractItemDelegate::RevertModelCache));
}

void EditNavigator::resizeEvent(QResizeEvent*) {
  // Moves takes four slots and every other button takes one, so with six buttons each slot is a
  // tenth of the width.
  const int w = width() / int(4 + buttons_.size());
  Moves->setGeometry(0, 0, 4 * w, height());
  int left = 4 * w;
  for (QToolButton* b : buttons_) {
    b->setGeometry(left, 0, w, height());
    left += w;
  }
}
