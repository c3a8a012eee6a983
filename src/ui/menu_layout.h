// MenuLayout: where every control of the main window goes for a window size.
//
// computeMenuLayout(W, H, B0, zoomX) is the whole of the main window's resize
// arithmetic as one function of the window's client size W x H (below the
// menu bar), the configured width B0 and the screen zoom percentage. It
// touches no widget; TF_Menu applies the rectangles.
//
// Coordinates: the groups (texts tab control, player, search, remote, songs,
// playlist) are in window coordinates; the controls inside a group are
// relative to that group's client area (a group box's area below its title),
// the controls of a text tab relative to the tab page. "Round" rounds halves
// to the even neighbour.
#pragma once

#include <QRect>

struct TextTabLayout {       // the modules and the gimmicks tab have the same layout
  QRect memo;                // RTF_Memo_Modules / RTF_Memo_Gimmicks
  QRect group;               // GrB_Modules / Grb_Gimmicks
  QRect grid, navigator;     // inside the group
  QRect zoomPlus, zoomMinus, zoomLabel;  // inside the group
};

struct PlayerLayout {  // inside GrB_Player
  QRect restzeit, laenge, loop, speed;              // displays
  QRect restText, laengeText, loopText, speedText;  // their caption labels
  QRect play, pause, stop, loopButton;
  QRect speedUp2, speedUp1, speedNorm, speedDown1, speedDown2;
  QRect volumeSlider, volumeText, volumeValue;
  QRect autoPitch, pitchSlider, pitchValue, pitchScale;
  QRect vuScale, vuLeft, vuRight, vuLeftLabel, vuRightLabel;
};

struct SearchLayout {  // inside GrB_Search
  QRect recordLabel, recordEdit, numberLabel, numberEdit;
};

struct PlaylistLayout {  // inside GrB_PlayList1
  QRect grid, play, pause, stop, moveUp, moveDown, delRow, deleteAll;
};

struct MenuLayout {
  // Text panes.
  QRect texts;      // PaC_Texte
  QRect tab;        // each tab page (its size; the tab control places it)
  QRect lyricsMemo, zoomMinus, zoomPlus, zoomLabel;  // in the lyrics tab
  TextTabLayout modules, gimmicks;
  // Right half.
  QRect player;   PlayerLayout inPlayer;
  QRect search;   SearchLayout inSearch;
  QRect remote;   QRect remoteIndicator;   // indicator inside GrB_Remote
  QRect records;  QRect recordsGrid;       // grid inside GrB_Records
  QRect playlist; PlaylistLayout inPlaylist;
  // Zoom of the three panes: Zoom_X / 100 x W / B0.
  double paneZoom = 1.0;
};

// What the window measures in its current font and style. Labels are as
// wide as their text needs, at least their designed width, and the controls
// right of them follow; the "Volume:" caption and the value are centred as a
// pair under the volume slider. A tab page is the area the tab control
// leaves below its tab bar and frame (without a tab bar height: the tab
// control's size less 8 x 1, as designed); the panes fill it, so their zoom
// buttons are never cut off.
struct MenuMeasures {
  int tabBar = -1;  // height of the tab control's tab bar
  int recordLabel = 62, numberLabel = 18;
  int volumeLabel = 50, volumeValue = 30;
};

MenuLayout computeMenuLayout(int W, int H, int B0, int zoomX, const MenuMeasures& measures = {});
