// RecordingImport: takes new recordings (MP3 files the caller put into the
// new-recordings folder) into the music folder and the song catalogue.
//
// Each file goes in two steps, so that the slow file work can run on another
// thread while the table stays on the thread that owns it:
//
//   prepare(name)  touches no table (any thread). Reads the playing length
//     and the ID3v1 artist and track number with TagLib, then places the
//     file in the music folder under its own name. A file of that name
//     already there is never replaced. Placing is a hard link where both
//     folders share a file system (atomic, nothing copied), otherwise a copy
//     under a temporary name that is flushed to disk and then renamed into
//     place; a failure at any point leaves nothing behind in the music folder.
//   finish(songs, prepared)  on the table's thread. Appends the song row
//     (running number: the track number, or the highest number plus one;
//     title and recording name: the file name without ".mp3"; placeholders
//     for level, order number, remark and lyrics) and posts it, and only
//     then removes the file from the new-recordings folder. Should the table
//     refuse the row, the placed file is removed again: the recording stays
//     where it was and the catalogue is unchanged.
//
// A file whose name is taken in the music folder, that TagLib finds no MPEG
// audio in, whose name the catalogue could not use as a recording name, or
// that cannot be placed stays in the new-recordings folder; the result says
// so and names the path that explains it.
#pragma once

#include <QString>
#include <QStringList>
#include <optional>

namespace dbase {
class Table;
}

namespace catalogue {

// The catalogue's length text: hours, minutes and seconds, two digits each,
// joined by ":" (205 s: "00:03:25", 605 s: "00:10:05", 3725 s: "01:02:05").
QString songLengthText(int seconds);

struct RecordingTags {
  int seconds = 0;  // playing length in whole seconds
  int track = 0;    // ID3v1 track number; 0 without one
  QString artist;   // ID3v1 artist; empty without one
};

// The tags of the MP3 file at `path`; nullopt when TagLib finds no MPEG audio
// in it (or cannot open it).
std::optional<RecordingTags> readRecordingTags(const QString& path);

enum class Placing {
  LinkOrCopy,  // a hard link where possible, else the careful copy
  Copy,        // always the careful copy (folders on different file systems)
};

// Puts a complete file `target` with the content of `source`, which stays.
// Never replaces an existing `target`; false (and no `target`, no temporary
// file) on any failure. The copy is flushed to disk before it gets its name.
bool placeFile(const QString& source, const QString& target, Placing placing = Placing::LinkOrCopy);

class RecordingImport {
 public:
  enum class Status {
    Ready,         // prepared: the file is in the music folder, the row not yet written
    Imported,      // finished: row posted, file moved
    NameTaken,     // a file of that name is in the music folder (path: that file)
    Unreadable,    // no MPEG audio found (path: the new recording)
    BadName,       // the name cannot serve as a recording name (path: the new recording)
    NotPlaced,     // the file could not be put into the music folder (path: the new recording)
    TableFailed,   // the catalogue refused the row (message: the table layer's)
  };
  struct Item {
    QString name;  // bare file name, e.g. "Hoedown.mp3"
    Status status = Status::Ready;
    RecordingTags tags;
    QString path;     // the path that explains a failure
    QString message;  // the table layer's message for TableFailed
    int songNr = 0;   // LFD_NR given to an imported song
  };

  RecordingImport(QString newRecordingsFolder, QString musicFolder, Placing placing = Placing::LinkOrCopy);

  // Names of the new recordings waiting: files matching "*.mp3", ignoring
  // case, sorted.
  QStringList waiting() const;

  Item prepare(const QString& name) const;
  // `songs`: the catalogue, writable. Does nothing unless item.status is Ready.
  Item finish(dbase::Table& songs, Item item) const;
  // prepare and finish on one thread.
  Item importOne(dbase::Table& songs, const QString& name) const { return finish(songs, prepare(name)); }

 private:
  QString newFolder_, musicFolder_;
  Placing placing_;
};

}  // namespace catalogue
