// The level meter's arithmetic: a channel's peak (0 .. 32768) as the width
// of its bar (0 .. 180 pixels), by the attenuation in whole decibels. Some
// attenuations leave the bar as it was (the scale has no mark there), and
// peaks below 1850 count as 1800, so a quiet passage keeps the last width;
// only Pause and Stop empty the bars.
#pragma once

// The new width of a bar that is `previous` wide, for a peak `level`.
int vuBarWidth(int level, int previous);
