// catalogue::generateSongs: a data folder with many songs and their music
// files, for benchmarks and tests of a caller's full-size catalogue.
//
// Writes a new data folder (catalogue::createDataFolder: refuses an existing
// table) whose song table holds `count` songs with running numbers 1 ..
// count, varied titles, artists, levels and lengths, and a short lyrics memo;
// the other four tables stay empty. For every song it puts
// <musicFolder>/<RECORDNAME>.mp3 in place: a hard link to one short silent
// MP3 file (about two seconds of MPEG-1 Layer III frames), or a copy of it
// where the file system has no hard links. 15,000 songs take a few seconds.
//
// Record names are "GEN00001 <title>", so they sort like the running numbers
// and never contain a path separator.
#pragma once

#include <string>

namespace catalogue {

// The most songs a catalogue can number (LFD_NR holds five digits).
inline constexpr int kMaxGeneratedSongs = 99999;

// Throws dbase::Error (a table) or std::runtime_error (a music file, a count
// outside 0 .. kMaxGeneratedSongs).
void generateSongs(const std::string& dataFolder, int count, const std::string& musicFolder);

// The record name generateSongs gives song `number` (1-based).
std::string generatedRecordName(int number);

// A short silent MP3 file: `frames` MPEG-1 Layer III frames (32 kbit/s,
// 44.1 kHz, mono), each 1152 samples of silence; 38 frames last about a
// second (the default, 77 frames, about two).
std::string silentMp3(int frames = 77);

}  // namespace catalogue
