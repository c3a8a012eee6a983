// The real output path through SDL: the disk driver captures what would be
// heard; a missing driver is reported; the tone works with or without a set-up.
#include <gtest/gtest.h>

#include <chrono>
#include <cstdlib>
#include <thread>

#include "audio/bass_api.h"
#include "audio/engine.h"
#include "audio/tone.h"
#include "audio/versions.h"
#include "audio_fixtures.h"

using namespace audio_test;

namespace {

// Waits (bounded) until the stream has ended; the disk driver runs faster
// than real time, so this takes a fraction of the song's length.
void WaitForEnd(HSTREAM h) {
  for (int i = 0; i < 3000 && BASS_ChannelIsActive(h) != BASS_ACTIVE_STOPPED; ++i)
    std::this_thread::sleep_for(std::chrono::milliseconds(10));
}

void UseDiskDriver(const std::string& capture) {
  setenv("SDL_AUDIODRIVER", "disk", 1);
  setenv("SDL_DISKAUDIOFILE", capture.c_str(), 1);
  setenv("SDL_DISKAUDIODELAY", "2", 1);  // ms per 1024-frame buffer: ~10x real time
}

TEST(OutputTest, DiskDriverCapturesTempoAndPitch) {
  TempDir dir;
  ASSERT_TRUE(MakeMp3(dir.File("a440.mp3"), "synth 3 sine 440 gain -6"));
  UseDiskDriver(dir.File("out.raw"));
  ASSERT_TRUE(BASS_Init(-1, 44100, 0, nullptr, nullptr)) << audio::Engine::Get().device_failure();
  HSTREAM h = BASS_FX_TempoCreate(
      BASS_StreamCreateFile(0, dir.File("a440.mp3").c_str(), 0, 0, BASS_STREAM_DECODE), BASS_FX_FREESOURCE);
  ASSERT_NE(h, 0u);
  BASS_ChannelSetAttribute(h, BASS_ATTRIB_TEMPO, 5);
  BASS_ChannelSetAttribute(h, BASS_ATTRIB_TEMPO_PITCH, 6);
  ASSERT_TRUE(BASS_ChannelPlay(h, 1));
  WaitForEnd(h);
  ASSERT_EQ(BASS_ChannelIsActive(h), BASS_ACTIVE_STOPPED);
  BASS_Free();

  Samples out = ReadRaw(dir.File("out.raw"));
  auto [first, last] = AudibleSpan(out);
  // The time-stretcher aligns its output to the source within its seek
  // window (up to ~15 ms at +6 semitones); beyond that the length is exact.
  EXPECT_NEAR((last - first) / 44100.0, 3.0 / 1.05, 3.0 / 1.05 * 0.002 + 0.015);
  EXPECT_NEAR(Frequency(out, first + 4410, last - 4410), 622.25, 622.25 * 0.005);
}

TEST(OutputTest, NoDeviceIsReportedAndNothingBreaks) {
  setenv("SDL_AUDIODRIVER", "no-such-driver", 1);
  audio::ToneStart(880);  // no output: does nothing
  audio::ToneStop();
  EXPECT_FALSE(BASS_Init(-1, 44100, 0, nullptr, nullptr));
  EXPECT_EQ(BASS_ErrorGetCode(), audio::kErrorDriver);
  EXPECT_FALSE(audio::Engine::Get().device_failure().empty());
  EXPECT_FALSE(BASS_Pause());
  EXPECT_EQ(BASS_ErrorGetCode(), audio::kErrorInit);
  EXPECT_FALSE(BASS_Init(3, 44100, 0, nullptr, nullptr));
  EXPECT_EQ(BASS_ErrorGetCode(), audio::kErrorDevice);
}

TEST(OutputTest, ToneOpensTheOutputAndTheSetUpAdoptsIt) {
  TempDir dir;
  UseDiskDriver(dir.File("tone.raw"));
  audio::ToneStart(1000);
  std::this_thread::sleep_for(std::chrono::milliseconds(100));
  audio::ToneStop();
  EXPECT_TRUE(BASS_Init(-1, 44100, 0, nullptr, nullptr));
  EXPECT_FALSE(BASS_Init(-1, 44100, 0, nullptr, nullptr));
  EXPECT_EQ(BASS_ErrorGetCode(), audio::kErrorAlready);
  BASS_Free();
  Samples out = ReadRaw(dir.File("tone.raw"));
  auto [first, last] = AudibleSpan(out);
  ASSERT_GT(last - first, 2000);
  EXPECT_NEAR(Frequency(out, first + 500, last - 500), 1000.0, 5.0);
}

TEST(OutputTest, LibraryVersionsFitTheBuild) {
  for (const auto& v : {audio::OutputLibraryVersion(), audio::DecoderLibraryVersion(),
                        audio::TempoLibraryVersion()}) {
    EXPECT_TRUE(v.ok) << v.name << " built " << v.built << " running " << v.running;
    EXPECT_FALSE(v.running.empty());
  }
}

}  // namespace
