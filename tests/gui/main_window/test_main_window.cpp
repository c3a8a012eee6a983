// The main window driven as a caller drives it: the song list with its
// searches, title clicks and keys, the panes that follow the current song,
// activation, and the layout it applies.
#include <QApplication>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QSignalSpy>
#include <QSlider>
#include <QTabWidget>
#include <QTableWidget>
#include <QTest>
#include <QToolButton>
#include <gtest/gtest.h>

#include "db_grid.h"
#include "dbase/table.h"
#include "installation.h"
#include "player_controller.h"
#include "player_panel.h"
#include "playlist_panel.h"
#include "rich_text_view.h"
#include "song_list_panel.h"
#include "text_panes.h"
#include "u_global.h"
#include "u_menu.h"
#include "u_neuindiz.h"
#include "help_key.h"
#include "help_viewer.h"

#include <QTimer>

using namespace u_global;

namespace {

// Each test gets a fresh installation and a shown, active main window. The installation holds five
// named songs, sixty filler songs numbered 200 to 259, two module texts and one gimmick text.
// Notify-box texts are collected in `messages`, so a test can assert that none or exactly one
// appeared.
class MainWindowTest : public ::testing::Test {
 protected:
  void SetUp() override {
    // Each entry is number, title, record name, length and lyrics. Alpha's 187 seconds is what
    // activation shows as "03:07". Charlie's 75*60+12 = 4512 seconds shows as "75:12", so minutes
    // are not folded into hours.
    inst.addSongs({
        {1, "Alpha Song", "alpha", 187, "{\\rtf1\\ansi Alpha lyrics\\par}"},
        {2, "Bravo Song", "Bravo", 10, "Bravo lyrics\r"},
        {12, "Charlie", "charlie", 75 * 60 + 12, ""},
        {120, "Delta", "delta", 20, ""},
        {7, "Echo", "ECHO two", 30, ""},
    });
    // The sixty fillers bring the list to 65 rows, last index 64. The page-key tests need that
    // many rows, so a 25-row page from row 0 stays clear of the end.
    for (int nr = 200; nr < 260; ++nr)
      inst.addSongs({{nr, "Zulu " + std::to_string(nr), "zulu" + std::to_string(nr), 5, ""}});
    // Module 5 is named "Module A", so it sorts before module 3 ("Module B") and is the one
    // current at activation.
    inst.addTexts("records2.dbf", {{3, "Module B"}, {5, "Module A"}});
    inst.addTexts("records4.dbf", {{9, "Gimmick"}});
    inst.configure();
    // The lambda captures `this`, so TearDown clears the sink again before the fixture goes away.
    SetNotifyBox([this](const QString& text) { messages << text; });
    menu = std::make_unique<TF_Menu>();
    menu->show();
    // The window is made active and events are processed, so the focus changes and key clicks in
    // the tests reach its widgets.
    QApplication::setActiveWindow(menu.get());
    QApplication::processEvents();
  }
  void TearDown() override {
    // The window is destroyed before the sink is cleared, so anything it reports while closing
    // still lands in `messages`.
    menu.reset();
    SetNotifyBox({});
  }

  int songNr() const { return menu->Songs->currentSongNr(); }
  QString length() const { return menu->Player->Lbl_Laenge->text(); }
  QLineEdit* textBox() const { return menu->Songs->Edt_RecordSearch; }
  QLineEdit* numberBox() const { return menu->Songs->Edt_NoSearch; }
  void focus(QWidget* w) {
    w->setFocus();
    QApplication::processEvents();
  }
  // Tests compare this with the table's position to check that the grid follows the table cursor.
  int gridRow() const { return menu->Songs->DBGrid_Records->currentIndex().row(); }

