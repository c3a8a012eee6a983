/*
 * Builds the "Remote" group and its panel inside the given window, both parented to it, and
 * colours the panel from u_global::ComPortOK each time AnzeigeCom runs. The constructor runs it
 * once, so a later change of ComPortOK shows only when AnzeigeCom is called again.
 */
#include "remote_indicator.h"

#include "group_frame.h"
#include "u_global.h"

RemoteIndicator::RemoteIndicator(QWidget* window) : QObject(window) {
  GrB_Remote = new GroupFrame(QStringLiteral("Remote"), window);
  nameControl(GrB_Remote, QStringLiteral("GrB_Remote"), QStringLiteral("Remote"));
  Pan_Remote = new QWidget(GrB_Remote->client());
  nameControl(Pan_Remote, QStringLiteral("Pan_Remote"), QStringLiteral("Remote"));
  Pan_Remote->setAutoFillBackground(true);
  AnzeigeCom();
}

void RemoteIndicator::AnzeigeCom() {
  QPalette p = Pan_Remote->palette();
  p.setColor(QPalette::Window, u_global::ComPortOK ? QColor(0x00, 0xFF, 0x00) : QColor(0xFF, 0x00, 0x00));
  Pan_Remote->setPalette(p);
  // The description carries the same state as the colour, in words.
  Pan_Remote->setAccessibleDescription(u_global::ComPortOK ? QStringLiteral("on") : QStringLiteral("off"));
}
