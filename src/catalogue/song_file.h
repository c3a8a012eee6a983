// songFilePath: the MP3 file of a song, Music_Lw + "/" + RECORDNAME + ".mp3".
//
// A recording name comes from a table that other programs can write, so a
// name that would reach outside the music folder (a path separator, "..",
// or an empty name) gives no path at all: the program then neither opens
// nor deletes anything for that song.
#pragma once

#include <QString>
#include <optional>

std::optional<QString> songFilePath(const QString& musicFolder, const QString& recordName);
