// The tempo stream, mixer and master volume, measured on the samples the
// output would receive (offline engine: the device callback's own path,
// driven block by block, so every figure is exact and load-independent).
#include <gtest/gtest.h>

#include <cmath>

#include "audio/bass_api.h"
#include "audio/engine.h"
#include "audio/tone.h"
#include "audio_fixtures.h"

using namespace audio_test;

namespace {

// Builds the MP3 fixtures once for the suite in a shared TempDir, and gives each test a freshly
// initialised offline engine at full logarithmic volume; tests create streams with Start and judge
// them only on the samples Render returns.
class StreamTest : public ::testing::Test {
 protected:
  // Runs once before all tests; a failed ASSERT here only returns from this function.
  static void SetUpTestSuite() {
    dir_ = new TempDir;
    ASSERT_TRUE(MakeMp3(dir_->File("a440.mp3"), "synth 6 sine 440 gain -6"));
    ASSERT_TRUE(MakeMp3(dir_->File("full.mp3"), "synth 2 sine 1000 gain -0.5"));
    ASSERT_TRUE(MakeMp3(dir_->File("silence.mp3"), "trim 0 2"));
    ASSERT_TRUE(MakeMp3(dir_->File("a440-48k.mp3"), "synth 4 sine 440 gain -6", 48000));
    ASSERT_TRUE(MakeMp3(dir_->File("a440-22k-mono.mp3"), "synth 4 sine 440 gain -6", 22050, 1));
    ASSERT_TRUE(MakeMp3(dir_->File("e660.mp3"), "synth 4 sine 660 gain -6"));
    // sox pads 0.5 s before and 1.5 s after the 20 ms burst, so it sounds from 0.50 s to 0.52 s of
    // a 2.02 s file.
    ASSERT_TRUE(MakeMp3(dir_->File("burst.mp3"), "synth 0.02 sine 1000 gain -1 pad 0.5 1.5"));
    ASSERT_TRUE(MakeMp3(dir_->File("a220.mp3"), "synth 1.5 sine 220 gain -6"));
  }
  static void TearDownTestSuite() { delete dir_; }

  void SetUp() override {
    ASSERT_EQ(audio::Engine::Get().InitOffline(), audio::kOk);
    // Selects the logarithmic volume curve that the 0.5 → -25 dB checks rely on.
    BASS_SetConfig(BASS_CONFIG_CURVE_VOL, 1);
    BASS_SetVolume(1.0f);
    // The rendered frames are discarded; they only give the master gain time to reach unity before
    // the test measures.
    RenderFrames(4096);  // let the gain glide settle
  }
  // Pairs with InitOffline in SetUp, so each test initialises the engine afresh.
  void TearDown() override { BASS_Free(); }

  // A tempo stream for a fixture, started.
  static HSTREAM Start(const char* name, float tempo = 0, float pitch = 0) {
    // The source is a decoding stream handed to the tempo stream with BASS_FX_FREESOURCE, so
    // freeing the tempo handle also frees the source.
    HSTREAM source = BASS_StreamCreateFile(0, dir_->File(name).c_str(), 0, 0, BASS_STREAM_DECODE);
    HSTREAM stream = BASS_FX_TempoCreate(source, BASS_FX_FREESOURCE);
    // EXPECT, not ASSERT, since ASSERT cannot return a value; on failure the handle is 0 and the
    // calls below fail on it.
    EXPECT_NE(stream, 0u) << name << " error " << BASS_ErrorGetCode();
    BASS_ChannelSetAttribute(stream, BASS_ATTRIB_TEMPO, tempo);
    BASS_ChannelSetAttribute(stream, BASS_ATTRIB_TEMPO_PITCH, pitch);
    EXPECT_TRUE(BASS_ChannelPlay(stream, 1));
    return stream;
  }

  // Converted through the stream's own format; PositionAdvancesInSourceTime shows this is source
  // time, not output time.
  static double PositionSeconds(HSTREAM h) {
    return BASS_ChannelBytes2Seconds(h, BASS_ChannelGetPosition(h, BASS_POS_BYTE));
  }

