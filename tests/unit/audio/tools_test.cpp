// The demo-music script and promenix-play, end to end under SDL's disk
// driver: a generated song has its exact length and tags, and plays with
// tempo and pitch at the expected length and frequency.
#include <gtest/gtest.h>

#include <cstdio>
#include <filesystem>
#include <fstream>
#include <iterator>

#include "audio/mp3_decoder.h"
#include "audio_fixtures.h"

using namespace audio_test;

namespace {

std::string Quote(const std::string& s) { return "'" + s + "'"; }

// Runs promenix-play on `mp3` under the disk driver; returns the capture.
Samples PlayToDisk(const TempDir& dir, const std::string& mp3, const std::string& options) {
  std::string raw = dir.File("capture.raw");
  std::remove(raw.c_str());
  std::string command = "SDL_AUDIODRIVER=disk SDL_DISKAUDIOFILE=" + Quote(raw) +
                        " SDL_DISKAUDIODELAY=1 " PROMENIX_PLAY_BIN " " + Quote(mp3) + " " + options;
  EXPECT_TRUE(RunShell(command)) << command;
  return ReadRaw(raw);
}

TEST(ToolsTest, DemoSongHasExactLengthAndTags) {
  TempDir dir;
  std::ofstream(dir.File("songs.tsv"))
      << "# LFD_NR\tRECORDNAME\tTITEL\tKIND\tSECONDS\tINTERPRETE\tBSTNR\tLEVEL\tBPM\tKEY\n"
      << "7\tPMX999 Test Singer\tTest Singer\tsinging\t5\tTest Artist\tPMX-999\tMS\t128\tG\n";
  std::string script = std::string(PROMENIX_SOURCE_DIR) + "/scripts/make-demo-music.sh";
  ASSERT_TRUE(RunShell("bash " + Quote(script) + " " + Quote(dir.File("out")) + " " + Quote(dir.File("songs.tsv"))));
  std::string mp3 = dir.File("out/PMX999 Test Singer.mp3");
  int error = -99;
  auto decoder = audio::Mp3Decoder::Open(mp3, &error);
  ASSERT_NE(decoder, nullptr) << error;
  EXPECT_EQ(decoder->length_frames(), 5 * 44100);
  EXPECT_EQ(decoder->sample_rate(), 44100);

  std::ifstream in(mp3, std::ios::binary);
  std::string bytes((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
  ASSERT_GT(bytes.size(), 128u);
  std::string tag = bytes.substr(bytes.size() - 128);
  EXPECT_EQ(tag.substr(0, 3), "TAG");
  EXPECT_EQ(tag.substr(33, 11), "Test Artist");
  EXPECT_EQ(tag[125], '\0');
  EXPECT_EQ(tag[126], 7);  // ID3v1.1 track number

  // Played at +5 %, the music lasts 5 / 1.05 s (the song fades out over its
  // last 1.5 s, so the audible end comes a little earlier).
  Samples out = PlayToDisk(dir, mp3, "--tempo 5 --pitch 2");
  auto [first, last] = AudibleSpan(out, 0.001f);
  EXPECT_NEAR((last - first) / 44100.0, 5.0 / 1.05, 0.06);

  // A second run leaves the existing file alone.
  auto before = std::filesystem::last_write_time(mp3);
  ASSERT_TRUE(RunShell("bash " + Quote(script) + " " + Quote(dir.File("out")) + " " + Quote(dir.File("songs.tsv"))));
  EXPECT_EQ(std::filesystem::last_write_time(mp3), before);
}

TEST(ToolsTest, PromenixPlayShiftsPitchAndTempo) {
  TempDir dir;
  ASSERT_TRUE(MakeMp3(dir.File("a440.mp3"), "synth 4 sine 440 gain -6"));
  Samples out = PlayToDisk(dir, dir.File("a440.mp3"), "--tempo -5 --pitch -6 --volume 100");
  auto [first, last] = AudibleSpan(out);
  EXPECT_NEAR((last - first) / 44100.0, 4.0 / 0.95, 4.0 / 0.95 * 0.002 + 0.015);
  EXPECT_NEAR(Frequency(out, first + 4410, last - 4410), 311.13, 311.13 * 0.005);
}

TEST(ToolsTest, PromenixPlayRejectsBadFiles) {
  TempDir dir;
  std::ofstream(dir.File("text.mp3")) << "not music\n";
  EXPECT_FALSE(RunShell("SDL_AUDIODRIVER=dummy " PROMENIX_PLAY_BIN " " + Quote(dir.File("text.mp3"))));
  EXPECT_FALSE(RunShell("SDL_AUDIODRIVER=dummy " PROMENIX_PLAY_BIN " --tempo"));
}

}  // namespace
