// The import of new recordings without a window: the rows it writes from
// real MP3 files (encoded by lame with ID3 tags), and the files it never
// loses or replaces.
#include <QDir>
#include <QFile>
#include <QTemporaryDir>
#include <gtest/gtest.h>

#include "catalogue/data_folder.h"
#include "catalogue/recording_import.h"
#include "dbase/table.h"
#include "mp3_fixtures.h"

using catalogue::Placing;
using catalogue::RecordingImport;
using Status = RecordingImport::Status;

namespace {

// Tagged recordings, encoded once: a 59 s file with track 7 and an artist,
// a 10:05 file without tags (named in capitals).
class Recordings {
 public:
  // Both files use lame's "-b 8" bitrate; only seven.mp3 gets lame's title, artist and track tags,
  // and their lengths of 59 s and 605 s come back as "00:00:59" and "00:10:05" at 465.
  Recordings() {
    const QDir dir(folder_.path());
    const QStringList small = {QStringLiteral("-b"), QStringLiteral("8")};
    seven_ = mp3test::encode(dir, QStringLiteral("seven.mp3"), 59, 8000, 1,
                             small + QStringList{"--tt", "Seven", "--ta", "Joe Caller", "--tn", "7"});
    long_ = mp3test::encode(dir, QStringLiteral("long.mp3"), 605, 8000, 1, small);
  }
  // A path left empty means encoding failed; SetUp checks both before any test uses them.
  QString seven_, long_;

 private:
  // The temporary folder lives as long as this object, which is a function static, so the encoded
  // files persist across all tests of the run.
  QTemporaryDir folder_;
};

// Built on first use; since GTEST_SKIP returns from SetUp before recordings() is called, a run
// without the tools never encodes.
const Recordings& recordings() {
  static const Recordings r;
  return r;
}

class RecordingImportTest : public ::testing::Test {
 protected:
  void SetUp() override {
    if (!mp3test::haveTools()) GTEST_SKIP() << "lame and sox are needed for the MP3 fixtures";
    ASSERT_FALSE(recordings().seven_.isEmpty());
    ASSERT_FALSE(recordings().long_.isEmpty());
    QDir(root.path()).mkpath("new");
    QDir(root.path()).mkpath("music");
    catalogue::createDataFolder(data().toStdString());
    songs = dbase::Table::open(data().toStdString(), "records.dbf", false, true);
    // Numbers 12, 1 and 7 are appended out of order, so the highest number (12) is not in the last
    // row; the next free number is 13.
    for (int nr : {12, 1, 7}) {
      songs->append();
      songs->setInteger("LFD_NR", nr);
      songs->setText("RECORDNAME", "old" + std::to_string(nr));
      songs->post();
    }
  }
  QString data() const { return root.filePath("data"); }
  QString fresh(const QString& name) const { return root.filePath("new/" + name); }
  QString music(const QString& name) const { return root.filePath("music/" + name); }
  void put(const QString& fixture, const QString& name) { ASSERT_TRUE(QFile::copy(fixture, fresh(name))); }
  void putText(const QString& path, const QByteArray& text) { ASSERT_TRUE(mp3test::writeFile(path, text)); }
  RecordingImport importer(Placing placing = Placing::LinkOrCopy) const {
    return RecordingImport(root.filePath("new"), root.filePath("music"), placing);
  }
  QStringList musicFiles() const {
    // Hidden files are listed too, so a leftover hidden temporary file would show up in the
    // comparisons.
    return QDir(root.filePath("music")).entryList(QDir::Files | QDir::Hidden, QDir::Name);
  }