  static TempDir* dir_;
};
TempDir* StreamTest::dir_ = nullptr;

TEST_F(StreamTest, TempoChangesTheAudibleLengthExactly) {
  for (float tempo : {0.0f, 5.0f, -5.0f}) {
    HSTREAM h = Start("a440.mp3", tempo);
    Samples out = Render(7.5);
    auto [first, last] = AudibleSpan(out);
    // At +5 %, 6 / 1.05 ≈ 5.714 s; at -5 %, 6 / 0.95 ≈ 6.316 s, still inside the 7.5 s rendered.
    double expected = 6.0 / (1.0 + tempo / 100.0);
    EXPECT_NEAR((last - first) / 44100.0, expected, expected * 0.002) << "tempo " << tempo;
    EXPECT_EQ(BASS_ChannelIsActive(h), BASS_ACTIVE_STOPPED) << "ended";
    // In source seconds the end is 6 s whatever the tempo.
    EXPECT_NEAR(PositionSeconds(h), 6.0, 0.001) << "position at the end is the length";
    BASS_StreamFree(h);
  }
}

TEST_F(StreamTest, PitchShiftsBySemitonesAtUnchangedSpeed) {
  // n semitones multiply the frequency by 2^(n/12): 440 × 2^(6/12) ≈ 622.25 and 440 × 2^(-6/12) ≈
  // 311.13; tempo leaves it unchanged.
  struct Case { float pitch, tempo; double hz; } cases[] = {
      {6, 0, 622.25}, {-6, 0, 311.13}, {6, 5, 622.25}, {0, -5, 440.0}};
  for (const Case& c : cases) {
    HSTREAM h = Start("a440.mp3", c.tempo, c.pitch);
    Samples out = Render(3.0);
    // Frames 22050 to 110250 are 0.5 s to 2.5 s, past the start and inside the song even at +5 %.
    EXPECT_NEAR(Frequency(out, 22050, 110250), c.hz, c.hz * 0.005) << "pitch " << c.pitch;
    BASS_StreamFree(h);
  }
}

TEST_F(StreamTest, OtherSampleRatesAndMonoKeepSpeedAndPitch) {
  for (const char* name : {"a440-48k.mp3", "a440-22k-mono.mp3"}) {
    HSTREAM h = Start(name);
    BASS_CHANNELINFO info;
    ASSERT_TRUE(BASS_ChannelGetInfo(h, &info));
    // The byte length converts to 4 s at the source's own rate, so conversions use the source
    // format, not the output's.
    EXPECT_NEAR(BASS_ChannelBytes2Seconds(h, BASS_ChannelGetLength(h, BASS_POS_BYTE)), 4.0, 0.001);
    Samples out = Render(5.0);
    auto [first, last] = AudibleSpan(out);
    // The output runs at 44100 Hz whatever the file rate, so both files must still sound for 4 s.
    EXPECT_NEAR((last - first) / 44100.0, 4.0, 0.008) << name;
    // 0.5 s to 3 s of output; 2.2 Hz is 0.5 % of 440.
    EXPECT_NEAR(Frequency(out, 22050, 132300), 440.0, 2.2) << name;
    if (info.chans == 1)  // mono sounds on both channels
      for (int64_t i = 22050; i < 22100; ++i) EXPECT_FLOAT_EQ(out[2 * i], out[2 * i + 1]);
    BASS_StreamFree(h);
  }
}

TEST_F(StreamTest, PositionAdvancesInSourceTime) {
  for (float tempo : {0.0f, 5.0f, -10.0f, 20.0f}) {
    HSTREAM h = Start("a440.mp3", tempo);
    RenderFrames(2 * 44100);
    // Two output seconds at tempo t move the source 2 × (1 + t/100) s: 2.4 s at +20 %, 1.8 s at
    // -10 %.
    EXPECT_NEAR(PositionSeconds(h), 2.0 * (1 + tempo / 100), 0.020) << "tempo " << tempo;
    BASS_StreamFree(h);
  }
}

TEST_F(StreamTest, TempoChangeWhilePlayingTakesEffectFromThere) {
  HSTREAM h = Start("a440.mp3");
  RenderFrames(44100);
  BASS_ChannelSetAttribute(h, BASS_ATTRIB_TEMPO, 20);
  RenderFrames(44100);
  // One second at normal pace, then one at +20 %: 1.0 + 1.2 = 2.2 s of source.
  EXPECT_NEAR(PositionSeconds(h), 2.2, 0.020);
}

TEST_F(StreamTest, PauseHoldsThePositionAndStartContinues) {
  HSTREAM h = Start("a440.mp3");
  RenderFrames(44100);
  double at_pause = PositionSeconds(h);
  ASSERT_TRUE(BASS_Pause());
  EXPECT_EQ(BASS_ChannelIsActive(h), BASS_ACTIVE_PAUSED);
  Samples paused = Render(1.0);
  EXPECT_EQ(Peak(paused, 0, 44100), 0.0f);
  // The position is held exactly while paused, not just approximately.
  EXPECT_DOUBLE_EQ(PositionSeconds(h), at_pause);
  ASSERT_TRUE(BASS_Start());
  Samples resumed = Render(1.0);
  EXPECT_GT(Peak(resumed, 0, 44100), 0.3f);
  EXPECT_NEAR(PositionSeconds(h), at_pause + 1.0, 0.020);
}

TEST_F(StreamTest, StopHoldsPlayWithoutRestartContinuesAndRestartStartsOver) {
  HSTREAM h = Start("a440.mp3");
  RenderFrames(44100);
  ASSERT_TRUE(BASS_ChannelStop(h));
  double at_stop = PositionSeconds(h);
  RenderFrames(44100);
  EXPECT_DOUBLE_EQ(PositionSeconds(h), at_stop);
  // Play without restart continues from the held position; play with restart then goes back to 0.
  ASSERT_TRUE(BASS_ChannelPlay(h, 0));
  RenderFrames(22050);
  EXPECT_NEAR(PositionSeconds(h), at_stop + 0.5, 0.020);
  ASSERT_TRUE(BASS_ChannelPlay(h, 1));
  RenderFrames(22050);
  EXPECT_NEAR(PositionSeconds(h), 0.5, 0.020);
}

TEST_F(StreamTest, LevelReadsPeakOfWhatPlays) {
  HSTREAM full = Start("full.mp3");
  RenderFrames(22050);
  DWORD level = BASS_ChannelGetLevel(full);
  EXPECT_EQ(BASS_ErrorGetCode(), BASS_OK);
  // The low 16 bits hold the left peak and the high 16 the right, on a 32768 full scale; a -0.5 dB
  // sine peaks near 0.944 × 32768 ≈ 30934.
  EXPECT_GT(level & 0xFFFF, 29000u);
  EXPECT_LE(level & 0xFFFF, 32768u);
  EXPECT_GT(level >> 16, 29000u);
  BASS_StreamFree(full);

  HSTREAM quiet = Start("silence.mp3");
  RenderFrames(22050);
  level = BASS_ChannelGetLevel(quiet);
  EXPECT_LT(level & 0xFFFF, 50u);
  EXPECT_LT(level >> 16, 50u);
  RenderFrames(3 * 44100);  // past its end
  // Once the stream has ended, the meter returns all ones and sets kErrorNoPlay.
  EXPECT_EQ(BASS_ChannelGetLevel(quiet), 0xFFFFFFFFu);
  EXPECT_EQ(BASS_ErrorGetCode(), audio::kErrorNoPlay);

  // A beat between two polls of the meter still shows at the next poll.
  HSTREAM burst = Start("burst.mp3");
  // 0.55 s is 30 ms after the burst ended at 0.52 s, so the meter must report the highest peak
  // since the last poll, not only the latest buffer.
  RenderFrames(std::lround(0.55 * 44100));  // 30 ms after a 20 ms burst
  EXPECT_GT(BASS_ChannelGetLevel(burst) & 0xFFFF, 20000u);
  // 150 ms on, the second poll covers only silence.
  RenderFrames(std::lround(0.15 * 44100));
  EXPECT_LT(BASS_ChannelGetLevel(burst) & 0xFFFF, 100u);
}

TEST_F(StreamTest, VolumeZeroIsSilentAndOneIsUnity) {
  HSTREAM h = Start("a440.mp3");
  Samples unity = Render(0.5);
  float unity_peak = Peak(unity, 11025, 22050);
  // -6 dB is an amplitude of about 0.501.
  EXPECT_NEAR(unity_peak, 0.5f, 0.03f);  // -6 dB sine, untouched
  // The meter agrees with the output's own peak on the 32768 scale within 40 steps.
  EXPECT_NEAR(BASS_ChannelGetLevel(h) & 0xFFFF, unity_peak * 32768, 40);

  BASS_SetVolume(0.0f);
  Samples silent = Render(0.5);
  // Silent from 0.1 s on; the first 4410 frames are left to the glide.
  EXPECT_EQ(Peak(silent, 4410, 22050), 0.0f);
  // The gain glides down: no step larger than the signal's own slope.
  float largest_step = 0;
  for (int64_t i = 1; i < 4410; ++i)
    largest_step = std::max(largest_step, std::fabs(silent[2 * i] - silent[2 * i - 2]));
  // A 440 Hz sine of amplitude 0.5 moves at most 2π·440·0.5/44100 ≈ 0.031 per frame, so 0.05
  // admits the tone's slope but not a jump to silence.
  EXPECT_LT(largest_step, 0.05f);

  // 10^(-25/20) ≈ 0.0562 of the unity peak.
  BASS_SetVolume(0.5f);  // logarithmic: -25 dB
  Samples half = Render(0.5);
  EXPECT_NEAR(Peak(half, 11025, 22050) / unity_peak, std::pow(10.0, -25.0 / 20), 0.005);
  EXPECT_FALSE(BASS_SetVolume(1.5f));
  EXPECT_EQ(BASS_ErrorGetCode(), audio::kErrorIllParam);
}

TEST_F(StreamTest, AStreamStartedRightAfterTheVolumeIsLoweredStartsAtTheNewGain) {
  BASS_SetVolume(0.5f);  // -25 dB; the output had been at unity until now
  HSTREAM h = Start("a440.mp3");
  Samples out = Render(0.5);
  float settled = Peak(out, 11025, 22050);
  // 0.5 × 0.0562 ≈ 0.028.
  EXPECT_NEAR(settled, 0.5f * std::pow(10.0f, -25.0f / 20), 0.003f);
  // The first 512 frames are within 10 % of the settled level, so the new stream does not start
  // from the earlier unity gain.
  EXPECT_LT(Peak(out, 0, 512), settled * 1.1f) << "the first buffer is louder than the volume";
  BASS_StreamFree(h);
}

// The end of a song that stops abruptly, stretched by a pitch shift or a
// tempo change: the music may end early or late by the stretcher's few
// milliseconds, but it must not click on its way out. A click is a step
// far steeper than the tone's own curvature (second difference).
TEST_F(StreamTest, TheEndOfASongDoesNotClick) {
  // {0, 0} is the unstretched baseline among the stretched cases.
  struct Case { float pitch, tempo; } cases[] = {{6, 0}, {12, 0}, {-6, 0}, {0, 0}, {3, -10}, {6, 5}};
  for (const Case& c : cases) {
    HSTREAM h = Start("a220.mp3", c.tempo, c.pitch);
    Samples out = Render(2.5);
    auto curvature = [&](int64_t from, int64_t to) {
      float largest = 0;
      // Second difference on the left channel; for a 220 Hz sine of amplitude 0.5 it is about
      // 0.5·(2π·220/44100)² ≈ 0.0005.
      for (int64_t i = std::max<int64_t>(from, 2); i < to; ++i)
        largest = std::max(largest, std::fabs(out[2 * i] - 2 * out[2 * i - 2] + out[2 * i - 4]));
      return largest;
    };
    // So low a threshold puts the span's end at the last non-zero sample, including any tail.
    auto [first, last] = AudibleSpan(out, 1e-6f);
    float steady = curvature(first + 11025, last - 11025);
    // From 50 ms before the last audible frame to the end of the render, covering the fall into
    // silence.
    float end = curvature(last - 2205, static_cast<int64_t>(out.size() / 2));
    EXPECT_LT(end, 3 * steady) << "pitch " << c.pitch << " tempo " << c.tempo;
    BASS_StreamFree(h);
  }
}

TEST_F(StreamTest, TwoStreamsMix) {
  HSTREAM a = Start("a440.mp3");
  Samples one = Render(0.5);
  HSTREAM b = Start("e660.mp3");
  Samples two = Render(0.5);
  // The sum of two -6 dB sines reaches past either alone.
  EXPECT_GT(Peak(two, 4410, 22050), Peak(one, 4410, 22050) * 1.5f);
  BASS_StreamFree(a);
  // With a freed, only the 660 Hz stream is left in the mix.
  Samples only_b = Render(1.0);
  EXPECT_NEAR(Frequency(only_b, 4410, 44100), 660.0, 3.0);
  BASS_StreamFree(b);
}

TEST_F(StreamTest, ToneSoundsWhilePausedAndStops) {
  HSTREAM h = Start("a440.mp3");
  BASS_Pause();
  audio::ToneStart(880);
  Samples tone = Render(0.5);
  EXPECT_NEAR(Frequency(tone, 4410, 22050), 880.0, 4.0);
  EXPECT_GT(Peak(tone, 4410, 22050), 0.2f);
  audio::ToneStop();
  Samples after = Render(0.2);
  // Silent from 0.1 s to 0.2 s after ToneStop.
  EXPECT_EQ(Peak(after, 4410, 8820), 0.0f);
  // The tone played while paused without moving the paused stream.
  EXPECT_DOUBLE_EQ(PositionSeconds(h), 0.0);
}

TEST_F(StreamTest, TempoIsHeldWithinItsLimits) {
  HSTREAM h = Start("a440.mp3");
  float value = 0;
  BASS_ChannelSetAttribute(h, BASS_ATTRIB_TEMPO, -100.0f);
  BASS_ChannelGetAttribute(h, BASS_ATTRIB_TEMPO, &value);
  // Tempo is clamped to -90 %.
  EXPECT_FLOAT_EQ(value, -90.0f);
  RenderFrames(44100);
  // At -90 %, one output second moves the source 1 × 0.1 = 0.1 s.
  EXPECT_NEAR(PositionSeconds(h), 0.1, 0.020);
  BASS_ChannelSetAttribute(h, BASS_ATTRIB_TEMPO_PITCH, 40.0f);
  BASS_ChannelGetAttribute(h, BASS_ATTRIB_TEMPO_PITCH, &value);
  // Pitch is clamped to +12 semitones.
  EXPECT_FLOAT_EQ(value, 12.0f);
}

TEST_F(StreamTest, FreedHandlesFailHarmlessly) {
  HSTREAM h = Start("a440.mp3");
  RenderFrames(4096);
  EXPECT_TRUE(BASS_StreamFree(h));
  EXPECT_FALSE(BASS_StreamFree(h));
  EXPECT_EQ(BASS_ErrorGetCode(), audio::kErrorHandle);
  BASS_CHANNELINFO info;
  EXPECT_FALSE(BASS_ChannelGetInfo(h, &info));
  EXPECT_EQ(BASS_ErrorGetCode(), audio::kErrorHandle);
  EXPECT_FALSE(BASS_ChannelPlay(h, 1));
  EXPECT_FALSE(BASS_ChannelStop(h));
  EXPECT_EQ(BASS_ChannelGetLevel(h), 0xFFFFFFFFu);
  // The position query returns all ones for a freed handle.
  EXPECT_EQ(BASS_ChannelGetPosition(h, BASS_POS_BYTE), ~QWORD{0});
  EXPECT_FALSE(BASS_ChannelSetAttribute(h, BASS_ATTRIB_TEMPO, 5));
  EXPECT_FALSE(BASS_FX_TempoCreate(0, BASS_FX_FREESOURCE));
  EXPECT_EQ(BASS_ErrorGetCode(), audio::kErrorHandle);
  // The freed stream is no longer mixed, so the output is silent.
  EXPECT_EQ(Peak(Render(0.2), 0, 8820), 0.0f);
}

}  // namespace
