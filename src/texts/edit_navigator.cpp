/*
 * Builds the editing navigator from a DBNavigator for the moves plus six tool buttons. The table
 * is fetched through table_ on every click, so it may be replaced or absent between clicks. A
 * button's action runs only while the table is open. If the action throws, any edit in progress is
 * cancelled and the message is shown through Notify. onClicked then runs with the button's name,
 * whether or not the action threw. resizeEvent lays the seven controls out in one row.
 */
#include "edit_navigator.h"

#include <QStyle>
#include <QToolButton>

#include "db_navigator.h"
#include "dbase/table.h"
#include "u_global.h"

EditNavigator::EditNavigator(std::function<dbase::Table*()> table, QWidget* parent)
    : QWidget(parent), table_(std::move(table)) {
  Moves = new DBNavigator(table_, this);
  Moves->setObjectName(QStringLiteral("Moves"));
  Moves->setAccessibleName(QStringLiteral("Moves"));
  // A move on the DBNavigator is reported to onClicked as "Move".
  connect(Moves, &DBNavigator::clicked, this, [this] {
    if (onClicked) onClicked(QStringLiteral("Move"));
  });
  auto button = [this](QStyle::StandardPixmap icon, const QString& name, std::function<void(dbase::Table&)> act) {
    auto* b = new QToolButton(this);
    b->setIcon(style()->standardIcon(icon));
    b->setObjectName(name);
    b->setAccessibleName(name);
    b->setToolTip(name);
    b->setFocusPolicy(Qt::NoFocus);
    connect(b, &QToolButton::clicked, this, [this, name, act] {
      dbase::Table* t = table_();
      // With no table, or a closed one, the click returns before onClicked runs.
      if (!t || !t->isOpen()) return;
      try {
        act(*t);
      } catch (const std::exception& e) {
        // Cancelling keeps a failed post or edit from leaving the table in edit state.
        if (t->editing()) t->cancel();
        u_global::Notify(true, QString::fromLocal8Bit(e.what()), QString(), QString());
      }
      if (onClicked) onClicked(name);
    });
    return b;
  };
  Insert = button(QStyle::SP_FileDialogNewFolder, QStringLiteral("Insert"), [this](dbase::Table&) {
    if (onInsert) onInsert();
  });
  Delete = button(QStyle::SP_DialogDiscardButton, QStringLiteral("Delete"), [this](dbase::Table&) {
    if (onDelete) onDelete();
  });
  Edit = button(QStyle::SP_FileDialogDetailedView, QStringLiteral("Edit"), [](dbase::Table& t) {
    if (!t.isEmpty() && !t.editing()) t.edit();
  });
  Post = button(QStyle::SP_DialogApplyButton, QStringLiteral("Post"), [](dbase::Table& t) {
    if (t.editing()) t.post();
  });
  Cancel = button(QStyle::SP_DialogCancelButton, QStringLiteral("Cancel"), [](dbase::Table& t) {
    if (t.editing()) t.cancel();
  });
  Refresh = button(QStyle::SP_BrowserReload, QStringLiteral("Refresh"), [this](dbase::Table&) {
    if (onRefresh) onRefresh();
  });
}

void EditNavigator::resizeEvent(QResizeEvent*) {
  // The width is split into tenths: the moves take four and each button takes one. At 205 px, w is
  // 20, Moves spans 0..80, the buttons start at 80, 100, ... 180, and the last 5 px stay empty.
  const int w = width() / 10;
  Moves->setGeometry(0, 0, 4 * w, height());
  int left = 4 * w;
  for (QToolButton* b : {Insert, Delete, Edit, Post, Cancel, Refresh}) {
    b->setGeometry(left, 0, w, height());
    left += w;
  }
}
