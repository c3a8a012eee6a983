// Audio layer benchmark on one MP3 file (run.sh makes a 5-minute stereo one):
//  - decoding alone, our decode + tempo/pitch path (+5 %, +2 semitones) and
//    sox doing tempo and pitch on the same file, as seconds of audio per
//    CPU second;
//  - from the call that opens the file (stream creation, then play) to the
//    first sample of that stream leaving the device's callback;
//  - from BASS_ChannelSetAttribute (tempo or pitch, as a button handler
//    calls it) to the first sample made with the new setting leaving the
//    callback;
//  - 1,000 cycles of open, play, tempo and pitch change, pause, resume,
//    stop and free: growth of resident memory, and buffers the callback
//    filled late (underruns).
// The latencies run against SDL's disk driver at real-time pace (the file in
// the page cache), so they include the wait for the device's next buffer;
// the cycles run against the dummy driver.
#include <sys/resource.h>
#include <unistd.h>

#include <algorithm>
#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <ctime>
#include <random>
#include <string>
#include <thread>
#include <vector>

#include "audio/bass_api.h"
#include "audio/engine.h"
#include "audio/mp3_decoder.h"
#include "audio/tempo_stream.h"

namespace {

double CpuSeconds() {
  timespec ts{};
  clock_gettime(CLOCK_PROCESS_CPUTIME_ID, &ts);
  return ts.tv_sec + ts.tv_nsec * 1e-9;
}

double ChildCpuSeconds() {
  rusage u{};
  getrusage(RUSAGE_CHILDREN, &u);
  return u.ru_utime.tv_sec + u.ru_stime.tv_sec + (u.ru_utime.tv_usec + u.ru_stime.tv_usec) * 1e-6;
}

int64_t NowNs() {
  return std::chrono::duration_cast<std::chrono::nanoseconds>(
             std::chrono::steady_clock::now().time_since_epoch())
      .count();
}

struct Stats {
  double median, p90, max;
};
Stats Summarise(std::vector<double> v) {
  std::sort(v.begin(), v.end());
  return {v[v.size() / 2], v[(v.size() * 9 + 9) / 10 - 1], v.back()};  // 90 %: nearest rank
}

double ResidentMb() {
  long pages = 0, resident = 0;
  if (std::FILE* f = std::fopen("/proc/self/statm", "r")) {
    if (std::fscanf(f, "%ld %ld", &pages, &resident) != 2) resident = 0;
    std::fclose(f);
  }
  return resident * static_cast<double>(sysconf(_SC_PAGESIZE)) / (1024.0 * 1024.0);
}

// Waits (bounded) until `value()` is past `since`; returns it, or 0.
template <typename Value>
int64_t WaitPast(int64_t since, Value value) {
  for (int i = 0; i < 10000; ++i) {
    if (int64_t v = value(); v > since) return v;
    std::this_thread::sleep_for(std::chrono::microseconds(100));
  }
  return 0;
}

HSTREAM Open(const char* file) {
  return BASS_FX_TempoCreate(BASS_StreamCreateFile(0, file, 0, 0, BASS_STREAM_DECODE), BASS_FX_FREESOURCE);
}

// Best of three: seconds of source audio per CPU second.
double DecodeOnly(const char* file, double* seconds) {
  double best = 0;
  for (int run = 0; run < 3; ++run) {
    double t0 = CpuSeconds();
    int error = 0;
    auto d = audio::Mp3Decoder::Open(file, &error);
    if (!d) return 0;
    std::vector<float> buffer(2 * audio::Mp3Decoder::kMaxReadFrames);
    while (d->Read(buffer.data(), audio::Mp3Decoder::kMaxReadFrames) > 0) {
    }
    double cpu = CpuSeconds() - t0;
    *seconds = static_cast<double>(d->length_frames()) / d->sample_rate();
    best = std::max(best, *seconds / cpu);
  }
  return best;
}

double TempoPath(const char* file, double seconds) {
  double best = 0;
  std::vector<float> out(2 * 1024);
  for (int run = 0; run < 3; ++run) {
    double t0 = CpuSeconds();
    HSTREAM h = Open(file);
    BASS_ChannelSetAttribute(h, BASS_ATTRIB_TEMPO, 5);
    BASS_ChannelSetAttribute(h, BASS_ATTRIB_TEMPO_PITCH, 2);
    BASS_ChannelPlay(h, 1);
    while (BASS_ChannelIsActive(h) == BASS_ACTIVE_PLAYING) audio::Engine::Get().RenderOffline(out.data(), 1024);
    double cpu = CpuSeconds() - t0;
    BASS_StreamFree(h);
    best = std::max(best, seconds / cpu);
  }
  return best;
}

double Sox(const char* file, double seconds) {
  double t0 = ChildCpuSeconds();
  std::string command = std::string("sox -q '") + file + "' -n tempo 1.05 pitch 200";
  if (std::system(command.c_str()) != 0) return 0;
  return seconds / (ChildCpuSeconds() - t0);
}

}  // namespace

