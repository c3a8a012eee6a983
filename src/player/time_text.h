// minutesSecondsText: a length or remaining time as the player shows it,
// "mm:ss" with two digits each at least. Minutes do not wrap at 60 (a
// 75-minute recording shows "75:12"); a negative value shows its magnitude.
#pragma once

#include <QString>
#include <cstdint>

QString minutesSecondsText(int64_t seconds);
