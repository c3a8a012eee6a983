// The main window's layout arithmetic, against the figures a 1152 x 837
// window must give, and the key table.
#include <gtest/gtest.h>

#include "menu_keys.h"
#include "menu_layout.h"
#include "search_text.h"
#include "song_file.h"

// At the configured width of 1152 and 100 percent, the layout must reproduce the design's fixed
// pixel figures. The texts pane is 576 wide and the player starts at 576. The records pane starts
// under the search group (142 + 54 = 196), and the playlist starts where the records pane ends
// (196 + 401 = 597).
TEST(MenuLayout, DesignSizeGivesTheKnownFigures) {
  const MenuLayout m = computeMenuLayout(1152, 837, 1152, 100);
  EXPECT_EQ(m.texts.size(), QSize(576, 815));
  EXPECT_EQ(m.lyricsMemo.height(), 773);
  EXPECT_EQ(m.zoomMinus.topLeft(), QPoint(256, 775));
  EXPECT_EQ(m.zoomPlus.topLeft(), QPoint(286, 775));
  EXPECT_EQ(m.modules.memo.height(), 570);
  EXPECT_EQ(m.modules.group.top(), 570);
  EXPECT_EQ(m.modules.group.height(), 219);
  EXPECT_EQ(m.modules.grid.size(), QSize(383, 194));
  EXPECT_EQ(m.modules.navigator.topLeft(), QPoint(388, 169));
  // Gimmicks and modules share one grid geometry.
  EXPECT_EQ(m.gimmicks.grid, m.modules.grid);
  EXPECT_EQ(m.player.left(), 576);
  EXPECT_EQ(m.player.width(), 575);
  EXPECT_EQ(m.search, QRect(576, 142, 402, 54));
  EXPECT_EQ(m.remote.left(), 1096);
  EXPECT_EQ(m.records.top(), 196);
  EXPECT_EQ(m.records.height(), 401);
  EXPECT_EQ(m.playlist.top(), 597);
  EXPECT_EQ(m.playlist.height(), 218);
  EXPECT_EQ(m.inPlaylist.grid.width(), 344);
  EXPECT_EQ(m.inPlaylist.play.left(), 385);
  const PlayerLayout& p = m.inPlayer;
  // Display and button left edges are compared as vectors, so a failure shows the whole row at
  // once rather than one position.
  const int displays[] = {p.restzeit.left(), p.laenge.left(), p.loop.left(), p.speed.left()};
  EXPECT_EQ(std::vector<int>(std::begin(displays), std::end(displays)), (std::vector<int>{2, 73, 144, 248}));
  const int buttons[] = {p.play.left(),     p.pause.left(),     p.stop.left(),       p.loopButton.left(), p.speedUp2.left(),
                         p.speedUp1.left(), p.speedNorm.left(), p.speedDown1.left(), p.speedDown2.left()};
  EXPECT_EQ(std::vector<int>(std::begin(buttons), std::end(buttons)),
            (std::vector<int>{24, 55, 86, 154, 201, 231, 261, 291, 321}));
  // paneZoom is exactly 1.0 here only because the window width equals the configured width and the
  // percentage is 100.
  EXPECT_DOUBLE_EQ(m.paneZoom, 1.0);
}

// The pane zoom follows both the window width against the configured width and the percentage:
// 1536 / 1152 at 100 percent, and 1.25 at the configured width with 125 percent.
TEST(MenuLayout, PaneZoomFollowsTheWidthRelativeToTheConfiguredOne) {
  EXPECT_DOUBLE_EQ(computeMenuLayout(1536, 837, 1152, 100).paneZoom, 1536.0 / 1152.0);
  EXPECT_DOUBLE_EQ(computeMenuLayout(1152, 837, 1152, 100).paneZoom, 1.0);
  EXPECT_DOUBLE_EQ(computeMenuLayout(1152, 837, 1152, 125).paneZoom, 1.25);
}

