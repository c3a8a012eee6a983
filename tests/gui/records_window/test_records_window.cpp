// The catalogue maintenance window driven as a caller drives it, on a real
// program folder: the import of new recordings from its panel, declining
// it, deleting a song through the main window's menu, and a recording name
// that points outside the music folder.
#include <QApplication>
#include <QDir>
#include <QFile>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QTest>
#include <QToolButton>
#include <gtest/gtest.h>

#include "db_grid.h"
#include "dbase/table.h"
#include "edit_navigator.h"
#include "installation.h"
#include "main_menu.h"
#include "mp3_fixtures.h"
#include "song_list_panel.h"
#include "top_level_watcher.h"
#include "u_global.h"
#include "u_menu.h"
#include "u_records.h"

using namespace u_global;

namespace {

// Song 3's recording name "Taken" is the one an import file will clash with. The previous
// notification box and tone sink are kept and restored in TearDown.
class RecordsWindowTest : public ::testing::Test {
 protected:
  void SetUp() override {
    inst.addSongs({{1, "Alpha", "alpha", 5, ""}, {2, "Bravo", "bravo", 5, ""}, {3, "Taken", "Taken", 5, ""}});
    // The folder for new recordings must exist before configure.
    QDir(inst.folder()).mkpath("newrec");
    inst.configure();
    oldBox = SetNotifyBox([this](const QString& text) { messages << text; });
    oldTone = SetToneSink([](int, int) {});
  }
  void TearDown() override {
    SetNotifyBox(oldBox);
    SetToneSink(oldTone);
  }
  QString newRec(const QString& name) const { return inst.folder() + "/newrec/" + name; }
  QString music(const QString& name) const { return inst.musicFolder() + "/" + name; }
  // Processing events after show lets the window's activation work run, such as offering the
  // import panel, before the test checks anything.
  std::unique_ptr<TF_Records> openWindow() {
    auto w = std::make_unique<TF_Records>();
    w->show();
    QApplication::processEvents();
    return w;
  }
  // Reads a stored field by row index in the table's current order, not through the grid's
  // display.
  std::string field(TF_Records& w, int row, const char* name) {
    dbase::Table* t = w.Records();
    return t->textAt(size_t(row), t->schema().fieldIndex(name));
  }

