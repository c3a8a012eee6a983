/*
 * Computes every rectangle of the main window from its client size, without touching a widget. The
 * left half holds the text tab control. The right half stacks the player (142 high), the search
 * group (54 high) with the remote box at its right, the songs and the playlist. computeMenuLayout
 * places the groups and calls textTab for the modules tab, whose result is copied for gimmicks,
 * and player for the player's controls. Both helpers work relative to their group. MenuMeasures
 * widths widen labels and shift the controls right of them.
 */
#include "menu_layout.h"

#include "rounding.h"

namespace {

// A control of width `w` centred under one of width `under` at `left`.
int centredUnder(int left, int under, int w) { return left + RoundHalfEven(under * 0.5) - RoundHalfEven(w * 0.5); }

// The memo takes 70% of the tab's height and the group takes the rest less 25. Inside the group,
// the grid leaves 185 pixels on the right for the navigator and the zoom buttons. Example: a tab
// 400 high gives a memo 280 high, a group 95 high and a grid 70 high.
TextTabLayout textTab(const QRect& tab) {
  TextTabLayout t;
  const int memoHeight = RoundHalfEven(tab.height() * 0.7);
  t.memo = QRect(0, 0, tab.width(), memoHeight);
  t.group = QRect(0, memoHeight, tab.width(), tab.height() - memoHeight - 25);
  const int boxWidth = t.group.width();
  t.grid = QRect(0, 0, boxWidth - 185, t.group.height() - 25);
  // right()+1 is the first column past the grid, so the navigator starts 5 pixels after it, with
  // its bottom level with the grid's bottom.
  t.navigator = QRect(t.grid.right() + 1 + 5, t.grid.height() - 25, 100, 25);
  t.zoomPlus = QRect(boxWidth - 30, 0, 25, 25);
  t.zoomMinus = QRect(boxWidth - 60, 0, 25, 25);
  t.zoomLabel = QRect(t.zoomMinus.left(), 25 + 2, 55, 16);
  return t;
}

// The displays sit in a row at top 2 with gaps of 10, and 59 before the speed display. Their
// captions sit at 27 and the buttons at 45. Worked: restzeit spans 2–62, laenge starts at 73, loop
// at 144 and speed at 248.
PlayerLayout player(int volumeLabelWidth, int volumeValueWidth) {
  PlayerLayout p;
  p.restzeit = QRect(2, 2, 61, 25);
  p.laenge = QRect(p.restzeit.right() + 1 + 10, 2, 61, 25);
  p.loop = QRect(p.laenge.right() + 1 + 10, 2, 45, 25);
  p.speed = QRect(p.loop.right() + 1 + 59, 2, 50, 25);
  p.restText = QRect(p.restzeit.left(), 27, p.restzeit.width(), 16);
  p.laengeText = QRect(p.laenge.left(), 27, p.laenge.width(), 16);
  p.loopText = QRect(p.loop.left(), 27, p.loop.width(), 16);
  p.speedText = QRect(p.speed.left(), 27, p.speed.width(), 16);

  p.play = QRect(24, 45, 25, 25);
  p.pause = QRect(p.play.right() + 1 + 6, 45, 25, 25);
  p.stop = QRect(p.pause.right() + 1 + 6, 45, 25, 25);
  // Loop button: 144 + Round(22.5)=22 − Round(12.5)=12 gives 154.
  p.loopButton = QRect(centredUnder(p.loop.left(), p.loop.width(), 25), 45, 25, 25);
  p.speedNorm = QRect(centredUnder(p.speed.left(), p.speed.width(), 25), 45, 25, 25);
  // The faster buttons go to the left of the normal-speed button (at 261) and the slower ones to
  // its right, in steps of 30: a 25-pixel button plus a 5-pixel gap.
  p.speedUp1 = p.speedNorm.translated(-30, 0);
  p.speedUp2 = p.speedUp1.translated(-30, 0);
  p.speedDown1 = p.speedNorm.translated(30, 0);
  p.speedDown2 = p.speedDown1.translated(30, 0);

  p.volumeSlider = QRect(p.speed.left() + 110, 2, 200, 30);
  // The caption and the value sit together, centred under the slider.
  const int pair = volumeLabelWidth + 5 + volumeValueWidth;
  // Example with the default widths 50 and 30: the pair is 85 wide and the slider starts at 358,
  // so textLeft is 358 + Round(57.5) = 416.
  const int textLeft = p.volumeSlider.left() + RoundHalfEven((p.volumeSlider.width() - pair) * 0.5);
  p.volumeText = QRect(textLeft, 45, volumeLabelWidth, 16);
  p.volumeValue = QRect(textLeft + volumeLabelWidth + 5, 40, volumeValueWidth, 25);

  // Pitch and level meter keep fixed places in the lower part of the group.
  p.vuScale = QRect(2, 80, 180, 30);
  // The two meter bars split the 30-pixel scale area into two 15-pixel rows.
  p.vuLeft = QRect(2, 80, 180, 15);
  p.vuRight = QRect(2, 95, 180, 15);
  p.vuLeftLabel = QRect(186, 80, 12, 15);
  p.vuRightLabel = QRect(186, 95, 12, 15);
  p.autoPitch = QRect(215, 80, 95, 22);
  p.pitchSlider = QRect(p.volumeSlider.left(), 76, 200, 26);
  p.pitchValue = QRect(p.pitchSlider.right() + 1 + 5, 78, 30, 22);
  // The 10-pixel scale is centred under the slider: 358 + 100 − 5 = 453.
  p.pitchScale = QRect(centredUnder(p.pitchSlider.left(), p.pitchSlider.width(), 10), 102, 10, 16);
  return p;
}

}  // namespace

