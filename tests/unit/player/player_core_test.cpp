// The player's states, speed arithmetic, count-down and play log, driven
// through fakes of the audio layer, the clock and the log.
#include <gtest/gtest.h>

#include "level_meter.h"
#include "player_core.h"
#include "player_fakes.h"

namespace {

// The core is declared after the fakes it refers to, so they exist when it is built; each report
// is stored as "tag code".
struct PlayerTest : ::testing::Test {
  FakeAudio audio;
  FakeClock clock;
  MemoryLog log;
  std::vector<std::string> reports;
  PlayerCore core{audio, clock, log, [this](int code, const char* tag) {
                    reports.push_back(std::string(tag) + " " + std::to_string(code));
                  }};
  SongToPlay song{"music/song.mp3", "song", "Band", "B-1"};
  // dayOffset moves the clock to a later day, for plays that cross midnight.
  void at(int h, int m, int s, int dayOffset = 0) { clock.time = QDateTime(QDate(2026, 12, 12).addDays(dayOffset), QTime(h, m, s)); }
};

TEST_F(PlayerTest, PlayPauseResumeStopWithItsLogRow) {
  core.prepare(200);
  at(20, 15, 0);
  // Starting writes the log row at once, numbered 1, with the start time as HH:MM:SS.
  EXPECT_EQ(core.play(song), PlayerCore::PlayResult::Started);
  EXPECT_TRUE(core.playing());
  ASSERT_EQ(log.rows.size(), 1u);
  EXPECT_EQ(log.rows[1].start.recordName, "song");
  EXPECT_EQ(log.rows[1].start.beginn, "20:15:00");
  EXPECT_EQ(log.rows[1].start.date, QDate(2026, 12, 12));
  EXPECT_EQ(core.play(song), PlayerCore::PlayResult::Ignored);  // no loop: nothing
  EXPECT_EQ(log.rows.size(), 1u);

  // pause toggles: the first call pauses and the second resumes, both returning true.
  EXPECT_TRUE(core.pause());
  EXPECT_TRUE(core.paused());
  EXPECT_TRUE(core.pause());
  EXPECT_FALSE(core.paused());
  at(20, 18, 25);
  EXPECT_TRUE(core.stop());
  EXPECT_FALSE(core.playing());
  EXPECT_EQ(log.rows[1].ende, "20:18:25");
  // 20:18:25 − 20:15:00 = 00:03:25.
  EXPECT_EQ(log.rows[1].dauer, "00:03:25");
  EXPECT_EQ(audio.live, 0u);  // the stream is released
  EXPECT_TRUE(reports.empty());
}

TEST_F(PlayerTest, StopWhileStoppedTouchesNeitherAudioNorLog) {
  // Loop is on, yet a stop while stopped still turns it off and returns false.
  core.toggleLoop();
  EXPECT_FALSE(core.stop());
  EXPECT_TRUE(audio.calls.empty());
  EXPECT_TRUE(log.rows.empty());
  EXPECT_FALSE(core.loopOn());
  EXPECT_FALSE(core.pause());  // pause does nothing unless playing
}

TEST_F(PlayerTest, DurationAcrossMidnightIsTheTrueDuration) {
  at(23, 58, 10);
  core.play(song);
  at(0, 2, 40, 1);
  core.stop();
  EXPECT_EQ(log.rows[1].ende, "00:02:40");
  // 23:58:10 to 00:02:40 on the next day is 1:50 + 2:40 = 00:04:30.
  EXPECT_EQ(log.rows[1].dauer, "00:04:30");
}

TEST_F(PlayerTest, ASongThatCannotBeOpenedOrStartedLeavesNoRowAndStopped) {
  audio.openFails = true;
  EXPECT_EQ(core.play(song), PlayerCore::PlayResult::Failed);
  audio.openFails = false;
  audio.playFails = true;
  EXPECT_EQ(core.play(song), PlayerCore::PlayResult::Failed);
  // A failed open leaves handle 0, so the info check reports code 5; a refused play reports code
  // 9.
  EXPECT_EQ(reports, (std::vector<std::string>{"BASS_ChannelGetInfo-869 5", "BASS_ChannelPlay-874 9"}));
  EXPECT_FALSE(core.playing());
  EXPECT_TRUE(log.rows.empty());
  EXPECT_EQ(audio.live, 0u);
}

TEST_F(PlayerTest, LoopRestartsWithANewRowAndStopCompletesOnlyTheLast) {
  core.toggleLoop();
  core.play(song);
  // With loop on a second play restarts and adds row 2, and stop completes only that row.
  EXPECT_EQ(core.play(song), PlayerCore::PlayResult::Started);
  EXPECT_EQ(log.rows.size(), 2u);
  core.stop();
  EXPECT_TRUE(log.rows[1].ende.isEmpty());
  EXPECT_FALSE(log.rows[2].ende.isEmpty());
  EXPECT_FALSE(core.loopOn());
}

TEST_F(PlayerTest, SpeedStepsAddUpExactlyAndStayWithinTheLayersRange) {
  core.prepare(210);
  core.play(song);
  const char* shown[] = {"102%", "103%", "104%"};
  for (const char* text : shown) {
    // Each step of 15 adds 1.5 to the tempo sent to the layer after the 0.0 sent at play; 1.5, 3.0
    // and 4.5 show as 102%, 103% and 104%.
    core.stepSpeed(15);
    core.applySpeed();
    EXPECT_EQ(core.speedText(), text);
  }
  EXPECT_EQ(audio.tempos, (std::vector<float>{0.0f, 1.5f, 3.0f, 4.5f}));
  EXPECT_EQ(core.lengthShown(), std::optional<int64_t>(201));  // 210 / 1.045
  core.resetSpeed();
  // A step and its opposite return exactly to 100%.
  EXPECT_TRUE(core.stepSpeed(50));
  EXPECT_TRUE(core.stepSpeed(-50));
  EXPECT_EQ(core.speedText(), "100%");
  EXPECT_EQ(core.lengthShown(), std::optional<int64_t>(210));
  int steps = 0;
  while (core.stepSpeed(-50)) ++steps;
  // Steps of 50 change the speed by 5 percent, so 90 / 5 = 18 steps reach 10% and the next is
  // refused.
  EXPECT_EQ(steps, 18);  // 10 %: the slowest the layer plays
  EXPECT_EQ(core.speedText(), "10%");
  core.resetSpeed();
  while (core.stepSpeed(50)) {}
  EXPECT_EQ(core.speedText(), "500%");
}

TEST_F(PlayerTest, ASpeedChosenDuringAPauseIsAppliedAtResume) {
  core.play(song);
  core.pause();
  // A speed chosen while paused is not sent; the tempo stays 0.0 until resume sends 5.0.
  core.stepSpeed(50);
  core.applySpeed();
  EXPECT_EQ(audio.tempos.back(), 0.0f);
  core.pause();
  EXPECT_EQ(audio.tempos.back(), 5.0f);
}

TEST_F(PlayerTest, CountDownIsTheRealTimeLeftAtTheCurrentTempo) {
  core.prepare(200);
  // Before playing, the count-down is the prepared length.
  EXPECT_EQ(core.remainingSeconds(), 200);
  core.stepSpeed(50);
  core.play(song);           // at 105 %
  audio.position = 95.0;     // 105 source seconds left
  // 200 − 95 = 105 source seconds at 105% is 100 real seconds.
  EXPECT_EQ(core.remainingSeconds(), 100);
  audio.position = 199.6;    // rounded 0 source seconds left: the end
  // 0.4 seconds left rounds to none and ends the song; 1 second left does not.
  EXPECT_TRUE(core.tick().ended);
  audio.position = 199.0;
  EXPECT_FALSE(core.tick().ended);
}

TEST_F(PlayerTest, VolumeReachesTheOutputOnlyWhilePlaying) {
  // Volume 0..100 maps to 0..1 and is sent only while a stream plays; the stored 15 is sent when
  // play starts.
  core.setVolume(15);
  EXPECT_TRUE(audio.volumes.empty());
  core.play(song);
  EXPECT_EQ(audio.volumes, std::vector<float>{0.15f});
  core.setVolume(100);
  EXPECT_EQ(audio.volumes.back(), 1.0f);
}

TEST(LevelMeter, BarWidthsByAttenuation) {
  // Levels from 29204 up give the full 180; level 0 returns the previous width, 99, unchanged.
  const struct { int level, previous, width; } cases[] = {
      {32768, 7, 180}, {29204, 7, 180}, {26029, 7, 164}, {10000, 7, 45}, {9000, 7, 7},  {8000, 7, 7},
      {6000, 7, 30},   {5000, 7, 30},   {3000, 7, 15},   {2000, 7, 7},   {1849, 7, 7},  {0, 99, 99}};
  for (auto [level, previous, width] : cases) EXPECT_EQ(vuBarWidth(level, previous), width) << level;
}

}  // namespace
