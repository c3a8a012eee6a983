/*
 * Renders the SVG logo from the program's resources into transparent square pixmaps. ProgramLogo
 * matches the screen's pixel density, and ProgramIcon collects fixed sizes into one icon.
 */
#include "program_logo.h"

#include <QGuiApplication>
#include <QPainter>
#include <QSvgRenderer>

namespace {

const char* const kLogo = ":/promenix-logo.svg";

QPixmap render(int side, qreal ratio) {
  QSvgRenderer svg{QString::fromLatin1(kLogo)};
  if (!svg.isValid()) return QPixmap();
  // The pixmap has side × ratio device pixels and is then tagged with the ratio, so side 32 at
  // ratio 2 gives 64×64 pixels that paint as 32.
  QPixmap pixmap(qRound(side * ratio), qRound(side * ratio));
  pixmap.fill(Qt::transparent);
  QPainter painter(&pixmap);
  painter.setRenderHint(QPainter::Antialiasing);
  svg.render(&painter);
  painter.end();
  pixmap.setDevicePixelRatio(ratio);
  return pixmap;
}

}  // namespace

QPixmap ProgramLogo(int side) {
  const qreal ratio = qGuiApp ? qGuiApp->devicePixelRatio() : 1.0;
  return render(side, ratio);
}

QIcon ProgramIcon() {
  QIcon icon;
  for (int side : {16, 24, 32, 48, 64, 128, 256}) icon.addPixmap(render(side, 1.0));
  return icon;
}
