/*
 * Converts a channel peak into a bar width by its attenuation in whole decibels.
 */
#include "level_meter.h"

#include <cmath>

#include "rounding.h"

int vuBarWidth(int level, int previous) {
  // Example: 16384 gives -6.02 dB, so a is 6 and the width is 105. The floor 1800 gives a = 25,
  // which keeps `previous`, and it also keeps log10 away from zero.
  if (level < 1850) level = 1800;
  const int a = -RoundHalfEven(20.0 * std::log10(level / 32768.0));
  if (a <= 1) return 180;
  switch (a) {
    case 2: return 164;
    case 3: return 150;
    case 4: return 135;
    case 5: return 120;
    case 6: return 105;
    case 7: return 90;
    case 8: return 75;
    case 9: return 60;
    case 10: return 45;
    case 13: case 14: case 15: case 16: return 30;
    case 18: case 19: case 20: case 21: case 22: return 15;
    default: return a > 25 ? 0 : previous;  // 11, 12, 17, 23 to 25: no mark
  }
}