// Keypad and main keys map apart: keypad 9 zooms in while plain 9 does nothing, and keypad + and -
// change the volume while the plain ones step the speed. Shift does not change what Return does.
// F1 is passed on rather than handled, and an unlisted letter gives NoAction.
TEST(MenuKeys, KeyTable) {
  const struct { int key; Qt::KeyboardModifiers mods; MenuKey action; } cases[] = {
      {Qt::Key_Return, Qt::NoModifier, MenuKey::Play},      {Qt::Key_Return, Qt::ShiftModifier, MenuKey::Play},
      {Qt::Key_Escape, Qt::NoModifier, MenuKey::Stop},      {Qt::Key_Space, Qt::NoModifier, MenuKey::Pause},
      {Qt::Key_PageDown, Qt::NoModifier, MenuKey::PageDown}, {Qt::Key_Home, Qt::NoModifier, MenuKey::Home},
      {Qt::Key_0, Qt::KeypadModifier, MenuKey::SpeedNorm},  {Qt::Key_F3, Qt::NoModifier, MenuKey::SpeedNorm},
      {Qt::Key_9, Qt::KeypadModifier, MenuKey::ZoomIn},     {Qt::Key_9, Qt::NoModifier, MenuKey::NoAction},
      {Qt::Key_O, Qt::NoModifier, MenuKey::ZoomOut},        {Qt::Key_L, Qt::ControlModifier, MenuKey::Loop},
      {Qt::Key_Plus, Qt::KeypadModifier, MenuKey::VolumeUp}, {Qt::Key_Plus, Qt::NoModifier, MenuKey::SpeedUp1},
      {Qt::Key_Minus, Qt::KeypadModifier, MenuKey::VolumeDown}, {Qt::Key_Minus, Qt::NoModifier, MenuKey::SpeedDown1},
      {Qt::Key_Asterisk, Qt::KeypadModifier, MenuKey::SpeedUp2}, {Qt::Key_Slash, Qt::KeypadModifier, MenuKey::SpeedDown2},
      {Qt::Key_F10, Qt::NoModifier, MenuKey::VolumeUp},     {Qt::Key_F1, Qt::NoModifier, MenuKey::PassOn},
      {Qt::Key_A, Qt::NoModifier, MenuKey::NoAction}};
  for (const auto& c : cases) EXPECT_EQ(menuKeyAction(c.key, c.mods), c.action) << c.key;
}

// A + or - is taken out of the text and counted up or down: ab+ gives ab and 1, a-b gives ab and
// -1, and in +a- the two cancel to 0. a++ keeps one + and counts only 1, so a repeated sign is not
// all taken.
TEST(SearchText, VolumeKeysAreTakenOut) {
  const struct { const char* typed; const char* rest; int steps; } cases[] = {
      {"abc", "abc", 0}, {"ab+", "ab", 1}, {"a-b", "ab", -1}, {"+a-", "a", 0}, {"a++", "a+", 1}};
  for (auto [typed, rest, steps] : cases) {
    const SearchText s = takeVolumeKeys(typed);
    EXPECT_EQ(s.text, rest) << typed;
    EXPECT_EQ(s.volumeSteps, steps) << typed;
  }
}

// The song name gets .mp3 appended inside the music folder. An empty name, .., and names with a
// slash or backslash give no path at all.
TEST(SongFile, NamesThatLeaveTheMusicFolderGiveNoPath) {
  EXPECT_EQ(songFilePath("music", "Hot Time"), std::optional<QString>("music/Hot Time.mp3"));
  for (const char* bad : {"", "../secret", "a/b", "a\\b", ".."}) EXPECT_FALSE(songFilePath("music", bad)) << bad;
}

// A 70-pixel label pushes the number box right. The box keeps its 32-pixel width and a 2-pixel gap
// after the label, and must still end at least 2 pixels inside the search group's width. With the
// default measures the record box keeps its designed 250.
TEST(MenuLayout, AWideNumberLabelKeepsItsBoxInsideTheSearchGroup) {
  MenuMeasures wide;
  wide.numberLabel = 70;  // "No. search"
  const MenuLayout m = computeMenuLayout(1152, 837, 1152, 100, wide);
  EXPECT_LE(m.inSearch.numberEdit.right() + 1, m.search.width() - 2);
  EXPECT_EQ(m.inSearch.numberEdit.width(), 32);
  EXPECT_EQ(m.inSearch.numberEdit.left(), m.inSearch.numberLabel.right() + 1 + 2);
  EXPECT_EQ(computeMenuLayout(1152, 837, 1152, 100).inSearch.recordEdit.width(), 250);  // as designed when it fits
}
