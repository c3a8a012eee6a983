// The start-up checks of the data folder and of the music files.
//
// Before the start window is shown, every table and memo file must exist
// (each is looked for in the working directory, then in MDBF_Lw) and every
// production index must exist in MDBF_Lw (a missing one is rebuilt by the
// reorganisation). When the user presses Start, every song of the catalogue
// must have its music file Music_Lw + "/" + RECORDNAME + ".mp3".
//
// The song check keeps the window responsive: it processes pending
// interface events (and reports its progress) about every 40 ms, not after
// every row, so that a catalogue of 15,000 songs is checked in a fraction of
// a second. Other handlers, timers included, may run inside it.
//
// A RECORDNAME that holds a path separator (or a NUL byte) would name a file
// outside the music folder: such a song counts as one whose file is missing,
// so the check never looks outside the folder.
#pragma once

#include <QString>
#include <QStringList>
#include <functional>
#include <string_view>

namespace u_global {

// Songs whose music file the last song check found.
inline int SongCount = 0;

// "records.dbf", "records.dbt", "records2.dbf", ...: the table and memo
// files of the data folder in the order they are checked.
QStringList TableAndMemoFiles();
// "records.mdx" ... "records5.mdx".
QStringList IndexFiles();

// The table and memo file check: "records.dbf" and "records.dbt" are always
// both checked, each later file only while no file was found missing. Each
// missing file sets MissingFile and StartAbort and tells the user (tone,
// "The file: <MDBF_Lw>/<name> is missing!", an empty line, "Click to
// terminate the program."). Returns false when a file was missing.
bool CheckTableAndMemoFiles();

// True when the file `name` exists in MDBF_Lw.
bool IsInDataFolder(const QString& name);

// True when `recordName` + ".mp3" names a file directly in the music folder.
bool IsPlainSongName(std::string_view recordName);

// Reports how far the song check has got: rows looked at, rows in all.
using SongCheckProgress = std::function<void(int done, int total)>;

// Checks the songs of records.dbf (in MDBF_Lw, opened read-only and shared)
// in the order of its tag "Lfd_Nr". For every row: `runningNumber` := its
// LFD_NR and SongFile := its RECORDNAME + ".mp3"; when the file
// Music_Lw + "/" + SongFile is missing the check stops there and returns
// false (SongFile and `runningNumber` name that song). Each file found adds
// 1 to `counter`. An empty catalogue passes. Pending events are processed
// and `progress` is told how far the check has got each time
// `eventIntervalMs` have passed. Throws dbase::Error when the table cannot
// be read.
bool CheckSongFiles(int& counter, int& runningNumber, const SongCheckProgress& progress = {},
                    int eventIntervalMs = 40);

}  // namespace u_global