  Installation inst;
  QStringList messages;
  std::unique_ptr<TF_Menu> menu;
};

// Activation lands on song 1. The RTF lyrics are shown as plain text, and the remaining time
// equals the full length because nothing has played yet.
TEST_F(MainWindowTest, ActivationShowsTheFirstSongWithItsLyricsAndLength) {
  EXPECT_EQ(songNr(), 1);
  EXPECT_EQ(CurrentSongNr, 1);
  EXPECT_EQ(menu->Texts->RTF_Memo_Lyrics->toPlainText(), "Alpha lyrics");
  EXPECT_EQ(length(), "03:07");
  EXPECT_EQ(menu->Player->Lbl_RestzeitAnzeige->text(), "03:07");
  EXPECT_EQ(SongFile, "music/alpha.mp3");  // folders are relative to the program folder
  EXPECT_EQ(menu->Texts->PaC_Texte->currentWidget(), menu->Texts->TaS_Lyrics);
  EXPECT_TRUE(messages.isEmpty()) << messages.join('|').toStdString();
}

TEST_F(MainWindowTest, TextSearchFindsByRecordNamePrefixIgnoringCase) {
  focus(textBox());
  EXPECT_TRUE(SearchFocus);
  EXPECT_EQ(menu->Songs->currentTag().toUpper(), "TITEL");
  // The cases run in order and each starts where the previous one stopped. "two" therefore expects
  // 7 only because "echo t" already moved there. Matching is against the record name ("ECHO two"),
  // whatever its case.
  const struct { const char* typed; int nr; } cases[] = {
      {"CHAR", 12}, {"bra", 2}, {"echo t", 7}, {"two", 7} /* not a prefix: stays */, {"", 1} /* empty: first in title order */};
  for (auto [typed, nr] : cases) {
    textBox()->setText(QString::fromUtf8(typed));
    EXPECT_EQ(songNr(), nr) << typed;
    // After every search the grid row must equal the table position.
    EXPECT_EQ(gridRow(), int(menu->Songs->Records1()->position())) << typed;
  }
  // Charlie has no lyrics, so the pane is emptied rather than keeping Alpha's text.
  textBox()->setText("charlie");
  EXPECT_EQ(menu->Texts->RTF_Memo_Lyrics->toPlainText(), "");
  EXPECT_EQ(length(), "75:12");
  // Moving focus from the box to the grid clears SearchFocus again.
  focus(menu->Songs->DBGrid_Records);
  EXPECT_FALSE(SearchFocus);
}

TEST_F(MainWindowTest, PlusAndMinusInTheTextBoxChangeTheVolumeAndLeaveTheBox) {
  const int before = menu->Player->LS_Regler->value();
  focus(textBox());
  // "+" never reaches the box's text: "de+l" leaves "del", which finds Delta (120), and the volume
  // goes up by one.
  QTest::keyClicks(textBox(), "de+l");
  EXPECT_EQ(textBox()->text(), "del");
  EXPECT_EQ(songNr(), 120);
  EXPECT_EQ(menu->Player->LS_Regler->value(), before + 1);
  EXPECT_EQ(menu->Player->Lbl_Lautstaerke->text(), QString::number(before + 1));
  QTest::keyClicks(textBox(), "-");
  EXPECT_EQ(textBox()->text(), "del");
  EXPECT_EQ(menu->Player->LS_Regler->value(), before);
}

// Number search is exact. After Backspace, "1" finds song 1 and not 12 or 120. Typing "20" appends
// to that "1", giving "120".
TEST_F(MainWindowTest, NumberSearchIsExactAndAnEmptyBoxDoesNotMove) {
  focus(numberBox());
  EXPECT_EQ(menu->Songs->currentTag().toUpper(), "LFD_NR");
  QTest::keyClicks(numberBox(), "12");
  EXPECT_EQ(songNr(), 12);
  QTest::keyClick(numberBox(), Qt::Key_Backspace);
  EXPECT_EQ(songNr(), 1);
  QTest::keyClicks(numberBox(), "20");   // "120"
  EXPECT_EQ(songNr(), 120);
  numberBox()->clear();
  EXPECT_EQ(songNr(), 120);
  QTest::keyClicks(numberBox(), "9999");  // no such song
  EXPECT_EQ(songNr(), 120);
  QTest::keyClicks(numberBox(), "x");     // digits only
  EXPECT_EQ(numberBox()->text(), "9999");
}

// The row checked after each click is the kept song's index in the new order. By number, 7 comes
// third (1, 2, 7, 12, 120, ...), which is row 2. Column 5 has no tag, so the order stays.
TEST_F(MainWindowTest, TitleClickResortsAndKeepsTheSameSong) {
  menu->Songs->locateSong(7);
  menu->Songs->DBGrid_RecordsTitleClick(1);  // TITEL
  EXPECT_EQ(menu->Songs->currentTag().toUpper(), "TITEL");
  EXPECT_EQ(songNr(), 7);
  EXPECT_EQ(gridRow(), 4);  // Alpha, Bravo, Charlie, Delta, Echo
  menu->Songs->DBGrid_RecordsTitleClick(0);
  EXPECT_EQ(menu->Songs->currentTag().toUpper(), "LFD_NR");
  EXPECT_EQ(gridRow(), 2);  // 1, 2, 7
  menu->Songs->DBGrid_RecordsTitleClick(5);  // no tag for this column
  EXPECT_EQ(menu->Songs->currentTag().toUpper(), "LFD_NR");
  EXPECT_EQ(songNr(), 7);
}

// Page Down from row 0 moves 25 rows. End goes to row rowCount-1, and Home goes back to song 1.
TEST_F(MainWindowTest, ListKeysMoveTheSongListAndPageDownStopsAtTheEnd) {
  auto key = [this](Qt::Key k) { QTest::keyClick(menu->Songs->DBGrid_Records, k); };
  focus(menu->Songs->DBGrid_Records);
  key(Qt::Key_Down);
  EXPECT_EQ(songNr(), 2);
  key(Qt::Key_Up);
  EXPECT_EQ(songNr(), 1);
  key(Qt::Key_PageDown);
  EXPECT_EQ(menu->Songs->Records1()->position(), 25u);
  key(Qt::Key_End);
  EXPECT_EQ(menu->Songs->Records1()->position(), menu->Songs->Records1()->rowCount() - 1);
  key(Qt::Key_Home);
  EXPECT_EQ(songNr(), 1);
  // Three rows before the end, Page Down stops on the last row and lets the key through.
  menu->Songs->Records1()->moveTo(menu->Songs->Records1()->rowCount() - 4);
  EXPECT_FALSE(menu->FormKeyDown(Qt::Key_PageDown, Qt::NoModifier));
  EXPECT_EQ(menu->Songs->Records1()->position(), menu->Songs->Records1()->rowCount() - 1);
  // FormKeyDown returns true for a key it swallows. It returns false for F1, so that key is not
  // taken here.
  EXPECT_TRUE(menu->FormKeyDown(Qt::Key_A, Qt::NoModifier));  // consumed, no action
  EXPECT_FALSE(menu->FormKeyDown(Qt::Key_F1, Qt::NoModifier));
  // With a search box in use, the keys reach the box.
  focus(textBox());
  // Down in the search box leaves the text as it is: the box then holds just "b", and the prefix
  // search finds Bravo (2).
  QTest::keyClick(textBox(), Qt::Key_Down);
  QTest::keyClicks(textBox(), "b");
  EXPECT_EQ(textBox()->text(), "b");
  EXPECT_EQ(songNr(), 2);
}

// pageDown and pageUp return true only when all 25 steps were taken, and eof/bof is set once a
// step hits the end. With last = 64, starting at 40 takes 24 steps to 64 and the 25th hits the
// end: the result is true and eof is set. Starting at 41 hits the end on the 24th step: the result
// is false.
TEST_F(MainWindowTest, PageKeysMoveAsTwentyFiveStepsWouldAndChangeTheSongOnce) {
  dbase::Table* songs = menu->Songs->Records1();
  const size_t last = songs->rowCount() - 1;  // 64
  const struct { bool down; size_t from, to; bool result, atEnd; } cases[] = {
      {true, 0, 25, true, false},        {true, last - 25, last, true, false},
      {true, last - 24, last, true, true} /* the 25th step hits the end */,
      {true, last - 23, last, false, true}, {true, last, last, false, true},
      {false, last, last - 25, true, false}, {false, 25, 0, true, false},
      {false, 24, 0, true, true},          {false, 23, 0, false, true},
      {false, 0, 0, false, true}};
  for (const auto& c : cases) {
    songs->moveTo(c.from);
    // The spy is created after moveTo, so it counts only what the page call emits: one songChanged
    // if the position moved, none otherwise.
    QSignalSpy changed(menu->Songs, &SongListPanel::songChanged);
    EXPECT_EQ(c.down ? menu->Songs->pageDown() : menu->Songs->pageUp(), c.result) << c.down << " " << c.from;
    EXPECT_EQ(songs->position(), c.to) << c.down << " " << c.from;
    EXPECT_EQ(c.down ? songs->eof() : songs->bof(), c.atEnd) << c.down << " " << c.from;
    EXPECT_EQ(changed.size(), c.from == c.to ? 0 : 1) << c.down << " " << c.from;  // no lyrics read on the way
  }
}

TEST_F(MainWindowTest, ModulesAndGimmicksFollowTheirGridsAndSortByTitleClicks) {
  TextListTab& modules = *menu->Texts->Modules;
  menu->Texts->PaC_Texte->setCurrentWidget(menu->Texts->TaS_Modules);
  EXPECT_EQ(CurrentModuleNr, 5);  // "Module A" first by name
  EXPECT_EQ(modules.Memo->toPlainText(), "Module A text");
  // The table is sorted by name from activation on, which is why the first click still reports
  // NAME_UP.
  modules.titleClick();  // first click: still ascending
  EXPECT_EQ(modules.table()->currentTag(), "NAME_UP");
  modules.titleClick();
  EXPECT_EQ(modules.table()->currentTag(), "NAME_DOWN");
  modules.table()->first();
  EXPECT_EQ(CurrentModuleNr, 3);
  EXPECT_EQ(modules.Memo->toPlainText(), "Module B text");
  EXPECT_EQ(menu->Texts->Gimmicks->Memo->toPlainText(), "Gimmick text");
  EXPECT_EQ(CurrentGimmickNr, 9);
  // The zoom keys act on the showing pane only.
  const double lyrics = LyricsZoom, gimmicks = GimmicksZoom;
  menu->Texts->PaC_Texte->setCurrentWidget(menu->Texts->Tas_Gimmicks);
  // With the gimmicks tab showing, "I" multiplies only GimmicksZoom by 1.05.
  menu->FormKeyDown(Qt::Key_I, Qt::NoModifier);
  EXPECT_DOUBLE_EQ(GimmicksZoom, gimmicks * 1.05);
  EXPECT_DOUBLE_EQ(LyricsZoom, lyrics);
}

// Deactivate/activate events sent to the window leave the playlist and the song alone. Only an
// explicit FormActivate empties the playlist, hides the delete button and returns to song 1.
TEST_F(MainWindowTest, OnlyTheProgramsOwnActivationsReset) {
  auto* grid = menu->Playlist->StrG_PlayList1;
  grid->setRowCount(2);
  menu->Playlist->Btn_DelRow->show();
  menu->Songs->locateSong(12);
  // Switching to another application and back: nothing changes.
  QEvent deactivate(QEvent::WindowDeactivate), activate(QEvent::WindowActivate);
  QApplication::sendEvent(menu.get(), &deactivate);
  QApplication::sendEvent(menu.get(), &activate);
  EXPECT_EQ(grid->rowCount(), 2);
  EXPECT_EQ(songNr(), 12);
  // A window of the program closing: the reset.
  menu->FormActivate();
  EXPECT_EQ(grid->rowCount(), 0);
  EXPECT_TRUE(menu->Playlist->Btn_DelRow->isHidden());
  EXPECT_EQ(songNr(), 1);
}

TEST_F(MainWindowTest, ASongWithoutReadableFileShowsAnEmptyLengthAndSaysSo) {
  // The record name "Bravo" maps to "Bravo.mp3", with the same case, in the music folder.
  QFile::remove(inst.musicFolder() + "/Bravo.mp3");
  menu->Songs->locateSong(2);
  EXPECT_EQ(length(), "03:07");  // the file cannot be read: the message, the displays as they were
  ASSERT_EQ(messages.size(), 1);
  EXPECT_TRUE(messages[0].contains("Bravo.mp3")) << messages[0].toStdString();
  // A file without any MPEG frame: an empty length rather than the previous song's.
  QFile junk(inst.musicFolder() + "/charlie.mp3");
  junk.open(QIODevice::WriteOnly | QIODevice::Truncate);
  // 5000 bytes of 'x' hold no MPEG frame, so the length reads as empty rather than keeping the
  // previous song's.
  junk.write(QByteArray(5000, 'x'));
  junk.close();
  menu->Songs->locateSong(12);
  EXPECT_EQ(length(), "");
}

TEST_F(MainWindowTest, EveryControlHasAnAccessibleName) {
  for (QWidget* w : menu->findChildren<QWidget*>()) {
    // Unnamed widgets, "client" and Qt's internal "qt_" children are skipped. Hidden widgets are
    // skipped too.
    if (w->objectName().isEmpty() || w->objectName() == "client" || w->objectName().startsWith("qt_")) continue;
    if (!w->isVisibleTo(menu.get())) continue;
    EXPECT_FALSE(w->accessibleName().isEmpty()) << w->objectName().toStdString();
  }
  EXPECT_EQ(menu->findChild<QLineEdit*>("Edt_RecordSearch")->accessibleName(), ID(31));
}

// Clicks the reorganisation window's exit button as soon as it offers it.
void leaveReorganisationWhenDone() {
  // The callback reschedules itself every 50 ms until a visible TF_NeuIndiz shows its exit button,
  // then clicks that button once and stops. The timer fires only while events are processed, so it
  // is armed before Men_ReorgClick runs.
  QTimer::singleShot(50, [] {
    for (QWidget* w : QApplication::topLevelWidgets())
      if (auto* r = qobject_cast<TF_NeuIndiz*>(w); r && r->isVisible() && r->Btn_Exit->isVisible()) {
        r->Btn_Exit->click();
        return;
      }
    leaveReorganisationWhenDone();
  });
}

TEST_F(MainWindowTest, ReorganisationFromTheMenuComesBackOnTheSameSongAndOrder) {
  {  // a deleted song, to be packed away
    // The inner scope destroys `t` before the window reorganises. The removed song 120 should be
    // packed away, leaving 64 rows.
    auto t = dbase::Table::open(inst.dataFolder().toStdString(), "records.dbf", false, false);
    ASSERT_TRUE(t->locate("LFD_NR", "120", false, false));
    t->remove();
  }
  menu->Songs->locateSong(7);
  menu->Songs->DBGrid_RecordsTitleClick(1);
  leaveReorganisationWhenDone();
  menu->Men_ReorgClick();
  EXPECT_TRUE(messages.isEmpty()) << messages.join('|').toStdString();
  EXPECT_EQ(menu->Songs->currentTag().toUpper(), "TITEL");
  EXPECT_EQ(songNr(), 7);
  // With Delta gone, Echo moves from title row 4 to row 3.
  EXPECT_EQ(gridRow(), 3);  // Alpha, Bravo, Charlie, Echo
  EXPECT_EQ(menu->Songs->Records1()->rowCount(), 64u);
  EXPECT_NE(menu->Records5(), nullptr);
  EXPECT_EQ(menu->Texts->Modules->table()->rowCount(), 2u);
}

TEST_F(MainWindowTest, AFailedReorganisationLetsTheCallerLeaveAndTheWindowGoesOn) {
  // Another program holds the gimmicks table: its rebuild cannot start.
  auto holder = dbase::Table::open(inst.dataFolder().toStdString(), "records4.dbf", true, false);
  leaveReorganisationWhenDone();
  menu->Men_ReorgClick();
  ASSERT_FALSE(messages.isEmpty());
  EXPECT_TRUE(messages.join('|').contains("records4")) << messages.join('|').toStdString();
  // After the failure the window is still on song 1, and the gimmicks table still has its one row.
  EXPECT_EQ(songNr(), 1);
  EXPECT_EQ(menu->Texts->Gimmicks->table()->rowCount(), 1u);
}

TEST_F(MainWindowTest, PlayerKeysPlayPauseAndStopAndTheLogKeepsTheSong) {
  PlayerCore& core = menu->Playback->core();
  focus(textBox());
  // Return in the search box is not a play key.
  QTest::keyClick(textBox(), Qt::Key_Return);  // reaches the search box, plays nothing
  EXPECT_FALSE(core.playing());
  focus(menu->Songs->DBGrid_Records);
  menu->Songs->locateSong(2);
  // Shift+Return on the grid plays the current song. The log table Records5 then has one row for
  // Bravo with BEGINN filled.
  QTest::keyClick(menu->Songs->DBGrid_Records, Qt::Key_Return, Qt::ShiftModifier);
  ASSERT_TRUE(core.playing()) << messages.join('|').toStdString();
  EXPECT_EQ(menu->Records5()->rowCount(), 1u);
  EXPECT_EQ(menu->Records5()->text("RECORDNAME"), "Bravo");
  EXPECT_FALSE(menu->Records5()->isBlank("BEGINN"));
  QTest::keyClick(menu->Songs->DBGrid_Records, Qt::Key_Space);
  EXPECT_TRUE(core.paused());
  QTest::keyClick(menu->Songs->DBGrid_Records, Qt::Key_Plus);  // main keyboard "+": speed
  EXPECT_EQ(menu->Player->Lbl_Speed->text(), "102%");
  // Escape stops the song and resets the speed to 100%. The log row then gets its DAUER.
  QTest::keyClick(menu->Songs->DBGrid_Records, Qt::Key_Escape);
  EXPECT_FALSE(core.playing());
  EXPECT_EQ(menu->Player->Lbl_Speed->text(), "100%");
  ASSERT_TRUE(menu->Records5()->goToRecord(1));
  EXPECT_FALSE(menu->Records5()->isBlank("DAUER"));
  EXPECT_EQ(songNr(), 2);
}

TEST_F(MainWindowTest, TheResetStopsASoundingSongAndCompletesItsRow) {
  menu->Playback->BitBtn_PlayClick();
  ASSERT_TRUE(menu->Playback->core().playing());
  // The reset stops the song and drops the stream handle to 0. It also writes ENDE into the log
  // row.
  menu->FormActivate();
  EXPECT_FALSE(menu->Playback->core().playing());
  EXPECT_EQ(menu->Playback->core().stream(), 0u);
  ASSERT_TRUE(menu->Records5()->goToRecord(1));
  EXPECT_FALSE(menu->Records5()->isBlank("ENDE"));
}

TEST_F(MainWindowTest, F1OpensTheHelpAtThePageOfThePartTouchedLast) {
  QDir(inst.folder()).mkpath("help/de");
  // An empty PDF is created so that help/de holds a file for F1 to target.
  QFile pdf(inst.folder() + "/help/de/promenix_hilfe.pdf");
  pdf.open(QIODevice::WriteOnly);
  pdf.close();
  // The key handler goes onto qApp, which outlives the fixture, so the static guard installs it
  // only once per process.
  static bool installed = false;
  if (!installed) installHelpKey(*qApp);
  installed = true;
  std::vector<int> pages;
  // The opener records the page instead of opening anything. The previous opener is put back
  // before the checks.
  auto previous = HelpViewer::setOpener([&](const HelpTarget& t) {
    pages.push_back(t.page);
    return true;
  });
  // Each touch clicks a widget and then presses F1 on the grid. The pages 8, 7, 6 and 4 show that
  // the page follows the last widget clicked, not the focused grid.
  auto touch = [&](QWidget* w) {
    QTest::mouseClick(w, Qt::LeftButton, {}, QPoint(5, 5));
    QTest::keyClick(menu->Songs->DBGrid_Records, Qt::Key_F1);
  };
  touch(menu->Playlist->StrG_PlayList1->viewport());
  touch(menu->Player->Btn_SpeedUp1);
  touch(menu->Texts->RTF_Memo_Lyrics->viewport());
  touch(textBox());
  HelpViewer::setOpener(previous);
  EXPECT_EQ(pages, (std::vector<int>{8, 7, 6, 4}));
  EXPECT_TRUE(messages.isEmpty()) << messages.join('|').toStdString();
}

TEST_F(MainWindowTest, ARightClickAddsTheClickedSongAndStopMovesToTheNextEntry) {
  // "ECHO two" and a song whose name begins like it: the entry finds its own.
  inst.addSongs({{8, "Echo Long", "ECHO two and more", 12, ""}});
  menu->FormActivate();  // the new song is in the list (and the playlist empty)
  auto* grid = menu->Songs->DBGrid_Records;
  // The row is found by the number text in column 0, and the click goes to that row's column 1
  // cell.
  auto rightClickOn = [&](int nr) {
    dbase::Table* songs = menu->Songs->Records1();
    int row = -1;
    for (size_t i = 0; i < songs->rowCount(); ++i)
      if (songs->textAt(i, 0) == std::to_string(nr)) row = int(i);
    const QRect cell = grid->visualRect(grid->model()->index(row, 1));
    QTest::mouseClick(grid->viewport(), Qt::RightButton, {}, cell.center());
  };
  rightClickOn(8);
  rightClickOn(7);
  rightClickOn(2);
  auto* list = menu->Playlist->StrG_PlayList1;
  ASSERT_EQ(list->rowCount(), 3);
  EXPECT_EQ(list->item(0, 2)->text(), "ECHO two and more");
  EXPECT_EQ(songNr(), 2);  // the last added entry is selected: its song is current
  list->setCurrentCell(1, 2);
  // Selecting a playlist row makes its song current by the exact record name.
  EXPECT_EQ(songNr(), 7);  // "ECHO two", not the song whose name begins with it
  // Stop moves to the next playlist entry. On the last entry it stays.
  menu->Playback->BitBtn_StopClick();
  EXPECT_EQ(songNr(), 2);  // Stop prepares the next entry
  menu->Playback->BitBtn_StopClick();
  EXPECT_EQ(songNr(), 2);  // the last entry stays
  EXPECT_EQ(menu->HelpKeyword().section('=', 1), "7");
}

TEST(MainWindowLanguage, EnglishTextsComeFromTheEnglishSection) {
  // An installation configured for "ENG" gives the window its English labels and headers.
  Installation inst(QStringLiteral("ENG"));
  inst.configure();
  TF_Menu menu;
  EXPECT_EQ(menu.Songs->Lbl_NoSearch->text(), "No. search");
  EXPECT_EQ(menu.Songs->DBGrid_Records->model()->headerData(1, Qt::Horizontal).toString(), "Title");
  EXPECT_EQ(menu.Texts->PaC_Texte->tabText(0), ID(30));
}

}  // namespace
