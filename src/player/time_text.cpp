#include "player/time_text.h"

QString minutesSecondsText(int64_t seconds) {
  // The magnitude as unsigned, so that even INT64_MIN has one.
  const uint64_t magnitude = seconds < 0 ? 0 - uint64_t(seconds) : uint64_t(seconds);
  return QStringLiteral("%1:%2")
      .arg(magnitude / 60, 2, 10, QLatin1Char('0'))
      .arg(magnitude % 60, 2, 10, QLatin1Char('0'));
}
