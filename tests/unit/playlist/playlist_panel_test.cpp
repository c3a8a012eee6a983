// The playlist panel driven as the main window and the caller drive it:
// entries added by the song list, clicks on the grid and the buttons, Stop
// moving on. What the window learns comes only through the callbacks.
#include "playlist_panel.h"

#include <QImage>
#include <QPushButton>
#include <QTableWidget>
#include <QTest>
#include <QToolButton>
#include <gtest/gtest.h>

#include <algorithm>
#include <memory>
#include <vector>

#include "group_frame.h"

namespace {

PlaylistEntry song(uint32_t recordNo, const char* name) {
  // Unlike the entries test, the second field is the record number itself as text, which shows up
  // in grid column 1.
  return {recordNo, QString::number(recordNo), QString::fromLatin1(name), QStringLiteral("02:30")};
}

// Each callback appends what it receives, in order, so tests can compare the exact sequence of
// songs made current and help pages asked for.
class PlaylistPanelTest : public ::testing::Test {
 protected:
  void SetUp() override {
    window = std::make_unique<QWidget>();
    window->resize(600, 400);
    panel = new PlaylistPanel(window.get());
    panel->setColumns("Nr", 40, "Title", 240, "Length", 60);
    // Fixed geometry makes the grid's cell rectangles, and so the click points and pixel grabs
    // below, land on real visible cells.
    panel->GrB_PlayList1->setGeometry(0, 0, 600, 400);
    panel->StrG_PlayList1->setGeometry(0, 0, 400, 300);
    panel->onSelectSong = [this](const PlaylistEntry& e) { selected.push_back(e); };
    panel->onHelpPage = [this](int page) { helpPages.push_back(page); };
    window->show();
    // Processing events after show lets the widgets be laid out before any click or grab.
    QApplication::processEvents();
  }

  // Adds through FillPlayList1, the path the song list uses, so each add also triggers the panel's
  // callbacks.
  void add(uint32_t recordNo, const char* name) { panel->FillPlayList1(song(recordNo, name)); }
  QString gridText(int row, int column) const {
    QTableWidgetItem* item = panel->StrG_PlayList1->item(row, column);
    // A missing item reads as an empty string instead of being dereferenced.
    return item ? item->text() : QString();
  }
  QStringList gridNames() const {
    QStringList names;
    // Column 2 holds the entry's name.
    for (int row = 0; row < panel->StrG_PlayList1->rowCount(); ++row) names << gridText(row, 2);
    return names;
  }
  int gridRow() const { return panel->StrG_PlayList1->currentRow(); }
  // Which of the buttons are shown: play, pause, stop, delete row, delete all, up, down.
  std::vector<bool> shown() const {
    std::vector<bool> v;
    for (QWidget* b : std::initializer_list<QWidget*>{panel->BitBtn_Play_PlayList1, panel->BitBtn_PLayListPause,
                                                      panel->BitBtn_StopPlayList, panel->Btn_DelRow,
                                                      panel->Btn_DeletePlayList1, panel->Btn_MoveUp,
                                                      panel->Btn_MoveDown})
      v.push_back(!b->isHidden());
    return v;
  }
  void clickRow(int row) {
    QTableWidget* grid = panel->StrG_PlayList1;
    // The point is the centre of the name cell in viewport coordinates, which is what
    // visualItemRect returns and what the viewport receives.
    QTest::mouseClick(grid->viewport(), Qt::LeftButton, {}, grid->visualItemRect(grid->item(row, 2)).center());
  }

