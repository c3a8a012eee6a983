#include "time_text.h"

QString minutesSecondsText(int64_t seconds) {
  const int64_t s = seconds < 0 ? -seconds : seconds;
  return QStringLiteral("%1:%2").arg(s / 60, 2, 10, QLatin1Char('0')).arg(s % 60, 2, 10, QLatin1Char('0'));
}
