#include "edit_navigator.h"

#include <QAbstractItemDelegate>
#include <QStyle>
#include <QToolButton>

#include "db_grid.h"
#include "db_navigator.h"

EditNavigator::EditNavigator(std::function<dbase::Table*()> table, DBGrid* grid, QWidget* parent)
    : QWidget(parent), Moves(new DBNavigator(std::move(table), this)), grid_(grid) {
  connect(Moves, &DBNavigator::clicked, this, &EditNavigator::clicked);
  auto button = [this](QStyle::StandardPixmap icon, const QString& name, auto action) {
    auto* b = new QToolButton(this);
    b->setIcon(style()->standardIcon(icon));
    b->setObjectName(name);
    b->setAccessibleName(name);
    b->setToolTip(name);
    b->setFocusPolicy(Qt::NoFocus);  // the cell editor keeps the focus until the button decides
    connect(b, &QToolButton::clicked, this, [this, action] {
      action();
      emit clicked();
    });
    return b;
  };
  Edit = button(QStyle::SP_FileDialogDetailedView, QStringLiteral("Edit"), [this] {
    if (grid_->currentIndex().isValid()) grid_->edit(grid_->currentIndex());
  });
  Post = button(QStyle::SP_DialogApplyButton, QStringLiteral("Post"), [this] {
    if (QWidget* editor = openEditor()) {
      QMetaObject::invokeMethod(grid_, "commitData", Q_ARG(QWidget*, editor));
      // A stored row resets the grid, which has then let go of the editor.
      if (openEditor() == editor)
        QMetaObject::invokeMethod(grid_, "closeEditor", Q_ARG(QWidget*, editor),
                                  Q_ARG(QAbstractItemDelegate::EndEditHint, QAbstractItemDelegate::NoHint));
    }
  });
  Cancel = button(QStyle::SP_DialogCancelButton, QStringLiteral("Cancel"), [this] {
    if (QWidget* editor = openEditor())
      QMetaObject::invokeMethod(grid_, "closeEditor", Q_ARG(QWidget*, editor),
                                Q_ARG(QAbstractItemDelegate::EndEditHint, QAbstractItemDelegate::RevertModelCache));
  });
  Refresh = button(QStyle::SP_BrowserReload, QStringLiteral("Refresh"), [this] {
    grid_->viewport()->update();
    grid_->followCursor();
  });
}

QWidget* EditNavigator::openEditor() const {
  // The grid sets no index widgets of its own: a widget on the current cell
  // is its open editor.
  return grid_->indexWidget(grid_->currentIndex());
}

void EditNavigator::resizeEvent(QResizeEvent*) {
  const int w = width() / 8;
  Moves->setGeometry(0, 0, 4 * w, height());
  int left = 4 * w;
  for (QToolButton* b : {Edit, Post, Cancel, Refresh}) {
    b->setGeometry(left, 0, w, height());
    left += w;
  }
}
