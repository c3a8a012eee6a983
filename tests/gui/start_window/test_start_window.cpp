// The start window driven headless: its file checks at creation (with the
// reorganisation window for a lost index), the song check behind Start, and
// its layout.
#include <QApplication>
#include <QFile>
#include <QLabel>
#include <QPushButton>
#include <QTemporaryDir>
#include <QTest>
#include <gtest/gtest.h>

#include <functional>

#include "catalogue/song_generator.h"
#include "dbase/table.h"
#include "start_checks.h"
#include "start_layout.h"
#include "top_level_watcher.h"
#include "u_global.h"
#include "u_main.h"
#include "u_neuindiz.h"

using namespace u_global;

namespace {

// A carriage return character. The expected message texts below join their parts with two of
// these, so line breaks inside a message are compared exactly.
const QString kCr(QChar(13));

// Reads Music_Lw each time it is called, so after a case points the music folder at a new install
// the paths follow it.
QString songFile(int number) {
  return Music_Lw + "/" + QString::fromStdString(catalogue::generatedRecordName(number)) + ".mp3";
}

// Each test gets a fresh temporary root that holds the data and music folders. SetUp routes every
// notification into `messages` so the tests can compare them. TearDown puts the earlier hooks
// back.
class StartWindow : public ::testing::Test {
 protected:
  QTemporaryDir root;
  QStringList messages;
  // The hooks that were installed before SetUp. TearDown reinstalls them so later tests are not
  // left writing into a dead fixture.
  NotifyBox oldBox;
  ToneSink oldTone;

  void SetUp() override {
    // Runs first, so the globals assigned below are not wiped again.
    ResetSettings();
    // Closing the start window must not end the QApplication that the later tests share.
    QApplication::setQuitOnLastWindowClosed(false);
    MDBF_Lw = root.filePath("data");
    Music_Lw = root.filePath("music");
    Titel = "Promenix";
    ProgVersion = "3.2.0 Build 30/32-Bit";
    OwnerNotice = "Made by callers";
    IDText[23] = "was not found!";
    IDText[54] = "Back";
    IDText[60] = "Reorganisation";
    IDText[61] = "The tables are being rebuilt.";
    IDText[62] = "Please wait ...";
    IDText[66] = "Version";
    IDText[76] = "The reorganisation is finished.";
    IDText[107] = "The program will now end.";
    // The menu figures give the main window's frame; the reorganisation window is centred in it.
    ScreenWidth = 1920, ScreenHeight = 1080;
    MenuLinks = 384, MenuOben = 122, MenuBreit = 1152, MenuHoehe = 837;
    oldBox = SetNotifyBox([this](const QString& text) { messages << text; });
    // Tones are swallowed, so no test makes a sound.
    oldTone = SetToneSink([](int, int) {});
  }
  void TearDown() override {
    SetNotifyBox(oldBox);
    SetToneSink(oldTone);
    // No global set by one test leaks into the next.
    ResetSettings();
  }

