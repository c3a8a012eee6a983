// TF_Menu::FormResize: applies computeMenuLayout to the panels' controls.
#include <QCheckBox>
#include <QCoreApplication>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QTabBar>
#include <QTabWidget>
#include <QTableWidget>
#include <QToolButton>

#include "db_grid.h"
#include "db_navigator.h"
#include "group_frame.h"
#include "menu_layout.h"
#include "player_panel.h"
#include "playlist_panel.h"
#include "remote_indicator.h"
#include "rich_text_view.h"
#include "song_list_panel.h"
#include "text_panes.h"
#include "u_global.h"
#include "u_menu.h"

using namespace u_global;

namespace {

// Places one modules or gimmicks tab: the memo, group, grid, navigator, the two zoom buttons and
// their label, each on the rectangle that computeMenuLayout gave it.
void placeTab(TextListTab& tab, const TextTabLayout& l) {
  tab.Memo->setGeometry(l.memo);
  tab.Group->setGeometry(l.group);
  tab.Grid->setGeometry(l.grid);
  tab.Navigator->setGeometry(l.navigator);
  tab.ZoomPlus->setGeometry(l.zoomPlus);
  tab.ZoomMinus->setGeometry(l.zoomMinus);
  tab.ZoomLabel->setGeometry(l.zoomLabel);
}

void placePlayer(PlayerPanel& p, const PlayerLayout& l) {
  // Pairs each player control with its rectangle so that one loop sets them all. The VU bars are
  // left out of the table because they are only moved.
  const std::pair<QWidget*, QRect> places[] = {
      {p.Lbl_RestzeitAnzeige, l.restzeit}, {p.Lbl_Laenge, l.laenge},         {p.Lbl_Loop, l.loop},
      {p.Lbl_Speed, l.speed},              {p.Lbl_RestText, l.restText},     {p.Lbl_LaengeText, l.laengeText},
      {p.Lbl_LoopText, l.loopText},        {p.Lbl_SpeedText, l.speedText},   {p.BitBtn_Play, l.play},
      {p.BitBtn_Pause, l.pause},           {p.BitBtn_Stop, l.stop},          {p.BitBtn_Loop, l.loopButton},
      {p.Btn_SpeedUp2, l.speedUp2},        {p.Btn_SpeedUp1, l.speedUp1},     {p.Btn_SpeedNorm, l.speedNorm},
      {p.Btn_SpeedDown1, l.speedDown1},    {p.Btn_SpeedDown2, l.speedDown2}, {p.LS_Regler, l.volumeSlider},
      {p.Lbl_LS_ReglerText, l.volumeText}, {p.Lbl_Lautstaerke, l.volumeValue}, {p.Chk_AutoPitch, l.autoPitch},
      {p.PitchRegler, l.pitchSlider},      {p.Lbl_Pitch, l.pitchValue},      {p.Lbl_PitchSkala, l.pitchScale},
      {p.Img_VU_Komplett, l.vuScale},      {p.Lbl_Links, l.vuLeftLabel},     {p.Lbl_Rechts, l.vuRightLabel}};
  for (const auto& [w, r] : places) w->setGeometry(r);
  // The bars keep the width the level gave them; only their place is fixed.
  p.Balken_Links->move(l.vuLeft.topLeft());
  p.Balken_Rechts->move(l.vuRight.topLeft());
}

}  // namespace

void TF_Menu::FormResize() {
  if (inResize_) return;  // processing events below may deliver another resize
  // Set before any geometry changes, so that a nested resize returns at once; it is cleared only
  // after the panes' zoom is applied.
  inResize_ = true;
  // Stores the window frame in the globals that the constructor uses for its starting geometry.
  auto rememberFrame = [this] {
    MenuLinks = x();
    MenuOben = y();
    MenuHoehe = height();
    MenuBreit = width();
  };
  rememberFrame();
  // A label's width is its text's advance plus 4: a text 60 wide gives 64.
  auto textWidth = [](const QLabel* l, const QString& text) { return l->fontMetrics().horizontalAdvance(text) + 4; };
  MenuMeasures measures;
  measures.recordLabel = textWidth(Songs->Lbl_RecordSuch, Songs->Lbl_RecordSuch->text());
  measures.numberLabel = textWidth(Songs->Lbl_NoSearch, Songs->Lbl_NoSearch->text());
  measures.volumeLabel = textWidth(Player->Lbl_LS_ReglerText, Player->Lbl_LS_ReglerText->text());
  // Measured on "100" rather than on the current value, so the width does not follow the volume as
  // it changes.
  measures.volumeValue = textWidth(Player->Lbl_Lautstaerke, QStringLiteral("100"));
  // The tab bar's preferred height, taken from its size hint.
  measures.tabBar = Texts->PaC_Texte->tabBar()->sizeHint().height();
  // The layout works from the client area, not the frame, and is also given MenuBreit0 and Zoom_X.
  const MenuLayout m = computeMenuLayout(client_->width(), client_->height(), MenuBreit0, Zoom_X, measures);
  // The layout gives one zoom factor for all three panes; applyZoom applies it at the end.
  LyricsZoom = ModulesZoom = GimmicksZoom = m.paneZoom;

  Texts->PaC_Texte->setGeometry(m.texts);
  Texts->RTF_Memo_Lyrics->setGeometry(m.lyricsMemo);
  Texts->Btn_ZoomMinus->setGeometry(m.zoomMinus);
  Texts->Btn_ZoomPlus->setGeometry(m.zoomPlus);
  Texts->Lbl_ZoomLyrics->setGeometry(m.zoomLabel);
  placeTab(*Texts->Modules, m.modules);
  placeTab(*Texts->Gimmicks, m.gimmicks);

  Player->GrB_Player->setGeometry(m.player);
  placePlayer(*Player, m.inPlayer);

  Songs->GrB_Search->setGeometry(m.search);
  Songs->Lbl_RecordSuch->setGeometry(m.inSearch.recordLabel);
  Songs->Edt_RecordSearch->setGeometry(m.inSearch.recordEdit);
  Songs->Lbl_NoSearch->setGeometry(m.inSearch.numberLabel);
  Songs->Edt_NoSearch->setGeometry(m.inSearch.numberEdit);
  Remote->GrB_Remote->setGeometry(m.remote);
  Remote->Pan_Remote->setGeometry(m.remoteIndicator);
  Songs->GrB_Records->setGeometry(m.records);
  Songs->DBGrid_Records->setGeometry(m.recordsGrid);

  const PlaylistLayout& p = m.inPlaylist;
  Playlist->GrB_PlayList1->setGeometry(m.playlist);
  Playlist->StrG_PlayList1->setGeometry(p.grid);
  Playlist->BitBtn_Play_PlayList1->setGeometry(p.play);
  Playlist->BitBtn_PLayListPause->setGeometry(p.pause);
  Playlist->BitBtn_StopPlayList->setGeometry(p.stop);
  Playlist->Btn_MoveUp->setGeometry(p.moveUp);
  Playlist->Btn_MoveDown->setGeometry(p.moveDown);
  Playlist->Btn_DelRow->setGeometry(p.delRow);
  Playlist->Btn_DeletePlayList1->setGeometry(p.deleteAll);

  // Taken again once the controls are placed, so the stored frame is the one the resize ended
  // with.
  rememberFrame();
  // The zoom is applied last, after all panes have their new sizes.
  Texts->applyZoom();
  inResize_ = false;
}
