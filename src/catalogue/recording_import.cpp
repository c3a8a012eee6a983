#include "recording_import.h"

#include <QFile>
#include <QFileInfo>
#include <QTemporaryFile>

#include <taglib/id3v1tag.h>
#include <taglib/mpegfile.h>
#include <taglib/mpegproperties.h>
#include <unistd.h>

#include "dbase/table.h"
#include "rtf/code_page.h"
#include "song_file.h"
#include "table_layouts.h"
#include "u_global.h"

namespace catalogue {

namespace {

QString twoDigits(int n) { return QStringLiteral("%1").arg(n, 2, 10, QLatin1Char('0')); }

// The copy under a temporary name in the target's folder: flushed to disk,
// then renamed into place (a rename never replaces an existing file). The
// temporary file removes itself on every way out but success.
bool copyCarefully(const QString& source, const QString& target) {
  QFile in(source);
  if (!in.open(QIODevice::ReadOnly)) return false;
  const QFileInfo info(target);
  QTemporaryFile out(info.absolutePath() + QStringLiteral("/.") + info.fileName() + QStringLiteral(".XXXXXX.part"));
  if (!out.open()) return false;
  QByteArray buffer(1 << 20, Qt::Uninitialized);
  for (;;) {
    const qint64 n = in.read(buffer.data(), buffer.size());
    if (n < 0) return false;
    if (n == 0) break;
    if (out.write(buffer.constData(), n) != n) return false;
  }
  if (!out.flush() || ::fsync(out.handle()) != 0) return false;
  out.close();
  if (!QFile::rename(out.fileName(), target)) return false;
  out.setAutoRemove(false);
  return true;
}

// A recording name the catalogue can store whole, so that the row leads
// back to its file: code page 1252 only, within the field's width.
bool fitsRecordName(const QString& stem) {
  const QByteArray bytes = rtf::encodeCp1252String(stem);
  const QString back = rtf::decodeBytes(bytes, rtf::kDefaultCodePage);
  const TableLayout* songs = findLayout("records.dbf");
  const int width = songs ? songs->schema.fields[size_t(songs->schema.fieldIndex("RECORDNAME"))].length : 60;
  return back == stem && bytes.size() <= width;
}

}  // namespace

QString songLengthText(int seconds) {
  seconds = std::max(seconds, 0);
  return twoDigits(seconds / 3600) + QLatin1Char(':') + twoDigits(seconds / 60 % 60) + QLatin1Char(':') +
         twoDigits(seconds % 60);
}

std::optional<RecordingTags> readRecordingTags(const QString& path) {
  TagLib::MPEG::File file(QFile::encodeName(path).constData(), true, TagLib::AudioProperties::Average);
  // TagLib opens any file; only one with an MPEG frame is a recording.
  if (!file.isValid() || !file.audioProperties() || file.firstFrameOffset() < 0 ||
      file.audioProperties()->bitrate() <= 0)
    return std::nullopt;
  RecordingTags tags;
  tags.seconds = file.audioProperties()->lengthInSeconds();
  if (TagLib::ID3v1::Tag* v1 = file.ID3v1Tag(false)) {
    tags.track = int(v1->track());
    tags.artist = QString::fromStdWString(v1->artist().toWString()).trimmed();
  }
  return tags;
}

bool placeFile(const QString& source, const QString& target, Placing placing) {
  if (QFileInfo::exists(target)) return false;
  if (placing == Placing::LinkOrCopy) {
    const QByteArray from = QFile::encodeName(source), to = QFile::encodeName(target);
    if (::link(from.constData(), to.constData()) == 0) return true;
    if (errno == EEXIST) return false;  // never replace, even a file that appeared meanwhile
  }
  return copyCarefully(source, target);
}

RecordingImport::RecordingImport(QString newRecordingsFolder, QString musicFolder, Placing placing)
    : newFolder_(std::move(newRecordingsFolder)), musicFolder_(std::move(musicFolder)), placing_(placing) {}

QStringList RecordingImport::waiting() const {
  return u_global::ListFiles(newFolder_ + QLatin1Char('/'), QStringLiteral("*.mp3"));
}

RecordingImport::Item RecordingImport::prepare(const QString& name) const {
  Item item;
  item.name = name;
  const QString source = newFolder_ + QLatin1Char('/') + name;
  item.path = source;
  // The recording name is the file name without ".mp3"; it must lead back to
  // this file in the music folder.
  if (name.size() <= 4 || !songFilePath(musicFolder_, name.chopped(4)) || !fitsRecordName(name.chopped(4))) {
    item.status = Status::BadName;
    return item;
  }
  const QString placed = musicFolder_ + QLatin1Char('/') + name;
  if (QFileInfo::exists(placed)) {
    item.status = Status::NameTaken;
    item.path = placed;
    return item;
  }
  const std::optional<RecordingTags> tags = readRecordingTags(source);
  if (!tags) {
    item.status = Status::Unreadable;
    return item;
  }
  item.tags = *tags;
  if (!placeFile(source, placed, placing_)) {
    item.status = QFileInfo::exists(placed) ? Status::NameTaken : Status::NotPlaced;
    if (item.status == Status::NameTaken) item.path = placed;
    return item;
  }
  item.status = Status::Ready;
  return item;
}

RecordingImport::Item RecordingImport::finish(dbase::Table& songs, Item item) const {
  if (item.status != Status::Ready) return item;
  const QString placed = musicFolder_ + QLatin1Char('/') + item.name;
  const QByteArray title = rtf::encodeCp1252String(item.name.chopped(4));
  try {
    songs.selectTag("Lfd_Nr");
    int nextNr = 1;  // the first song of an empty catalogue
    if (!songs.isEmpty()) {
      songs.last();
      nextNr = int(songs.integer("LFD_NR")) + 1;
    }
    item.songNr = item.tags.track != 0 ? item.tags.track : nextNr;
    songs.append();
    songs.setInteger("LFD_NR", item.songNr);
    songs.setText("TITEL", title.toStdString());
    songs.setText("DAUER", songLengthText(item.tags.seconds).toStdString());
    songs.setText("LEVEL", "--");
    songs.setText("INTERPRETE",
                  item.tags.artist.isEmpty() ? "---" : rtf::encodeCp1252String(item.tags.artist).toStdString());
    songs.setText("BSTNR", "---");
    songs.setText("Bemerkunge", "---");
    songs.setText("RECORDNAME", title.toStdString());
    songs.setMemo("MODULE", "Lyrics not available\r");
    songs.post();
  } catch (const std::exception& e) {
    if (songs.editing()) songs.cancel();
    QFile::remove(placed);  // the recording stays only in the new-recordings folder
    item.status = Status::TableFailed;
    item.message = QString::fromLocal8Bit(e.what());
    return item;
  }
  QFile::remove(newFolder_ + QLatin1Char('/') + item.name);
  item.status = Status::Imported;
  item.path = placed;
  return item;
}

}  // namespace catalogue
