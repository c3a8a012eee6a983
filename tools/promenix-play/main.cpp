// promenix-play: plays an MP3 file through the audio layer on the default
// output and prints position, remaining time and level every 67 ms, as the
// player's display would show them. For checking a machine's sound set-up,
// and for tests under SDL's disk driver.
//
//   promenix-play FILE [--tempo PCT] [--pitch SEMITONES] [--volume 0-100] [--seconds N]
//
// --tempo is the change in percent (5 plays at 105 %). --seconds stops after
// N seconds of playing. Exit status: 0 when played, 1 for wrong arguments,
// 2 when the audio libraries or the output fail, 3 when the file cannot be
// played.
#include <chrono>
#include <cmath>
#include <cstdio>
#include <cstdlib>
#include <string>
#include <thread>

#include "audio/bass_api.h"
#include "audio/engine.h"
#include "audio/versions.h"
#include "player/bass_error.h"

namespace {

int Usage() {
  std::fprintf(stderr,
               "usage: promenix-play FILE [--tempo PCT] [--pitch SEMITONES] [--volume 0-100] "
               "[--seconds N]\n");
  return 1;
}

// Accepts only a whole, finite number: "5" and "-2.5" pass, while "5x", "" and "inf" fail.
bool ParseNumber(const char* text, double* out) {
  char* end = nullptr;
  *out = std::strtod(text, &end);
  return end != text && *end == '\0' && std::isfinite(*out);
}

// Formats a time as minutes and seconds with tenths: 125.37 gives "02:05.4", and negative times
// show as 00:00.0.
std::string MinSec(double seconds) {
  char buffer[32];
  if (seconds < 0) seconds = 0;
  int minutes = static_cast<int>(seconds / 60);
  std::snprintf(buffer, sizeof buffer, "%02d:%04.1f", minutes, seconds - minutes * 60);
  return buffer;
}

// The text lives in a static string, so the pointer stays valid after return; each call overwrites
// the previous text.
const char* ErrorName() {
  static std::string name;
  name = BassErrorName(BASS_ErrorGetCode()).toStdString();
  return name.c_str();
}

}  // namespace

