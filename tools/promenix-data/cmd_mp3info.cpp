// promenix-data mp3info FILE...: what the program sees of MP3 files.
//
// For each file: the length by the frame reader (the length the main window
// shows when the song is chosen), and what the import of new recordings
// takes from TagLib: the playing length, the ID3v1 artist and track number,
// and whether an ID3v2 tag leads the file (with its size). A file that
// cannot be read is reported and the others are still shown; the exit code
// is then 1.
#include <taglib/id3v1tag.h>
#include <taglib/id3v2header.h>
#include <taglib/id3v2tag.h>
#include <taglib/mpegfile.h>

#include <QFile>
#include <QString>

#include <iostream>
#include <string>

#include "command_registry.h"
#include "player/time_text.h"
#include "texts/mpeg_header.h"

namespace {

// "mm:ss" as the player shows a length.
std::string minutesSeconds(int64_t seconds) { return minutesSecondsText(seconds).toStdString(); }

bool startsWithId3v2(const std::string& path) {
  QFile f(QString::fromStdString(path));
  return f.open(QIODevice::ReadOnly) && f.read(3) == "ID3";
}

void showFrameReader(const std::string& path, bool& failed) {
  TMPEGHeader reader;
  try {
    reader.ReadHeader(QString::fromStdString(path));
  } catch (const MpegFileError& e) {
    std::cout << "  frame reader:  " << e.what() << "\n";
    failed = true;
    return;
  }
  if (reader.LastReadFoundFrame()) {
    const MpegFrameInfo& i = reader.info();
    std::cout << "  frame reader:  " << minutesSeconds(reader.Duration()) << " (" << reader.Duration()
              << " s; MPEG " << i.version << " layer " << i.layer << ", " << i.bitRate << " kbit/s"
              << (i.xingFound ? " average, length from the Xing frame count" : "") << ", " << i.sampleRate
              << " Hz, frame at byte " << i.audioStart + i.position << ")\n";
  } else {
    std::cout << "  frame reader:  no frame in the " << mpeg::kScanBytes
              << " bytes after the leading tags (the length shows empty)\n";
  }
}

void showTags(const std::string& path, bool& failed) {
  TagLib::MPEG::File file(path.c_str());
  if (!file.isValid()) {
    std::cout << "  TagLib:        cannot read the file as MPEG audio\n";
    failed = true;
    return;
  }
  if (const TagLib::AudioProperties* p = file.audioProperties())
    std::cout << "  TagLib length: " << minutesSeconds(p->lengthInSeconds()) << " (" << p->lengthInSeconds()
              << " s)\n";
  else
    std::cout << "  TagLib length: unknown\n";
  if (file.hasID3v1Tag()) {
    const TagLib::ID3v1::Tag* v1 = file.ID3v1Tag();
    std::cout << "  ID3v1 artist:  \"" << v1->artist().to8Bit(true) << "\"\n";
    std::cout << "  ID3v1 track:   " << v1->track() << "\n";
  } else {
    std::cout << "  ID3v1 tag:     none (artist empty, track 0)\n";
  }
  if (file.hasID3v2Tag() && startsWithId3v2(path))
    std::cout << "  ID3v2 tag:     at the start, " << file.ID3v2Tag()->header()->completeTagSize() << " bytes\n";
  else
    std::cout << "  ID3v2 tag:     none at the start\n";
}

int runMp3Info(const promenix::data::Args& args) {
  if (args.positional.empty()) throw promenix::data::UsageError("name at least one file");
  bool failed = false;
  for (const std::string& path : args.positional) {
    std::cout << path << "\n";
    showFrameReader(path, failed);
    if (QFile::exists(QString::fromStdString(path))) showTags(path, failed);
  }
  return failed ? 1 : 0;
}

}  // namespace

PROMENIX_DATA_COMMAND(mp3info, "mp3info FILE...",
                      "length by the frame reader and the tag data the import reads (TagLib)", runMp3Info)
