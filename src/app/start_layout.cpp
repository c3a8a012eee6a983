/*
 * Places the start window and stacks each widget below the previous one. On a 1920 x 1080 screen
 * with an 800 x 445 window, x is 560 and y is 317.5, which rounds to 318. The Start button's x of
 * 362.5 rounds to 362, which puts the font-test button at 457.
 */
#include "start_layout.h"

#include "rounding.h"

StartLayout ComputeStartLayout(QSize screen, QSize current, QSize warten, QSize fonttest) {
  StartLayout l;
  const int w = kStartWindowSize.width();
  l.window = QRect(RoundHalfEven((screen.width() - current.width()) * 0.5),
                   RoundHalfEven((screen.height() - current.height()) * 0.5), w, kStartWindowSize.height());
  l.titel = QRect(0, 8, w, 90);
  l.copyRight = QRect(0, l.titel.y() + l.titel.height(), w, 25);
  l.version = QRect(0, l.copyRight.y() + l.copyRight.height(), w, 25);
  const int logo = 220;
  l.logo = QRect(RoundHalfEven((w - logo) * 0.5), l.version.y() + l.version.height() + 10, logo, logo);
  l.warten = QRect(RoundHalfEven((w - warten.width()) * 0.5),
                   RoundHalfEven((l.logo.y() + l.logo.height()) * 0.5), warten.width(), warten.height());
  l.start = QRect(RoundHalfEven((w - 75) * 0.5), l.logo.y() + l.logo.height() + 10, 75, 25);
  l.fonttest = QRect(l.start.x() + l.start.width() + 20, l.start.y(), fonttest.width(), fonttest.height());
  return l;
}