MenuLayout computeMenuLayout(int W, int H, int B0, int zoomX, const MenuMeasures& measures) {
  MenuLayout m;
  // With B0 ≤ 0 the width factor is dropped and only the zoom percentage is kept. Example: zoomX
  // 100, W 1200 and B0 1000 give 1.2.
  m.paneZoom = B0 > 0 ? zoomX / 100.0 * W / B0 : zoomX / 100.0;

  // Text panes: the left half.
  m.texts = QRect(0, 0, RoundHalfEven(W * 0.5), H - 22);
  // A negative tabBar means it was not measured, and the designed inset (8 × 1) is used. Otherwise
  // the bar height plus 6 pixels of frame is taken off.
  m.tab = QRect(0, 0, m.texts.width() - 8,
                measures.tabBar < 0 ? m.texts.height() - 1 : m.texts.height() - measures.tabBar - 6);
  const int tabW = m.tab.width(), tabH = m.tab.height();
  m.lyricsMemo = QRect(0, 0, tabW, tabH - 25 - 16);
  const int zoomTop = m.lyricsMemo.height() + 2;
  // The two zoom buttons (25 wide, 5 apart, 55 in all) are centred. A tab 592 wide gives
  // Round(268.5) = 268, and the plus button at 298.
  m.zoomMinus = QRect(RoundHalfEven((tabW - 55) * 0.5), zoomTop, 25, 25);
  m.zoomPlus = m.zoomMinus.translated(30, 0);
  m.zoomLabel = QRect(RoundHalfEven((tabW - 60) * 0.5), zoomTop + 25, 60, 16);
  m.modules = textTab(m.tab);
  m.gimmicks = m.modules;

  // Player, search and remote, songs, playlist: the right half, top down.
  m.player = QRect(m.texts.width(), 0, RoundHalfEven(W * 0.5) - 1, 142);
  // qMax keeps the measured widths at least 1, so a zero measurement cannot collapse the caption
  // or the value.
  m.inPlayer = player(qMax(measures.volumeLabel, 1), qMax(measures.volumeValue, 1));

  m.search = QRect(m.player.left(), m.player.bottom() + 1, RoundHalfEven(m.player.width() * 0.7), 54);
  m.inSearch.recordLabel = QRect(2, 2, qMax(62, measures.recordLabel), 25);
  m.inSearch.recordEdit = QRect(m.inSearch.recordLabel.right() + 1 + 2, 2, 250, 25);
  m.inSearch.numberLabel = QRect(m.inSearch.recordEdit.right() + 1 + 20, 2, qMax(18, measures.numberLabel), 25);
  m.inSearch.numberEdit = QRect(m.inSearch.numberLabel.right() + 1 + 2, 2, 32, 25);
  // A number label wider than designed must not push its box out of the
  // group: the title box gives up the room (it keeps 100 pixels at least).
  const int overflow = m.inSearch.numberEdit.right() + 1 + 2 - (m.search.width() - 2);
  if (overflow > 0) {
    // The title box starts at 250 wide, so it gives up at most 150. Any overflow beyond that is
    // left in place.
    const int give = qMin(overflow, m.inSearch.recordEdit.width() - 100);
    m.inSearch.recordEdit.setWidth(m.inSearch.recordEdit.width() - give);
    m.inSearch.numberLabel.translate(-give, 0);
    m.inSearch.numberEdit.translate(-give, 0);
  }

  // The remote box is a square as tall as the search group, right-aligned 2 pixels inside W.
  m.remote = QRect(W - m.search.height() - 2, m.search.top(), m.search.height(), m.search.height());
  m.remoteIndicator = QRect(10, 10, 10, 10);

  m.records = QRect(m.search.left(), m.search.bottom() + 1, m.player.width(),
                    RoundHalfEven((H - 142 - 54) / 1.6));
  m.recordsGrid = QRect(1, 1, m.records.width() - 2, m.records.height() - 21);

  m.playlist = QRect(m.records.left(), m.records.bottom() + 1, m.player.width(),
                     m.texts.height() - 142 - 54 - m.records.height());
  PlaylistLayout& p = m.inPlaylist;
  // The playlist grid is 60% of the songs grid's width. Its buttons start 40 pixels to the right
  // of it.
  p.grid = QRect(1, 1, RoundHalfEven(m.recordsGrid.width() * 0.6), m.playlist.height() - 22);
  p.play = QRect(p.grid.right() + 1 + 40, 5, 25, 25);
  p.pause = p.play.translated(30, 0);
  p.stop = QRect(p.pause.left() + 30, 5, 60, 25);
  p.moveUp = QRect(p.pause.left(), p.pause.bottom() + 1 + 10, 25, 25);
  p.moveDown = p.moveUp.translated(0, 35);
  // The two delete buttons are indented 7 pixels from the play button and stacked 35 pixels apart.
  p.delRow = QRect(p.play.left() + 7, p.moveDown.bottom() + 1 + 10, 85, 25);
  p.deleteAll = p.delRow.translated(0, 35);
  return m;
}