  // Writes into whatever MDBF_Lw and Music_Lw hold at call time.
  void makeCatalogue(int songs) {
    catalogue::generateSongs(MDBF_Lw.toStdString(), songs, Music_Lw.toStdString());
  }
  QString dataFile(const QString& name) const { return MDBF_Lw + "/" + name; }
};

TEST_F(StartWindow, MissingTableOrMemoFileEndsTheStartWithOneMessageEach) {
  struct Case {
    QStringList removed;
    QStringList reported;
  } cases[] = {
      {{"records.dbf", "records.dbt", "records3.dbf"}, {"records.dbf", "records.dbt"}},
      {{"records2.dbt", "records5.dbf"}, {"records2.dbt"}},
  };
  makeCatalogue(2);
  // Every case copies all table, memo and index files except the removed ones into its own folder.
  // The generated catalogue itself stays whole.
  for (const Case& c : cases) {
    SCOPED_TRACE(c.removed.join(" ").toStdString());
    QTemporaryDir copy;
    for (const QString& f : TableAndMemoFiles() + IndexFiles())
      if (!c.removed.contains(f)) QFile::copy(dataFile(f), copy.filePath(f));
    // The data folder is pointed at the copy and restored at the end of the loop, so the next case
    // copies from the full catalogue again.
    const QString folder = MDBF_Lw;
    MDBF_Lw = copy.path();
    StartAbort = false;
    messages.clear();
    // Constructing the window runs the file checks; the window is never shown here.
    TF_Main w;
    QStringList expected;
    for (const QString& f : c.reported)
      expected << "The file: " + copy.path() + "/" + f + " is missing!" + kCr + kCr + "Click to terminate the program.";
    EXPECT_EQ(messages, expected);
    EXPECT_TRUE(StartAbort);
    EXPECT_FALSE(w.isVisible());
    MDBF_Lw = folder;
  }
}

TEST_F(StartWindow, MissingIndexRunsTheReorganisationOnceThenTheStartGoesOn) {
  makeCatalogue(3);
  QFile::remove(dataFile("records.mdx"));
  QFile::remove(dataFile("records4.mdx"));
  QString title, status;
  QRect frame;
  bool succeeded = false;
  // The watcher returns false until the exit button is visible, so it keeps waiting while the
  // rebuild runs. It then records the finished state and clicks the button.
  TopLevelWatcher watcher([&](QWidget* w) {
    auto* d = qobject_cast<TF_NeuIndiz*>(w);
    if (!d || !d->Btn_Exit->isVisible()) return false;
    title = d->windowTitle();
    status = d->Lbl_MDX_Missing1->text();
    frame = QRect(d->pos(), d->size());
    succeeded = d->succeeded();
    QTest::mouseClick(d->Btn_Exit, Qt::LeftButton);
    return true;
  });
  TF_Main w;
  EXPECT_EQ(watcher.handled(), 1);
  EXPECT_TRUE(succeeded);
  EXPECT_EQ(title, "Promenix - Reorganisation");
  EXPECT_EQ(status, "The reorganisation is finished.");
  // 384 + (1152 − 460) / 2 = 730, and 122 + (837 − 390) / 2 = 345.5, which shows as 346.
  EXPECT_EQ(frame, QRect(730, 346, 460, 390));  // centred in the main window's frame
  for (const QString& f : IndexFiles()) EXPECT_TRUE(QFile::exists(dataFile(f))) << f.toStdString();
  EXPECT_FALSE(StartAbort);
  EXPECT_EQ(messages, QStringList());
}

TEST_F(StartWindow, StartChecksEverySongFileBeforeTheMainWindow) {
  struct Case {
    const char* name;
    int songs;
    std::function<void()> spoil;
    std::function<QString()> message;  // nullptr: the check passes
    bool byKeyboard;
  } cases[] = {
      {"all files there", 3, nullptr, nullptr, true},
      {"empty catalogue", 0, nullptr, nullptr, false},
      {"third song's file missing", 5, [] { QFile::remove(songFile(3)); },
       [] {
         return "File #3 " + songFile(3) + " was not found!" + kCr + kCr + "The program will now end.";
       },
       true},
      {"a record name that leaves the music folder", 2,
       [] {
         QFile::copy(songFile(1), Music_Lw + "/../escape.mp3");  // the file exists, outside the folder
         auto songs = dbase::Table::open(MDBF_Lw.toStdString(), "records.dbf", false, false);
         songs->first();
         songs->edit();
         songs->setText("RECORDNAME", "../escape");
         songs->post();
       },
       [] {
         return "File #1 " + Music_Lw + "/../escape.mp3 was not found!" + kCr + kCr + "The program will now end.";
       },
       false},
  };
  // Each case gets its own install folder, so one case's spoilt files cannot reach the next.
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    QTemporaryDir install;
    MDBF_Lw = install.filePath("data");
    Music_Lw = install.filePath("music");
    makeCatalogue(c.songs);
    if (c.spoil) c.spoil();
    StartAbort = false;
    // Reset so the assertion below proves the start set the count, including 0 for the empty
    // catalogue.
    SongCount = 0;
    messages.clear();

    TF_Main w;
    int shown = 0;
    // This replaces the real main window. The lambda only counts calls and checks that the start
    // window has already hidden.
    w.ShowMainWindow = [&] {
      ++shown;
      EXPECT_FALSE(w.isVisible());  // the start window hides behind the main window
    };
    w.show();
    w.activateWindow();
    // The keyboard case needs the window active, so that the Start button holds the focus.
    ASSERT_TRUE(QTest::qWaitForWindowActive(&w));
    if (c.byKeyboard) {
      ASSERT_EQ(QApplication::focusWidget(), w.Btn_Start);
      QTest::keyClick(QApplication::focusWidget(), Qt::Key_Return);
    } else {
      QTest::mouseClick(w.Btn_Start, Qt::LeftButton);
    }
    EXPECT_FALSE(w.isVisible());  // closed: the program ends
    if (c.message) {
      EXPECT_EQ(messages, QStringList{c.message()});
      EXPECT_EQ(shown, 0);
      EXPECT_TRUE(StartAbort);
    } else {
      EXPECT_EQ(messages, QStringList());
      EXPECT_EQ(shown, 1);
      EXPECT_EQ(SongCount, c.songs);
    }
  }
}

