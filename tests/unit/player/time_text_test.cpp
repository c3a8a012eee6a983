// minutesSecondsText: the "mm:ss" of the panes, the player and the tools.
#include <gtest/gtest.h>

#include <cstdint>
#include <limits>

#include "player/time_text.h"

TEST(TimeText, MinutesAndSecondsByTable) {
  const std::vector<std::pair<int64_t, const char*>> cases = {
      {0, "00:00"},      {7, "00:07"},      {59, "00:59"},    {60, "01:00"},
      {187, "03:07"},    {250, "04:10"},    {3599, "59:59"},  {3600, "60:00"},
      {4512, "75:12"},   {6000, "100:00"},  {-187, "03:07"},  {-4512, "75:12"},
      {std::numeric_limits<int64_t>::min(), "153722867280912930:08"},
  };
  // Negative seconds print as their magnitude, even for the most negative int64 whose magnitude
  // does not fit in int64_t, and minutes are never wrapped at 60.
  for (const auto& [seconds, text] : cases) EXPECT_EQ(minutesSecondsText(seconds), QString::fromLatin1(text)) << seconds;
}
