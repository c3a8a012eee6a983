// writeBenchInstallation: a program folder as a caller with a large catalogue
// has it, for the main-window benchmarks.
//
// The folder gets promenix.ini (the shipped default), a complete data folder
// (catalogue::createDataFolder) whose song table holds `songs` songs with
// running numbers 1 .. songs, and one music file per song, so that the start
// check finds every file. Titles, record names, artists and levels vary so
// that the five sort orders and the record-name search differ from the
// running-number order; every record name is unique and holds no "+", "-"
// or path separator (a search types it as it is).
//
// Most songs have a short RTF lyrics memo and a one-second silent MP3 file.
// The songs kHeavyFirst .. kHeavyLast (when the catalogue has them) have
// 10 KB of RTF lyrics and a five-minute MP3 file led by an ID3v2 tag with a
// 200 KB picture: the song the "song selected" figure is taken on. The
// files are whole frames of a 128 kbit/s CBR MPEG-1 Layer III header; all
// songs of one kind share one file through hard links (copies where the file
// system has none), so 50,000 songs cost little disk space.
//
// Throws std::runtime_error (a file) or dbase::Error (a table); refuses a
// folder that holds a data folder already.
#pragma once

#include <string>

namespace bench {

inline constexpr int kHeavyFirst = 1001;
inline constexpr int kHeavyLast = 1040;

void writeBenchInstallation(const std::string& folder, int songs);

// The record name of song `nr` (its music file is <name>.mp3).
std::string benchRecordName(int nr);

}  // namespace bench