TEST_F(StartWindow, SongCheckCountsFoundFilesAndReportsHowFarItHasGot) {
  makeCatalogue(5);
  // Five songs with the fourth file gone. Rows 1 to 3 are found, so the counter goes from 10 to
  // 13, and the check stops at running number 4 and returns false.
  QFile::remove(songFile(4));
  int counter = 10, runningNumber = 0;
  QList<QPair<int, int>> reported;
  auto progress = [&](int done, int total) { reported.append({done, total}); };
  // An interval of 0 ms reports after every row.
  EXPECT_FALSE(CheckSongFiles(counter, runningNumber, progress, 0));
  EXPECT_EQ(counter, 13);
  EXPECT_EQ(runningNumber, 4);
  EXPECT_EQ(Music_Lw + "/" + SongFile, songFile(4));
  // One progress report follows each found row; the failing row gets none.
  EXPECT_EQ(reported, (QList<QPair<int, int>>{{1, 5}, {2, 5}, {3, 5}}));
}

TEST_F(StartWindow, LayoutComesBackToTheFixedFigures) {
  // A window dragged to 900 x 500 is centred by that size, then set back.
  const StartLayout l = ComputeStartLayout(QSize(1920, 1080), QSize(900, 500), QSize(200, 115), QSize(75, 25));
  // (1920 − 900) / 2 = 510 and (1080 − 500) / 2 = 290, while the size goes back to 800 × 445.
  EXPECT_EQ(l.window, QRect(510, 290, 800, 445));

  makeCatalogue(1);
  TF_Main w;
  w.show();
  QApplication::processEvents();
  EXPECT_EQ(QRect(w.pos(), w.size()), QRect(560, 318, 800, 445));  // 317.5 rounds to the even 318
  // Child rectangles are relative to the window. Btn_Start at (800 − 75) / 2 = 362.5 shows as 362,
  // and Btn_Fonttest sits 20 pixels to the right of it.
  const std::pair<QWidget*, QRect> controls[] = {
      {w.Lbl_Titel, {0, 8, 800, 90}},      {w.Lbl_CopyRight, {0, 98, 800, 25}},
      {w.Lbl_Version, {0, 123, 800, 25}},  {w.Img_Logo, {290, 158, 220, 220}},
      {w.Pan_Warten, {300, 189, 200, 115}}, {w.Btn_Start, {362, 388, 75, 25}},
      {w.Btn_Fonttest, {457, 388, 75, 25}}};
  for (const auto& [control, rect] : controls) EXPECT_EQ(control->geometry(), rect) << control->objectName().toStdString();
  EXPECT_FALSE(w.Btn_Fonttest->isVisible());
  EXPECT_FALSE(w.Pan_Warten->isVisible());
  EXPECT_FALSE(w.Img_Logo->pixmap().isNull());
  EXPECT_EQ(w.windowTitle(), "Promenix");
  EXPECT_EQ(w.Lbl_Titel->text(), "Promenix");
  EXPECT_EQ(w.Lbl_CopyRight->text(), "Made by callers");
  EXPECT_EQ(w.Lbl_Version->text(), "Version: 3.2.0 Build 30/32-Bit");
  // A resize to another size does not hold; the window stays 800 × 445.
  w.resize(900, 500);
  QApplication::processEvents();
  EXPECT_EQ(w.size(), QSize(800, 445));
}

}  // namespace
