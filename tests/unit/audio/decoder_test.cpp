// Opening MP3 files: the error code each kind of bad file gets, the exact
// length, and a file damaged half way.
#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>

#include "audio/bass_api.h"
#include "audio/engine.h"
#include "audio/mp3_decoder.h"
#include "audio_fixtures.h"

using namespace audio_test;

namespace {

// Writes `bytes` as the whole content of the file, truncating any earlier one; the empty string
// gives the zero-length file of the "empty" case below.
void WriteFile(const std::string& path, const std::string& bytes) {
  std::ofstream(path, std::ios::binary) << bytes;
}

TEST(Mp3DecoderTest, BadFilesFailWithTheirCodes) {
  TempDir dir;
  WriteFile(dir.File("empty.mp3"), "");
  WriteFile(dir.File("text.mp3"), std::string(2000, 'x') + "\nThis is not music at all.\n");
  // sox writes a WAV container under an .mp3 name, so this is real audio in the wrong form, and it
  // must get kErrorFileForm rather than kErrorNotAudio.
  ASSERT_TRUE(RunShell("sox -n -r 44100 -c 2 -t wav '" + dir.File("wave.mp3") + "' synth 1 sine 440"));
  std::filesystem::create_directory(dir.File("folder.mp3"));
  // Each name is paired with the code Open must report; missing.mp3 is never created, so it
  // exercises the open failure, and folder.mp3 is a directory.
  struct Case { const char* name; int code; } cases[] = {
      {"missing.mp3", audio::kErrorFileOpen}, {"empty.mp3", audio::kErrorEmpty},
      {"text.mp3", audio::kErrorNotAudio},    {"wave.mp3", audio::kErrorFileForm},
      {"folder.mp3", audio::kErrorNotFile}};
  for (const Case& c : cases) {
    // Reset for every case so that a code left by the previous case cannot pass the check.
    int error = -99;
    EXPECT_EQ(audio::Mp3Decoder::Open(dir.File(c.name), &error), nullptr) << c.name;
    EXPECT_EQ(error, c.code) << c.name;
    // The facade reports the same code, and the tempo stream over the
    // failed source then fails on its handle.
    EXPECT_EQ(BASS_StreamCreateFile(0, dir.File(c.name).c_str(), 0, 0, BASS_STREAM_DECODE), 0u);
    EXPECT_EQ(BASS_ErrorGetCode(), c.code) << c.name;
    // Handle 0 is what the failed create returned, so the tempo stream is given that handle and
    // must report kErrorHandle, replacing the source's code.
    EXPECT_EQ(BASS_FX_TempoCreate(0, BASS_FX_FREESOURCE), 0u);
    EXPECT_EQ(BASS_ErrorGetCode(), audio::kErrorHandle);
  }
}

TEST(Mp3DecoderTest, LengthIsExactToTheFrame) {
  TempDir dir;
  struct Case { int rate, channels; } cases[] = {{44100, 2}, {48000, 2}, {22050, 1}};
  for (const Case& c : cases) {
    std::string path = dir.File("tone" + std::to_string(c.rate) + ".mp3");
    ASSERT_TRUE(MakeMp3(path, "synth 3 sine 440 gain -6", c.rate, c.channels));
    int error = -99;
    auto d = audio::Mp3Decoder::Open(path, &error);
    ASSERT_NE(d, nullptr) << error;
    EXPECT_EQ(d->sample_rate(), c.rate);
    EXPECT_EQ(d->source_channels(), c.channels);
    // Exactly three seconds of frames at the file's own rate, e.g. 3 × 22050 = 66150 for the mono
    // case.
    EXPECT_EQ(d->length_frames(), 3 * c.rate);
    // Two floats per frame: room for interleaved stereo even when the source is mono.
    std::vector<float> buffer(2 * audio::Mp3Decoder::kMaxReadFrames);
    int64_t total = 0;
    while (int n = d->Read(buffer.data(), audio::Mp3Decoder::kMaxReadFrames)) total += n;
    EXPECT_EQ(total, 3 * c.rate);
    // After the end, Rewind brings the decoder back to the start, so a fresh read delivers the
    // full 1000 frames.
    d->Rewind();
    EXPECT_EQ(d->Read(buffer.data(), 1000), 1000);
  }
}

TEST(Mp3DecoderTest, FileDamagedHalfWayPlaysWhatItCanAndEnds) {
  TempDir dir;
  std::string path = dir.File("damaged.mp3");
  ASSERT_TRUE(MakeMp3(path, "synth 4 sine 440 gain -6"));
  auto size = std::filesystem::file_size(path);
  std::string bytes(size, '\0');
  std::ifstream(path, std::ios::binary).read(bytes.data(), static_cast<std::streamsize>(size));
  // Garbage over the middle, and the last third cut off.
  for (size_t i = size / 3; i < size / 2; ++i) bytes[i] = static_cast<char>(i * 7919 % 251);
  // With the tail cut at two thirds, only the first third, roughly 1.3 s of the 4 s song, is
  // intact.
  bytes.resize(size * 2 / 3);
  WriteFile(path, bytes);

  ASSERT_EQ(audio::Engine::Get().InitOffline(), audio::kOk);
  HSTREAM h = BASS_FX_TempoCreate(BASS_StreamCreateFile(0, path.c_str(), 0, 0, 0), BASS_FX_FREESOURCE);
  ASSERT_NE(h, 0u) << BASS_ErrorGetCode();
  ASSERT_TRUE(BASS_ChannelPlay(h, 1));
  // Six seconds, longer than the whole song, so the stream has had time to reach its end.
  Samples out = Render(6.0);
  auto [first, last] = AudibleSpan(out);
  // More than one second sounds, i.e. most of the intact first third.
  EXPECT_GT(last - first, 44100);  // the sound part before the damage
  // Stopped, so the damage ended playback instead of leaving the stream hanging.
  EXPECT_EQ(BASS_ChannelIsActive(h), BASS_ACTIVE_STOPPED);
  BASS_Free();
}

}  // namespace