  std::unique_ptr<QWidget> window;
  PlaylistPanel* panel = nullptr;
  std::vector<PlaylistEntry> selected;
  std::vector<int> helpPages;
};

const std::vector<bool> kNoButtons(7, false);
// With one entry, the two move buttons (the last two) are hidden and the other five are shown.
const std::vector<bool> kOneEntry = {true, true, true, true, true, false, false};
const std::vector<bool> kAllButtons(7, true);

TEST_F(PlaylistPanelTest, AddingShowsTheEntrySelectsItAndMakesItsSongCurrent) {
  EXPECT_EQ(shown(), kNoButtons);
  add(4, "Alpha");
  // Column 0 stays empty; columns 1 to 3 show the number text, name and length.
  EXPECT_EQ(gridText(0, 0), "");
  EXPECT_EQ(gridText(0, 1), "4");
  EXPECT_EQ(gridText(0, 2), "Alpha");
  EXPECT_EQ(gridText(0, 3), "02:30");
  EXPECT_EQ(gridRow(), 0);
  EXPECT_EQ(shown(), kOneEntry);
  add(9, "Alpha Long");
  EXPECT_EQ(gridRow(), 1);
  EXPECT_EQ(shown(), kAllButtons);
  // The window gets the exact entry, record number and all.
  ASSERT_EQ(selected.size(), 2u);
  EXPECT_EQ(selected[0], song(4, "Alpha"));
  EXPECT_EQ(selected[1], song(9, "Alpha Long"));
  // Each add asks once for help page 8.
  EXPECT_EQ(helpPages, (std::vector<int>{8, 8}));
}

TEST_F(PlaylistPanelTest, TheSameSongTwiceGivesTwoEntriesAndDeletingOneLeavesTheOther) {
  add(3, "Bravo");
  add(3, "Bravo");
  EXPECT_EQ(gridNames(), (QStringList{"Bravo", "Bravo"}));
  selected.clear();
  // The second Bravo is selected after the adds; deleting it selects row 0 and reports that entry
  // once.
  QTest::mouseClick(panel->Btn_DelRow, Qt::LeftButton);
  EXPECT_EQ(gridNames(), (QStringList{"Bravo"}));
  EXPECT_EQ(gridRow(), 0);
  EXPECT_EQ(selected, (std::vector<PlaylistEntry>{song(3, "Bravo")}));
}

TEST_F(PlaylistPanelTest, DeletingDownToOneHidesTheMoveButtonsAndToNoneHidesAll) {
  add(1, "A");
  add(2, "B");
  add(3, "C");
  // setCurrentCell selects an entry directly, without the callbacks that a mouse click would
  // bring.
  panel->StrG_PlayList1->setCurrentCell(1, 1);  // B
  selected.clear();
  panel->Btn_DelRowClick();
  EXPECT_EQ(gridNames(), (QStringList{"A", "C"}));
  // Deleting B at row 1 puts C at that row, and C is reported as the new current song.
  EXPECT_EQ(selected.back(), song(3, "C"));  // the entry that took its place
  EXPECT_EQ(shown(), kAllButtons);
  panel->Btn_DelRowClick();
  EXPECT_EQ(shown(), kOneEntry);
  EXPECT_EQ(selected.back(), song(1, "A"));
  selected.clear();
  panel->Btn_DelRowClick();
  EXPECT_EQ(panel->StrG_PlayList1->rowCount(), 0);
  EXPECT_EQ(shown(), kNoButtons);
  EXPECT_TRUE(selected.empty());  // nothing to select: the song list stays
  // A fourth delete on an empty grid acts on nothing and leaves every button hidden.
  panel->Btn_DelRowClick();       // a click that cannot act harms nothing
  EXPECT_EQ(shown(), kNoButtons);
}

TEST_F(PlaylistPanelTest, MovingKeepsTheMovedEntrySelectedAndTheEndsChangeNothing) {
  add(1, "A");
  add(2, "B");
  add(3, "C");
  selected.clear();
  // After the adds C is selected and last, so moving down does nothing; together with the move up
  // of A at 241 it must report nothing, as checked at 243.
  panel->Btn_MoveDownClick();  // C is last
  panel->StrG_PlayList1->setCurrentCell(0, 2);
  selected.clear();
  panel->Btn_MoveUpClick();  // A is first
  EXPECT_EQ(gridNames(), (QStringList{"A", "B", "C"}));
  EXPECT_TRUE(selected.empty());

  QTest::mouseClick(panel->Btn_MoveDown, Qt::LeftButton);
  EXPECT_EQ(gridNames(), (QStringList{"B", "A", "C"}));
  EXPECT_EQ(gridRow(), 1);
  EXPECT_EQ(selected, (std::vector<PlaylistEntry>{song(1, "A")}));
  // A moves from row 1 to row 2, then back up twice to row 0, ending where it started, with each
  // move reporting it.
  QTest::mouseClick(panel->Btn_MoveDown, Qt::LeftButton);
  QTest::mouseClick(panel->Btn_MoveUp, Qt::LeftButton);
  QTest::mouseClick(panel->Btn_MoveUp, Qt::LeftButton);
  EXPECT_EQ(gridNames(), (QStringList{"A", "B", "C"}));
  EXPECT_EQ(gridRow(), 0);
  EXPECT_EQ(panel->entries().selected()->name, "A");
  EXPECT_EQ(selected.back(), song(1, "A"));
  EXPECT_EQ(helpPages.back(), 8);
}

TEST_F(PlaylistPanelTest, StopMovesToTheNextEntryAndStaysOnTheLast) {
  add(1, "A");
  add(2, "B");
  panel->StrG_PlayList1->setCurrentCell(0, 1);
  selected.clear();
  // selectNext advances one row and reports the new entry; on the last row, and on the list
  // emptied by reset, it neither moves nor reports.
  panel->selectNext();
  EXPECT_EQ(gridRow(), 1);
  EXPECT_EQ(selected, (std::vector<PlaylistEntry>{song(2, "B")}));
  panel->selectNext();
  EXPECT_EQ(gridRow(), 1);
  EXPECT_EQ(panel->entries().selectedIndex(), 1);
  EXPECT_EQ(selected.size(), 1u);
  panel->reset();
  panel->selectNext();  // Stop with an empty playlist
  EXPECT_EQ(selected.size(), 1u);
}

TEST_F(PlaylistPanelTest, ClickingAnEntryMakesItsSongCurrentAndPointsTheHelpAtThePlaylist) {
  add(5, "Echo");
  add(6, "Echo Two");
  add(5, "Echo");
  selected.clear();
  helpPages.clear();
  // Rows 0 and 2 hold equal songs; clicking row 1 must select and report exactly the middle entry.
  clickRow(1);
  EXPECT_EQ(gridRow(), 1);
  EXPECT_EQ(panel->entries().selectedIndex(), 1);
  EXPECT_EQ(selected, (std::vector<PlaylistEntry>{song(6, "Echo Two")}));
  EXPECT_FALSE(helpPages.empty());
  EXPECT_EQ(helpPages.back(), 8);
  // A right click in the group points the help there too.
  helpPages.clear();
  // The context menu event carries group-local (5, 5) and its global position, and goes straight
  // to the group box, as a right click there would.
  QContextMenuEvent menu(QContextMenuEvent::Mouse, QPoint(5, 5), panel->GrB_PlayList1->mapToGlobal(QPoint(5, 5)));
  QApplication::sendEvent(panel->GrB_PlayList1, &menu);
  EXPECT_EQ(helpPages, (std::vector<int>{8}));
}

TEST_F(PlaylistPanelTest, DeletingThePlaylistEmptiesItAndResetIsSilent) {
  add(1, "A");
  add(2, "B");
  selected.clear();
  helpPages.clear();
  // Deleting the playlist asks for help page 8 once but reports no song; the reset at 308 reports
  // neither.
  QTest::mouseClick(panel->Btn_DeletePlayList1, Qt::LeftButton);
  EXPECT_EQ(panel->StrG_PlayList1->rowCount(), 0);
  EXPECT_TRUE(panel->entries().isEmpty());
  EXPECT_EQ(shown(), kNoButtons);
  EXPECT_EQ(helpPages, (std::vector<int>{8}));
  add(3, "C");
  selected.clear();
  helpPages.clear();
  panel->reset();
  EXPECT_EQ(panel->StrG_PlayList1->rowCount(), 0);
  EXPECT_EQ(shown(), kNoButtons);
  EXPECT_TRUE(selected.empty());
  EXPECT_TRUE(helpPages.empty());
}

TEST_F(PlaylistPanelTest, ThePlayerButtonsReachThePlayer) {
  std::vector<std::string> calls;
  panel->onPlay = [&] { calls.push_back("play"); };
  panel->onPause = [&] { calls.push_back("pause"); };
  panel->onStop = [&] { calls.push_back("stop"); };
  add(1, "A");
  QTest::mouseClick(panel->BitBtn_Play_PlayList1, Qt::LeftButton);
  QTest::mouseClick(panel->BitBtn_PLayListPause, Qt::LeftButton);
  QTest::mouseClick(panel->BitBtn_StopPlayList, Qt::LeftButton);
  EXPECT_EQ(calls, (std::vector<std::string>{"play", "pause", "stop"}));
}

TEST_F(PlaylistPanelTest, TheSelectedEntryIsDrawnInWhiteOnTheHighlightColourAtTheCellsTopLeft) {
  QTableWidget* grid = panel->StrG_PlayList1;
  // A palette whose own selected-text colour is not white, and whose inactive
  // highlight differs: the selected entry looks the same whatever has the focus.
  QPalette palette = grid->palette();
  const QColor highlight(10, 40, 200);
  palette.setColor(QPalette::Active, QPalette::Highlight, highlight);
  palette.setColor(QPalette::Inactive, QPalette::Highlight, QColor(200, 200, 200));
  palette.setColor(QPalette::HighlightedText, Qt::black);
  grid->setPalette(palette);
  add(1, "WWWWWWWW");
  add(2, "WWWWWWWW");
  grid->setRowHeight(0, 60);  // tall enough to tell top from centre
  grid->setCurrentCell(0, 2);
  // Focus goes to a button, so the grid draws without focus; the active highlight colour is still
  // expected at 357, not the grey inactive one.
  panel->Btn_MoveUp->setFocus();
  QApplication::processEvents();
  const QImage image = grid->viewport()->grab().toImage();
  const QRect cell = grid->visualItemRect(grid->item(0, 2));
  const QRect other = grid->visualItemRect(grid->item(1, 2));
  // leftmostWhite starts at the cell's right edge so that any white pixel found lowers it.
  int highlighted = 0, white = 0, whiteBelowTop = 0, leftmostWhite = cell.right();
  for (int y = cell.top() + 1; y < cell.bottom(); ++y)
    for (int x = cell.left() + 1; x < cell.right(); ++x) {
      const QColor c = image.pixelColor(x, y);
      highlighted += c == highlight;
      if (c == Qt::white) {
        ++white;
        // A white pixel counts as below the top if it lies more than one line height plus 2 px
        // under the cell top; in the 60 px row, centred text would land there.
        whiteBelowTop += y > cell.top() + 2 + grid->fontMetrics().height();
        leftmostWhite = std::min(leftmostWhite, x);
      }
    }
  // More than half of the cell's inner pixels must be exactly the highlight colour.
  EXPECT_GT(highlighted, cell.width() * cell.height() / 2);
  EXPECT_GT(white, 10);            // the text
  EXPECT_EQ(whiteBelowTop, 0);     // written from the top, not centred
  EXPECT_GE(leftmostWhite, cell.left() + 2);
  EXPECT_LE(leftmostWhite, cell.left() + 6);  // the glyph's own side bearing
  int otherHighlighted = 0;
  for (int y = other.top() + 1; y < other.bottom(); ++y)
    for (int x = other.left() + 1; x < other.right(); ++x) otherHighlighted += image.pixelColor(x, y) == highlight;
  // Row 1, which is not selected, must have no highlight pixel at all.
  EXPECT_EQ(otherHighlighted, 0);
}

}  // namespace
