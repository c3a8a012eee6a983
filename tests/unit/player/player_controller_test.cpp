// The player group's handlers over fakes: what the displays and the level
// meter show.
#include <QCheckBox>
#include <QLabel>
#include <QSlider>
#include <QWidget>
#include <gtest/gtest.h>

#include "player_controller.h"
#include "player_fakes.h"
#include "player_panel.h"
#include "u_global.h"

namespace {

// The panel belongs to the window through Qt parenting; audio and log stay as raw pointers for
// inspection while the controller owns them, so the test must not delete them, and they are
// declared first so they exist when the controller is built.
struct ControllerTest : ::testing::Test {
  QWidget window;
  PlayerPanel* panel = new PlayerPanel(&window);
  FakeAudio* audio = new FakeAudio;
  MemoryLog* log = new MemoryLog;
  PlayerController controller{*panel, std::unique_ptr<PlayLog>(log), std::unique_ptr<AudioPort>(audio),
                              std::make_unique<FakeClock>()};
  ControllerTest() {
    panel->VU_Balken_Init();
    // Every request for the current song returns this one song.
    controller.currentSong = [] { return SongToPlay{"song.mp3", "song", "", ""}; };
  }
};

TEST_F(ControllerTest, TheLevelMeterFollowsBothChannels) {
  controller.prepareSong(120);
  controller.BitBtn_PlayClick();
  // The low 16 bits carry the left level and the high 16 bits the right: 26029 and 10000 give bars
  // 164 and 45, the widths vuBarWidth gives in the level meter test.
  audio->peak = 26029u | (10000u << 16);
  controller.Tim_ZeitanzeigeTimer();
  EXPECT_EQ(panel->Balken_Links->width(), 164);
  EXPECT_EQ(panel->Balken_Rechts->width(), 45);
  // Pausing empties both bars.
  controller.BitBtn_PauseClick();
  EXPECT_EQ(panel->Balken_Links->width(), 0);
  EXPECT_EQ(panel->Balken_Rechts->width(), 0);
}

TEST_F(ControllerTest, DisplaysFollowSpeedAndTheCountDownEndsTheSong) {
  controller.prepareSong(200);
  EXPECT_EQ(panel->Lbl_Laenge->text(), "03:20");
  // One step up shows 105%, and the length becomes 200 / 1.05 ≈ 190 seconds, 03:10.
  controller.Btn_SpeedUp2Click();
  EXPECT_EQ(panel->Lbl_Speed->text(), "105%");
  EXPECT_EQ(panel->Lbl_Laenge->text(), "03:10");
  controller.BitBtn_PlayClick();
  // 105 source seconds remain, 105 / 1.05 = 100 real seconds, shown as 01:40.
  audio->position = 95;
  controller.Tim_ZeitanzeigeTimer();
  EXPECT_EQ(panel->Lbl_RestzeitAnzeige->text(), "01:40");
  // 0.2 source seconds rounds to none left, so this tick ends the song, completes log row 1 and
  // sets the speed back to 100%.
  audio->position = 199.8;
  controller.Tim_ZeitanzeigeTimer();
  EXPECT_FALSE(controller.core().playing());
  ASSERT_EQ(log->rows.size(), 1u);
  EXPECT_FALSE(log->rows[1].dauer.isEmpty());
  EXPECT_EQ(panel->Lbl_Speed->text(), "100%");
  controller.prepareSong(std::nullopt);
  EXPECT_EQ(panel->Lbl_Laenge->text(), "");
}

TEST_F(ControllerTest, PitchFollowsTheSliderOnlyWithoutAutopitch) {
  controller.BitBtn_PlayClick();
  panel->Chk_AutoPitch->setChecked(false);
  // The slider's end values 0 and 12 give pitch -6 and 6, each sent to the audio layer.
  panel->PitchRegler->setValue(0);
  EXPECT_EQ(panel->Lbl_Pitch->text(), "-6");
  panel->PitchRegler->setValue(12);
  EXPECT_EQ(panel->Lbl_Pitch->text(), "6");
  EXPECT_EQ(audio->pitches.back(), 6.0f);
  // Turning autopitch on sends pitch 0 and disables the slider.
  panel->Chk_AutoPitch->setChecked(true);
  EXPECT_EQ(panel->Lbl_Pitch->text(), "0");
  EXPECT_EQ(audio->pitches.back(), 0.0f);
  EXPECT_FALSE(panel->PitchRegler->isEnabled());
}

}  // namespace
