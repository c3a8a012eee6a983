// Helpers for the audio tests: MP3 fixtures made with sox and lame in a
// temporary folder, the offline engine, and measurements on captured samples.
#pragma once

#include <cstdint>
#include <string>
#include <vector>

namespace audio_test {

// A fresh temporary folder, removed with its contents at destruction.
class TempDir {
 public:
  TempDir();
  ~TempDir();
  const std::string& path() const { return path_; }
  std::string File(const std::string& name) const { return path_ + "/" + name; }

 private:
  std::string path_;
};

// Runs a shell command; true when it exits with 0.
bool RunShell(const std::string& command);

// Encodes `sox_source` (the sox arguments that produce the sound, e.g.
// "synth 3 sine 440") at `rate` Hz with `channels` channels as an MP3 at
// `path`. Returns false when sox or lame fails.
bool MakeMp3(const std::string& path, const std::string& sox_source, int rate = 44100,
             int channels = 2);

// Interleaved stereo float samples.
using Samples = std::vector<float>;

// Renders `seconds` of output through the offline engine.
Samples Render(double seconds);
Samples RenderFrames(int64_t frames);

// Index of the first and one past the last frame whose magnitude exceeds
// `threshold` on either channel; {0, 0} when none does.
std::pair<int64_t, int64_t> AudibleSpan(const Samples& s, float threshold = 0.02f);

// Frequency of the left channel between frames [from, to), from the spacing
// of its upward zero crossings.
double Frequency(const Samples& s, int64_t from, int64_t to);

// Largest magnitude of the left channel in [from, to).
float Peak(const Samples& s, int64_t from, int64_t to);

// Reads a raw capture of interleaved float stereo (SDL's disk driver).
Samples ReadRaw(const std::string& path);

}  // namespace audio_test