  QTemporaryDir root;
  std::unique_ptr<dbase::Table> songs;
};

TEST(SongLengthText, HoursMinutesAndSecondsOfTwoDigits) {
  const std::pair<int, const char*> cases[] = {
      {0, "00:00:00"}, {59, "00:00:59"}, {205, "00:03:25"}, {605, "00:10:05"}, {3725, "01:02:05"}};
  // For example, 3725 s is 1 h 2 min 5 s, giving "01:02:05"; every field has two digits, including
  // hours.
  for (const auto& [seconds, text] : cases) EXPECT_EQ(catalogue::songLengthText(seconds), text) << seconds;
}

TEST_F(RecordingImportTest, RowsTakeTrackNumberOrNextNumberLengthArtistAndPlaceholders) {
  put(recordings().seven_, "Seven Steps.mp3");
  put(recordings().long_, "Long Walk.MP3");
  const RecordingImport import = importer();
  // Both files are waiting, the capitalised ".MP3" extension included, listed in name order.
  ASSERT_EQ(import.waiting(), QStringList({"Long Walk.MP3", "Seven Steps.mp3"}));

  struct Expected {
    const char* file;
    int nr;  // track 7 although a song 7 exists; otherwise the highest number plus one
    const char* title;
    const char* length;
    const char* artist;
  };
  // In the order imported: the number without a track follows the highest so far.
  const Expected cases[] = {{"Seven Steps.mp3", 7, "Seven Steps", "00:00:59", "Joe Caller"},
                            {"Long Walk.MP3", 13, "Long Walk", "00:10:05", "---"}};
  for (const Expected& c : cases) {
    SCOPED_TRACE(c.file);
    const qint64 size = QFileInfo(fresh(c.file)).size();
    const RecordingImport::Item item = import.importOne(*songs, c.file);
    ASSERT_EQ(item.status, Status::Imported);
    EXPECT_EQ(item.songNr, c.nr);
    songs->selectTag("");
    // The row just written is read back as the table's last row.
    songs->last();
    EXPECT_EQ(songs->integer("LFD_NR"), c.nr);
    EXPECT_EQ(songs->text("TITEL"), c.title);
    EXPECT_EQ(songs->text("RECORDNAME"), c.title);
    EXPECT_EQ(songs->text("DAUER"), c.length);
    EXPECT_EQ(songs->text("LEVEL"), "--");
    EXPECT_EQ(songs->text("INTERPRETE"), c.artist);
    EXPECT_EQ(songs->text("BSTNR"), "---");
    EXPECT_EQ(songs->text("BEMERKUNGE"), "---");
    EXPECT_EQ(songs->memo("MODULE"), "Lyrics not available\r");
    EXPECT_FALSE(QFile::exists(fresh(c.file)));
    // The file leaves the new folder and arrives in the music folder at the same size.
    EXPECT_EQ(QFileInfo(music(c.file)).size(), size);
  }
  // Three starting rows plus the two imported.
  EXPECT_EQ(songs->rowCount(), 5u);
}

TEST_F(RecordingImportTest, AFileThatCannotBeTakenOverStaysAndNothingIsWritten) {
  putText(music("Taken.mp3"), "the older song");
  put(recordings().seven_, "Taken.mp3");
  putText(fresh("Broken.mp3"), "no audio in here, just text");
  put(recordings().seven_, "Best..Of.mp3");
  put(recordings().seven_, QString(61, 'x') + ".mp3");  // longer than a recording name holds
  const struct {
    QString name;
    Status status;
    QString path;
  } cases[] = {{"Taken.mp3", Status::NameTaken, music("Taken.mp3")},
               {"Broken.mp3", Status::Unreadable, fresh("Broken.mp3")},
               {"Best..Of.mp3", Status::BadName, fresh("Best..Of.mp3")},
               {QString(61, 'x') + ".mp3", Status::BadName, fresh(QString(61, 'x') + ".mp3")}};
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name.toStdString());
    const RecordingImport::Item item = importer().importOne(*songs, c.name);
    EXPECT_EQ(item.status, c.status);
    EXPECT_EQ(item.path, c.path);
    EXPECT_TRUE(QFile::exists(fresh(c.name)));
  }
  // Nothing was placed, and the older Taken.mp3 keeps its content, checked at 513.
  EXPECT_EQ(musicFiles(), QStringList{"Taken.mp3"});
  QFile older(music("Taken.mp3"));
  ASSERT_TRUE(older.open(QIODevice::ReadOnly));
  EXPECT_EQ(older.readAll(), "the older song");
  EXPECT_EQ(songs->rowCount(), 3u);
}

TEST_F(RecordingImportTest, TheCopyLeavesOneCompleteFileAndAFailedCopyLeavesNone) {
  put(recordings().seven_, "Copied.mp3");
  // The content is read before the import, because the import removes the source file.
  const QByteArray content = [&] {
    QFile f(fresh("Copied.mp3"));
    f.open(QIODevice::ReadOnly);
    return f.readAll();
  }();
  EXPECT_EQ(importer(Placing::Copy).importOne(*songs, "Copied.mp3").status, Status::Imported);
  EXPECT_EQ(musicFiles(), QStringList{"Copied.mp3"});  // no temporary file left
  QFile copied(music("Copied.mp3"));
  ASSERT_TRUE(copied.open(QIODevice::ReadOnly));
  EXPECT_EQ(copied.readAll(), content);
  EXPECT_FALSE(QFile::exists(fresh("Copied.mp3")));

  // The music folder is gone: nothing can be placed, the recording stays.
  put(recordings().seven_, "Stays.mp3");
  // The target folder "missing" was never created, so the copy has nowhere to go.
  const RecordingImport nowhere(root.filePath("new"), root.filePath("missing"), Placing::Copy);
  const RecordingImport::Item item = nowhere.importOne(*songs, "Stays.mp3");
  EXPECT_EQ(item.status, Status::NotPlaced);
  EXPECT_EQ(item.path, fresh("Stays.mp3"));
  EXPECT_TRUE(QFile::exists(fresh("Stays.mp3")));
  // Copied.mp3 added the fourth row; Stays.mp3 added none.
  EXPECT_EQ(songs->rowCount(), 4u);
}

TEST_F(RecordingImportTest, ARowTheTableRefusesTakesThePlacedFileBackOut) {
  put(recordings().seven_, "Refused.mp3");
  songs.reset();
  // The table is reopened read-only, after the writable handle is released, so appending the row
  // fails after the file is placed; the file must then leave the music folder and be back in the
  // new folder.
  auto readOnly = dbase::Table::open(data().toStdString(), "records.dbf", true, false);
  const RecordingImport::Item item = importer().importOne(*readOnly, "Refused.mp3");
  EXPECT_EQ(item.status, Status::TableFailed);
  EXPECT_FALSE(item.message.isEmpty());
  EXPECT_TRUE(QFile::exists(fresh("Refused.mp3")));
  EXPECT_TRUE(musicFiles().isEmpty());
  EXPECT_EQ(readOnly->rowCount(), 3u);
}

}  // namespace
