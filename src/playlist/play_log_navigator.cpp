/*
 * Puts a DBNavigator for the four moves beside five tool buttons of its own and reports every
 * press as clicked(Button). The DBNavigator fetches the grid's table through a callback on each
 * use, and act() does the same per press, so both follow whatever table the grid's model holds.
 * button() maps the enum back to a widget, which relies on the edit buttons being appended in enum
 * order.
 */
#include "play_log_navigator.h"

#include <QAbstractItemDelegate>
#include <QStyle>
#include <QToolButton>

#include "db_grid.h"
#include "db_navigator.h"
#include "dbase/table.h"

PlayLogNavigator::PlayLogNavigator(DBGrid* grid, QWidget* parent) : QWidget(parent), grid_(grid) {
  moves_ = new DBNavigator([grid] { return grid->tableModel()->table(); }, this);
  const std::pair<Button, QToolButton*> moves[] = {
      {First, moves_->First}, {Prior, moves_->Prior}, {Next, moves_->Next}, {Last, moves_->Last}};
  for (auto [b, tool] : moves)
    connect(tool, &QToolButton::clicked, this, [this, b = b] { emit clicked(b); });
  const struct {
    Button button;
    QStyle::StandardPixmap icon;
    const char* name;
  } edits[] = {{Delete, QStyle::SP_DialogDiscardButton, "Delete"},
               {Edit, QStyle::SP_FileDialogDetailedView, "Edit"},
               {Post, QStyle::SP_DialogApplyButton, "Post"},
               {Cancel, QStyle::SP_DialogCancelButton, "Cancel"},
               {Refresh, QStyle::SP_BrowserReload, "Refresh"}};
  for (const auto& e : edits) {
    auto* b = new QToolButton(this);
    const QString name = QString::fromLatin1(e.name);
    b->setIcon(style()->standardIcon(e.icon));
    b->setObjectName(name);
    b->setAccessibleName(name);
    b->setToolTip(name);
    b->setFocusPolicy(Qt::NoFocus);
    connect(b, &QToolButton::clicked, this, [this, which = e.button] {
      act(which);
      emit clicked(which);
    });
    edits_.append(b);
  }
}

QToolButton* PlayLogNavigator::button(Button b) const {
  switch (b) {
    case First: return moves_->First;
    case Prior: return moves_->Prior;
    case Next: return moves_->Next;
    case Last: return moves_->Last;
    // edits_ holds Delete through Refresh in enum order. For example, Post (6) minus Delete (4)
    // gives index 2.
    default: return edits_.at(int(b) - int(Delete));
  }
}

void PlayLogNavigator::act(Button b) {
  dbase::Table* table = grid_->tableModel()->table();
  switch (b) {
    case Delete:
      // An open editor is closed without storing before the row is removed.
      closeEditor(false);
      if (table && table->isOpen() && !table->isEmpty()) table->remove();
      break;
    case Edit:
      if (grid_->currentIndex().isValid()) grid_->edit(grid_->currentIndex());
      break;
    case Post: closeEditor(true); break;
    case Cancel: closeEditor(false); break;
    case Refresh:
      grid_->followCursor();
      grid_->viewport()->update();
      break;
    default: break;
  }
}

void PlayLogNavigator::closeEditor(bool store) {
  const QModelIndex index = grid_->currentIndex();
  QWidget* editor = index.isValid() ? grid_->indexWidget(index) : nullptr;
  if (!editor) return;
  // Storing posts the row; the model then resets, which already closes the
  // editor. Closing what is left is harmless.
  if (store) grid_->itemDelegate()->setModelData(editor, grid_->model(), index);
  if (index.isValid()) grid_->closePersistentEditor(index);
}

void PlayLogNavigator::resizeEvent(QResizeEvent*) {
  const int count = 4 + int(edits_.size());
  // The width is split into nine equal parts. At 455 pixels, w is 50: the moves take 0 to 199, the
  // edits start at 200, 250, ... 400, and the 5 pixels left over stay empty.
  const int w = width() / count;
  moves_->setGeometry(0, 0, 4 * w, height());
  int left = 4 * w;
  for (QToolButton* b : edits_) {
    b->setGeometry(left, 0, w, height());
    left += w;
  }
}
