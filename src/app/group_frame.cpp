/*
 * GroupFrame keeps one child client widget fitted inside the box below its title, and refits it on
 * every resize. pictureButton builds a tool button with the parent style's icon and the hint as
 * tool tip, and names it through nameControl.
 */
#include "group_frame.h"

#include <QToolButton>

GroupFrame::GroupFrame(const QString& title, QWidget* parent) : QGroupBox(title, parent), client_(new QWidget(this)) {
  client_->setObjectName(QStringLiteral("client"));
}

void GroupFrame::resizeEvent(QResizeEvent* event) {
  QGroupBox::resizeEvent(event);
  // With no title, only the 2 px frame line is skipped. Otherwise the client starts one pixel
  // under the caption's font height: with a height of 15 on a 200×100 box, top is 16 and the
  // client is 196×82.
  const int top = title().isEmpty() ? 2 : fontMetrics().height() + 1;
  // Inside the frame line on every side, so that no control covers it.
  client_->setGeometry(2, top, qMax(0, width() - 4), qMax(0, height() - top - 2));
}

QToolButton* pictureButton(const QString& objectName, QStyle::StandardPixmap icon, const QString& hint,
                           QWidget* parent) {
  auto* b = new QToolButton(parent);
  nameControl(b, objectName, hint);
  // The icon comes from the parent's style, so the parent must not be null.
  b->setIcon(parent->style()->standardIcon(icon));
  b->setToolTip(hint);
  b->setFocusPolicy(Qt::NoFocus);
  return b;
}

void nameControl(QWidget* control, const QString& objectName, const QString& accessibleName) {
  control->setObjectName(objectName);
  control->setAccessibleName(accessibleName);
}
