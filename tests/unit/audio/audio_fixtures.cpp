/*
 * Support code for audio tests. It provides temporary folders and shell helpers that synthesize a
 * tone with sox and encode it with lame. It renders the engine offline into interleaved stereo
 * float buffers at 44100 frames per second. It then measures those buffers: audible span,
 * frequency from zero crossings and peak level.
 */
#include "audio_fixtures.h"

#include <cmath>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <filesystem>
#include <fstream>

#include "audio/engine.h"

namespace audio_test {

TempDir::TempDir() {
  std::string pattern = (std::filesystem::temp_directory_path() / "promenix-audio-XXXXXX").string();
  // mkdtemp fills in the XXXXXX in place, so the buffer must be writable; failure aborts the test
  // binary.
  if (!mkdtemp(pattern.data())) std::abort();
  path_ = pattern;
}

TempDir::~TempDir() {
  std::error_code ec;
  // The error_code form keeps the destructor from throwing if removal fails.
  std::filesystem::remove_all(path_, ec);
}

bool RunShell(const std::string& command) { return std::system((command + " >/dev/null 2>&1").c_str()) == 0; }

bool MakeMp3(const std::string& path, const std::string& sox_source, int rate, int channels) {
  std::string wav = path + ".wav";
  // Below 32 kHz the MP3 uses 64 kbit/s, otherwise 192. %g prints 22050 as 22.05 and 44100 as 44.1
  // for --resample.
  std::string bitrate = rate < 32000 ? "64" : "192";
  char khz[16];
  std::snprintf(khz, sizeof khz, "%g", rate / 1000.0);
  bool ok = RunShell("sox -n -r " + std::to_string(rate) + " -c " + std::to_string(channels) +
                " -b 16 '" + wav + "' " + sox_source) &&
            RunShell("lame --quiet --noreplaygain -b " + bitrate + " --resample " + khz + " '" + wav +
                "' '" + path + "'");
  // The intermediate WAV is removed whether or not encoding succeeded; && skips lame when sox
  // failed.
  std::remove(wav.c_str());
  return ok;
}

Samples RenderFrames(int64_t frames) {
  Samples out(static_cast<size_t>(frames) * 2);
  // Blocks of the device's size, as the SDL callback would ask for them.
  for (int64_t done = 0; done < frames; done += 1024) {
    // The last block may be shorter: 2500 frames render as 1024, 1024 and 452.
    int n = static_cast<int>(std::min<int64_t>(1024, frames - done));
    audio::Engine::Get().RenderOffline(out.data() + done * 2, n);
  }
  return out;
}

Samples Render(double seconds) { return RenderFrames(std::llround(seconds * 44100)); }

// Returns [first, last+1) in frames. A frame counts as audible if either channel exceeds the
// threshold; silence yields {0, 0}.
std::pair<int64_t, int64_t> AudibleSpan(const Samples& s, float threshold) {
  int64_t frames = static_cast<int64_t>(s.size() / 2), first = -1, last = -1;
  for (int64_t i = 0; i < frames; ++i) {
    if (std::fabs(s[2 * i]) > threshold || std::fabs(s[2 * i + 1]) > threshold) {
      if (first < 0) first = i;
      last = i;
    }
  }
  if (first < 0) return {0, 0};
  return {first, last + 1};
}

// Uses the left channel's rising zero crossings: the first fixes the start and each later one adds
// a period. Crossings at 10, 60 and 110 give 2 * 44100 / 100 = 882 Hz. Fewer than two crossings
// give 0.
double Frequency(const Samples& s, int64_t from, int64_t to) {
  double first = -1, last = -1;
  int crossings = 0;
  for (int64_t i = from + 1; i < to; ++i) {
    float a = s[2 * (i - 1)], b = s[2 * i];
    if (a < 0 && b >= 0) {
      // With a = -0.25 and b = 0.75 the crossing lies a quarter of the way along, at i - 0.75.
      double t = (i - 1) + a / (a - b);  // interpolated crossing time
      if (first < 0) first = t;
      else ++crossings;
      last = t;
    }
  }
  if (crossings == 0) return 0.0;
  return crossings * 44100.0 / (last - first);
}

// Reads the left channel only.
float Peak(const Samples& s, int64_t from, int64_t to) {
  float peak = 0;
  for (int64_t i = from; i < to; ++i) peak = std::max(peak, std::fabs(s[2 * i]));
  return peak;
}

Samples ReadRaw(const std::string& path) {
  std::ifstream in(path, std::ios::binary);
  std::vector<char> bytes((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
  // Trailing bytes short of a whole float are dropped; floats are read in native byte order.
  Samples s(bytes.size() / sizeof(float));
  std::memcpy(s.data(), bytes.data(), s.size() * sizeof(float));
  return s;
}

}  // namespace audio_test