int main(int argc, char** argv) {
  if (argc != 2) {
    std::fprintf(stderr, "usage: audio_bench FILE.mp3\n");
    return 1;
  }
  const char* file = argv[1];
  audio::Engine::Get().InitOffline();
  double seconds = 0;
  double decode = DecodeOnly(file, &seconds);
  double tempo = TempoPath(file, seconds);
  double sox = Sox(file, seconds);
  BASS_Free();
  std::printf("| File | %.1f s stereo MP3 |\n|---|---|\n", seconds);
  std::printf("| Decode only (libmpg123, from memory) | %.0f x real time |\n", decode);
  std::printf("| Decode + tempo +5 %% + pitch +2 (our path, mixer included) | %.0f x real time |\n", tempo);
  std::printf("| sox tempo 1.05 pitch 200 on the same file | %.0f x real time |\n", sox);

  // Real output: SDL's disk driver paces itself like a sound card.
  setenv("SDL_AUDIODRIVER", "disk", 1);
  setenv("SDL_DISKAUDIOFILE", "/dev/null", 1);
  unsetenv("SDL_DISKAUDIODELAY");
  if (!BASS_Init(-1, 44100, 0, nullptr, nullptr)) {
    std::fprintf(stderr, "no output (%d)\n", BASS_ErrorGetCode());
    return 2;
  }
  std::mt19937 random(7);
  std::vector<double> first, create;
  for (int i = 0; i < 20; ++i) {
    std::this_thread::sleep_for(std::chrono::milliseconds(random() % 30));
    int64_t t0 = NowNs();
    HSTREAM h = Open(file);
    BASS_ChannelPlay(h, 1);
    int64_t t1 = NowNs();
    audio::TempoStream* s = audio::FindTempoStream(h);
    int64_t heard = WaitPast(0, [s] { return s->first_audio_ns(); });
    first.push_back((heard - t0) / 1e6);
    create.push_back((t1 - t0) / 1e6);
    BASS_StreamFree(h);
  }
  Stats f = Summarise(first), c = Summarise(create);
  std::printf("| Open and play to the first sample leaving the callback (20 runs) | median %.1f ms, 90 %% %.1f ms, max %.1f ms |\n",
              f.median, f.p90, f.max);
  std::printf("| of which creating the stream (read, scan, stream set-up) | median %.1f ms, 90 %% %.1f ms, max %.1f ms |\n",
              c.median, c.p90, c.max);

  HSTREAM h = Open(file);
  BASS_ChannelPlay(h, 1);
  audio::TempoStream* s = audio::FindTempoStream(h);
  std::this_thread::sleep_for(std::chrono::milliseconds(300));
  for (DWORD attrib : {BASS_ATTRIB_TEMPO, BASS_ATTRIB_TEMPO_PITCH}) {
    std::vector<double> change;
    for (int i = 0; i < 20; ++i) {
      // Longer apart than a change takes, so that each waits for its own.
      std::this_thread::sleep_for(std::chrono::milliseconds(100 + random() % 50));
      int64_t t0 = NowNs();
      BASS_ChannelSetAttribute(h, attrib, (i % 2) ? 0.0f : (attrib == BASS_ATTRIB_TEMPO ? 5.0f : 2.0f));
      int64_t heard = WaitPast(t0, [s] { return s->last_change_heard_ns(); });
      if (heard) change.push_back((heard - t0) / 1e6);
    }
    Stats st = Summarise(change);
    std::printf("| %s change to the first changed sample leaving the callback (%zu runs) | median %.1f ms, 90 %% %.1f ms, max %.1f ms |\n",
                attrib == BASS_ATTRIB_TEMPO ? "Tempo" : "Pitch", change.size(), st.median, st.p90, st.max);
  }
  audio::SdlOutput::Stats disk = audio::Engine::Get().output_stats();
  BASS_Free();

  // Cycles as a caller works through a dance: dummy output, real time.
  setenv("SDL_AUDIODRIVER", "dummy", 1);
  if (!BASS_Init(-1, 44100, 0, nullptr, nullptr)) {
    std::fprintf(stderr, "no dummy output (%d)\n", BASS_ErrorGetCode());
    return 2;
  }
  double start_mb = ResidentMb(), after_first_mb = 0;
  const int kCycles = 1000;
  for (int i = 0; i < kCycles; ++i) {
    HSTREAM c = Open(file);
    BASS_ChannelPlay(c, 1);
    std::this_thread::sleep_for(std::chrono::milliseconds(2));
    BASS_ChannelSetAttribute(c, BASS_ATTRIB_TEMPO, static_cast<float>(i % 11 - 5));
    BASS_ChannelSetAttribute(c, BASS_ATTRIB_TEMPO_PITCH, static_cast<float>(i % 13 - 6));
    std::this_thread::sleep_for(std::chrono::milliseconds(2));
    BASS_Pause();
    BASS_Start();
    std::this_thread::sleep_for(std::chrono::milliseconds(2));
    BASS_ChannelStop(c);
    BASS_StreamFree(c);
    BASS_MusicFree(c);
    if (i == 0) after_first_mb = ResidentMb();
  }
  double end_mb = ResidentMb();
  audio::SdlOutput::Stats dummy = audio::Engine::Get().output_stats();
  BASS_Free();
  std::printf("| %d cycles of open, play, tempo and pitch change, pause, resume, stop, free | resident memory %+.1f MB after the first cycle, %+.1f MB from the start (%.1f MB at the end) |\n",
              kCycles, end_mb - after_first_mb, end_mb - start_mb, end_mb);
  std::printf("| Buffers filled late (longer than they play) | %lld of %lld in the cycles (longest %.2f ms); %lld of %lld in the latency runs (longest %.2f ms) |\n",
              static_cast<long long>(dummy.late), static_cast<long long>(dummy.buffers), dummy.longest_ns / 1e6,
              static_cast<long long>(disk.late), static_cast<long long>(disk.buffers), disk.longest_ns / 1e6);
  return 0;
}