  Installation inst;
  QStringList messages;
  NotifyBox oldBox;
  ToneSink oldTone;
};

TEST_F(RecordsWindowTest, ImportTakesTheGoodFilesAndReportsAndKeepsTheOthers) {
  if (!mp3test::haveTools()) GTEST_SKIP() << "lame and sox are needed for the MP3 fixtures";
  const QDir dir(inst.folder() + "/newrec");
  const QStringList small = {"-b", "8"};
  // The 59 and 605 seconds give the durations 00:00:59 and 00:10:05 checked below; the track tag 7
  // becomes LFD_NR 7.
  ASSERT_FALSE(mp3test::encode(dir, "Seven.mp3", 59, 8000, 1, small + QStringList{"--ta", "Joe", "--tn", "7"}).isEmpty());
  ASSERT_FALSE(mp3test::encode(dir, "Long.MP3", 605, 8000, 1, small).isEmpty());
  // Taken.mp3 has the same name as song 3's file in the music folder, so its import is refused.
  ASSERT_TRUE(QFile::copy(newRec("Seven.mp3"), newRec("Taken.mp3")));  // the name of song 3's file
  // Text pretending to be an MP3 is refused as unreadable.
  ASSERT_TRUE(mp3test::writeFile(newRec("Broken.mp3"), "not an mp3"));
  // The intermediate WAV files are removed so that the folder holds exactly the four MP3 files the
  // progress label counts.
  for (const QString& wav : dir.entryList({"*.wav"})) QFile::remove(dir.filePath(wav));
  // The existing file's size shows afterwards that the refused copy did not overwrite it.
  const qint64 olderSize = QFileInfo(music("Taken.mp3")).size();
  // The global current song picks the row the window opens on.
  CurrentSongNr = 2;

  auto w = openWindow();
  EXPECT_EQ(w->Records()->integer("LFD_NR"), 2);  // opens on the main window's song
  EXPECT_EQ(w->windowTitle(), Titel + ID(53));
  ASSERT_TRUE(w->Pan_RecFound->isVisible());
  EXPECT_EQ(w->Lbl_RecFound->text(), ID(48));
  EXPECT_FALSE(w->Btn_RecordsExit->isVisible());
  EXPECT_FALSE(w->DBN_Records->isVisible());
  EXPECT_FALSE(w->Btn_DelRecord->isVisible());
  // The window holds the catalogue to itself.
  EXPECT_THROW(dbase::Table::open(inst.dataFolder().toStdString(), "records.dbf", true, false), dbase::Error);

  QStringList progress;
  QTimer watch;
  // A zero-interval timer fires whenever the import lets events run. It collects each distinct
  // progress text while the import is running.
  QObject::connect(&watch, &QTimer::timeout, [&] {
    if (w->importing() && !progress.contains(w->Lbl_RecProgress->text())) progress << w->Lbl_RecProgress->text();
  });
  watch.start(0);
  QTest::mouseClick(w->Btn_RecYes, Qt::LeftButton);
  watch.stop();

  // Files go in name order, Broken, Long.MP3, Seven, Taken, so Long is the second of four.
  EXPECT_TRUE(progress.contains("2 / 4\nLong.MP3")) << progress.join('|').toStdString();
  // Two files are refused: Broken (not an MP3) and Taken (name clash); the clash is reported with
  // the music folder's path.
  ASSERT_EQ(messages.size(), 2) << messages.join('|').toStdString();
  // The paths as configured (relative to the program folder).
  EXPECT_EQ(messages[0].toStdString(), (ID(49) + "\r" + NewRec_Lw + "/Broken.mp3\r" + ID(50)).toStdString());
  EXPECT_EQ(messages[1].toStdString(), (ID(49) + "\r" + Music_Lw + "/Taken.mp3\r" + ID(50)).toStdString());
  EXPECT_FALSE(w->Pan_RecFound->isVisible());
  EXPECT_TRUE(w->Btn_RecordsExit->isVisible());
  EXPECT_TRUE(w->DBN_Records->isVisible());
  // Stored order: the new songs at the end, numbered by track or as the next.
  ASSERT_EQ(w->Records()->rowCount(), 5u);
  EXPECT_EQ(w->DBGrid_Records->model()->rowCount(), 5);
  // Long has no track tag, so it gets the next number, 4, after songs 1 to 3.
  EXPECT_EQ(field(*w, 3, "RECORDNAME"), "Long");
  EXPECT_EQ(field(*w, 3, "LFD_NR"), "4");
  // 605 seconds are 10 minutes and 5 seconds.
  EXPECT_EQ(field(*w, 3, "DAUER"), "00:10:05");
  EXPECT_EQ(field(*w, 4, "RECORDNAME"), "Seven");
  EXPECT_EQ(field(*w, 4, "LFD_NR"), "7");
  EXPECT_EQ(field(*w, 4, "DAUER"), "00:00:59");
  EXPECT_EQ(field(*w, 4, "INTERPRETE"), "Joe");
  // Imported files are moved out of the folder; refused ones stay there.
  EXPECT_EQ(QDir(inst.folder() + "/newrec").entryList(QDir::Files), QStringList({"Broken.mp3", "Taken.mp3"}));
  EXPECT_TRUE(QFile::exists(music("Long.MP3")));
  EXPECT_EQ(QFileInfo(music("Taken.mp3")).size(), olderSize);  // the older song's file is untouched
  // A title click orders the rows again.
  w->DBGrid_Records->titleClicked(0);
  EXPECT_EQ(field(*w, 4, "LFD_NR"), "7");
  EXPECT_EQ(field(*w, 0, "LFD_NR"), "1");

  // Showing the delete panel brings its controls into the accessibility check too.
  w->Btn_DelRecord->click();  // every control in view
  // Checks every named, non-Qt-internal visible widget.
  for (QWidget* c : w->findChildren<QWidget*>())
    if (!c->objectName().isEmpty() && !c->objectName().startsWith("qt_") && c->isVisibleTo(w.get()))
      EXPECT_FALSE(c->accessibleName().isEmpty()) << c->objectName().toStdString();
}

TEST_F(RecordsWindowTest, DecliningLeavesTheRecordingsAndTheNextActivationOffersThemAgain) {
  // The content is never read, because declining imports nothing.
  ASSERT_TRUE(mp3test::writeFile(newRec("Later.mp3"), "whatever"));
  auto w = openWindow();
  ASSERT_TRUE(w->Pan_RecFound->isVisible());
  QTest::mouseClick(w->Btn_RecNo, Qt::LeftButton);
  EXPECT_FALSE(w->Pan_RecFound->isVisible());
  EXPECT_TRUE(w->Btn_RecordsExit->isVisible());
  EXPECT_TRUE(QFile::exists(newRec("Later.mp3")));
  EXPECT_EQ(w->Records()->rowCount(), 3u);
  // The file is still in the folder, so the next activation offers the import again.
  w->FormActivate();
  EXPECT_TRUE(w->Pan_RecFound->isVisible());
  EXPECT_TRUE(w->Btn_RecYes->isVisible());
}

TEST_F(RecordsWindowTest, AnEditedCellIsStoredAndItsSongBecomesTheOneToReturnTo) {
  CurrentSongNr = 1;
  auto w = openWindow();
  DbTableModel* model = w->DBGrid_Records->tableModel();
  // Setting the title of row 2 (song 3) stores it at once and makes song 3 the current song.
  EXPECT_TRUE(model->setData(model->index(2, 1), "Taken Anew"));
  EXPECT_EQ(CurrentSongNr, 3);
  EXPECT_EQ(field(*w, 2, "TITEL"), "Taken Anew");
  // A value the field refuses is reported and changes nothing.
  EXPECT_FALSE(model->setData(model->index(1, 0), "many digits 1234567"));
  EXPECT_EQ(messages.size(), 1);
  EXPECT_EQ(field(*w, 1, "LFD_NR"), "2");
  EXPECT_FALSE(w->Records()->editing());

  // The navigator's edit, cancel and post work on the cell editor.
  auto typeIntoTitle = [&](const QString& text) {
    w->DBGrid_Records->setCurrentIndex(model->index(0, 1));
    w->DBN_Records->Edit->click();
    auto* editor = qobject_cast<QLineEdit*>(w->DBGrid_Records->indexWidget(model->index(0, 1)));
    ASSERT_NE(editor, nullptr);
    editor->setText(text);
  };
  typeIntoTitle("Dropped");
  // Cancel drops the typed text and removes the cell editor.
  w->DBN_Records->Cancel->click();
  EXPECT_EQ(field(*w, 0, "TITEL"), "Alpha");
  EXPECT_EQ(w->DBGrid_Records->indexWidget(model->index(0, 1)), nullptr);
  typeIntoTitle("Kept");
  w->DBN_Records->Post->click();
  EXPECT_EQ(field(*w, 0, "TITEL"), "Kept");
  // Posting on row 0 makes its song current again, so the current song goes from 3 back to 1.
  EXPECT_EQ(CurrentSongNr, 1);
}

// Deleting through the main window's menu: the song and its file go, and
// the main window comes back on the song the catalogue window chose.
TEST_F(RecordsWindowTest, DeletingASongAfterConfirmationReturnsTheMainWindowToItsNeighbour) {
  struct Case {
    // The song selected first, the one deleted, and the song the main window should come back on.
    int current, deleted, back;
  };
  // Deleting the first song leads to song 2, and deleting the last song also leads to song 2.
  for (const Case c : {Case{1, 1, 2}, Case{3, 3, 2}}) {
    SCOPED_TRACE(c.current);
    // Each case gets a fresh installation so that the first deletion does not carry into the
    // second.
    Installation own;
    own.addSongs({{1, "Alpha", "alpha", 5, ""}, {2, "Bravo", "bravo", 5, ""}, {3, "Charlie", "charlie", 5, ""}});
    own.configure();
    auto menu = std::make_unique<TF_Menu>();
    menu->show();
    QApplication::processEvents();
    ASSERT_TRUE(menu->Menu->Men_Records->isEnabled());
    menu->Songs->locateSong(c.current);
    const QString file = own.musicFolder() + (c.deleted == 1 ? "/alpha.mp3" : "/charlie.mp3");
    bool mainHidden = false;
    // On the catalogue window only: checks that it opened on the current song, deletes it,
    // confirms and leaves.
    TopLevelWatcher watcher([&](QWidget* top) {
      auto* w = qobject_cast<TF_Records*>(top);
      if (!w) return false;
      mainHidden = !menu->isVisible();
      EXPECT_EQ(w->Records()->integer("LFD_NR"), c.current);
      QTest::mouseClick(w->Btn_DelRecord, Qt::LeftButton);
      EXPECT_TRUE(w->Pan_RecDel->isVisible());
      QTest::mouseClick(w->Btn_DelYes, Qt::LeftButton);
      EXPECT_FALSE(w->Pan_RecDel->isVisible());
      QTest::mouseClick(w->Btn_RecordsExit, Qt::LeftButton);
      return true;
    });
    menu->Men_RecordsClick();
    EXPECT_EQ(watcher.handled(), 1);
    EXPECT_TRUE(mainHidden);
    EXPECT_TRUE(menu->isVisible());
    EXPECT_TRUE(messages.isEmpty()) << messages.join('|').toStdString();
    EXPECT_FALSE(QFile::exists(file));
    EXPECT_EQ(menu->Songs->Records1()->rowCount(), 2u);
    EXPECT_EQ(menu->Songs->currentSongNr(), c.back);
    // No records_1.dbf may be left in the data folder after the delete.
    EXPECT_FALSE(QFile::exists(own.dataFolder() + "/records_1.dbf"));
  }
}

TEST_F(RecordsWindowTest, ACatalogueHeldElsewhereIsReportedAndTheMainWindowGoesOn) {
  auto menu = std::make_unique<TF_Menu>();
  menu->show();
  QApplication::processEvents();
  menu->Songs->locateSong(2);
  // Kept open for the rest of the test, so the catalogue window cannot take the table. One message
  // naming records is expected, and the main window stays on song 2.
  auto other = dbase::Table::open(inst.dataFolder().toStdString(), "records.dbf", true, false);
  menu->Men_RecordsClick();
  ASSERT_EQ(messages.size(), 1);
  EXPECT_TRUE(messages[0].contains("records")) << messages[0].toStdString();
  EXPECT_TRUE(menu->isVisible());
  EXPECT_EQ(menu->Songs->currentSongNr(), 2);
}

TEST_F(RecordsWindowTest, ARecordingNameReachingOutsideTheMusicFolderIsRefused) {
  // "../victim" would resolve to victim.mp3 in the program folder, outside the music folder.
  inst.addSongs({{9, "Victim", "../victim", 5, ""}}, false);
  ASSERT_TRUE(mp3test::writeFile(inst.folder() + "/victim.mp3", "not to be deleted"));
  CurrentSongNr = 9;
  auto w = openWindow();
  ASSERT_EQ(w->Records()->integer("LFD_NR"), 9);
  QTest::mouseClick(w->Btn_DelRecord, Qt::LeftButton);
  QTest::mouseClick(w->Btn_DelYes, Qt::LeftButton);
  // The delete is refused with a message quoting the name; the file, all four rows and the current
  // song stay as they were.
  ASSERT_EQ(messages.size(), 1);
  EXPECT_TRUE(messages[0].contains("../victim")) << messages[0].toStdString();
  EXPECT_TRUE(QFile::exists(inst.folder() + "/victim.mp3"));
  EXPECT_EQ(w->Records()->rowCount(), 4u);
  EXPECT_EQ(CurrentSongNr, 9);
}

}  // namespace
