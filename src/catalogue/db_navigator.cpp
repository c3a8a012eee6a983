/*
 * Builds four tool buttons, each bound to one Table move member, and lays them out in equal
 * quarters of the widget.
 */
#include "db_navigator.h"

#include <QStyle>
#include <QToolButton>

#include "dbase/table.h"

DBNavigator::DBNavigator(std::function<dbase::Table*()> table, QWidget* parent)
    : QWidget(parent), table_(std::move(table)) {
  auto button = [this](QStyle::StandardPixmap icon, const QString& name, void (dbase::Table::*move)()) {
    auto* b = new QToolButton(this);
    b->setIcon(style()->standardIcon(icon));
    b->setObjectName(name);
    b->setAccessibleName(name);
    b->setToolTip(name);
    b->setFocusPolicy(Qt::NoFocus);
    connect(b, &QToolButton::clicked, this, [this, move] {
      // The table is fetched at each click, so a closed, reopened or absent table is handled. An
      // empty table skips the move, but clicked is emitted either way.
      if (dbase::Table* t = table_(); t && t->isOpen() && !t->isEmpty()) (t->*move)();
      emit clicked();
    });
    return b;
  };
  First = button(QStyle::SP_MediaSkipBackward, QStringLiteral("First"), &dbase::Table::first);
  Prior = button(QStyle::SP_MediaSeekBackward, QStringLiteral("Prior"), &dbase::Table::prior);
  Next = button(QStyle::SP_MediaSeekForward, QStringLiteral("Next"), &dbase::Table::next);
  Last = button(QStyle::SP_MediaSkipForward, QStringLiteral("Last"), &dbase::Table::last);
}

void DBNavigator::resizeEvent(QResizeEvent*) {
  // Integer division leaves up to three pixels unused at the right edge.
  const int w = width() / 4;
  int left = 0;
  for (QToolButton* b : {First, Prior, Next, Last}) {
    b->setGeometry(left, 0, w, height());
    left += w;
  }
}