int main(int argc, char** argv) {
  if (argc < 2) return Usage();
  std::string file;
  double tempo = 0, pitch = 0, volume = 100, seconds = -1;
  // An option name takes the next word as its number. The first word that does not start with "-"
  // is the file, and any other word, a second file included, ends with the usage message.
  for (int i = 1; i < argc; ++i) {
    std::string arg = argv[i];
    double* target = arg == "--tempo"    ? &tempo
                     : arg == "--pitch"  ? &pitch
                     : arg == "--volume" ? &volume
                     : arg == "--seconds" ? &seconds
                                          : nullptr;
    if (target) {
      if (i + 1 >= argc || !ParseNumber(argv[++i], target)) return Usage();
    } else if (file.empty() && (arg.empty() || arg[0] != '-')) {
      file = arg;
    } else {
      return Usage();
    }
  }
  // Volume must lie in 0 to 100 because it is later divided by 100 for BASS_SetVolume, so 50 sets
  // 0.5.
  if (file.empty() || volume < 0 || volume > 100) return Usage();

  bool versions_ok = true;
  // All three libraries are printed even when an earlier one mismatches; any mismatch ends with
  // status 2 before the output is opened.
  for (const auto& v : {audio::OutputLibraryVersion(), audio::DecoderLibraryVersion(),
                        audio::TempoLibraryVersion()}) {
    std::printf("%-14s %-16s built %-8s running %s%s\n", v.name.c_str(), v.role.c_str(),
                v.built.c_str(), v.running.c_str(), v.ok ? "" : "  (wrong version)");
    versions_ok = versions_ok && v.ok;
  }
  if (!versions_ok) return 2;
  // Device -1 is the default output, run at 44100 Hz.
  if (!BASS_Init(-1, 44100, 0, nullptr, nullptr)) {
    std::fprintf(stderr, "Couldnt Initialize Digital Output (%s: %s)\n", ErrorName(),
                 audio::Engine::Get().device_failure().c_str());
    return 2;
  }
  // The file is opened only as a decoding source; the tempo stream made from it does the playing,
  // and BASS_FX_FREESOURCE ties the source's lifetime to that stream.
  HSTREAM source = BASS_StreamCreateFile(0, file.c_str(), 0, 0, BASS_STREAM_DECODE);
  if (!source) {
    std::fprintf(stderr, "%s: cannot play (%s)\n", file.c_str(), ErrorName());
    return 3;
  }
  HSTREAM stream = BASS_FX_TempoCreate(source, BASS_FX_FREESOURCE);
  BASS_CHANNELINFO info;
  if (!BASS_ChannelGetInfo(stream, &info)) {
    std::fprintf(stderr, "%s: cannot play (%s)\n", file.c_str(), ErrorName());
    return 3;
  }
  BASS_ChannelSetAttribute(stream, BASS_ATTRIB_TEMPO, static_cast<float>(tempo));
  BASS_ChannelSetAttribute(stream, BASS_ATTRIB_TEMPO_PITCH, static_cast<float>(pitch));
  // The attributes are read back so the header line shows the values the stream holds, not just
  // the requested ones.
  float applied_tempo = 0, applied_pitch = 0;
  BASS_ChannelGetAttribute(stream, BASS_ATTRIB_TEMPO, &applied_tempo);
  BASS_ChannelGetAttribute(stream, BASS_ATTRIB_TEMPO_PITCH, &applied_pitch);
  // A curve setting of 1 makes the volume scale logarithmic rather than linear.
  BASS_SetConfig(BASS_CONFIG_CURVE_VOL, 1);
  BASS_SetVolume(static_cast<float>(volume / 100.0));
  const double length =
      BASS_ChannelBytes2Seconds(stream, BASS_ChannelGetLength(stream, BASS_POS_BYTE));
  std::printf("%s: %u Hz, %u channel(s), %s; tempo %+g %%, pitch %+g semitones, volume %g\n",
              file.c_str(), info.freq, info.chans, MinSec(length).c_str(), applied_tempo,
              applied_pitch, volume);

  // The clock starts before playing, and --seconds is compared against wall-clock time, so a tempo
  // change does not stretch the limit.
  const auto start = std::chrono::steady_clock::now();
  if (!BASS_ChannelPlay(stream, 1)) {
    std::fprintf(stderr, "cannot start playing (%s)\n", ErrorName());
    return 2;
  }
  double position = 0;
  for (;;) {
    std::this_thread::sleep_for(std::chrono::milliseconds(67));
    // Activity is read before the level and position, so one last line is still printed after the
    // stream has stopped.
    bool active = BASS_ChannelIsActive(stream) != BASS_ACTIVE_STOPPED;
    DWORD level = BASS_ChannelGetLevel(stream);
    position = BASS_ChannelBytes2Seconds(stream, BASS_ChannelGetPosition(stream, BASS_POS_BYTE));
    double elapsed = std::chrono::duration<double>(std::chrono::steady_clock::now() - start).count();
    // The low word holds the left level and the high word the right: 0x40002000 prints L 8192 R
    // 16384, and an all-ones value prints as 0 on both sides.
    if (level == 0xFFFFFFFF) level = 0;
    std::printf("position %s  remaining %s  level L %5u R %5u\n", MinSec(position).c_str(),
                MinSec(length - position).c_str(), level & 0xFFFF, level >> 16);
    std::fflush(stdout);
    if (!active || (seconds >= 0 && elapsed >= seconds)) break;
  }
  // Freeing the tempo stream also frees its decoding source because of BASS_FX_FREESOURCE;
  // BASS_Free then closes the output.
  BASS_ChannelStop(stream);
  BASS_StreamFree(stream);
  BASS_Free();
  std::printf("stopped at %s of %s\n", MinSec(position).c_str(), MinSec(length).c_str());
  return 0;
}
