// menuKeyAction: what a key pressed in the main window does.
//
// The main window sees every key first (while no search box has the focus)
// and acts on it whatever the Shift, Ctrl or Alt state: Enter plays, Esc
// stops, Space pauses, the cursor and page keys move the song list, and the
// digit, letter, function and keypad keys below drive speed, zoom, loop and
// volume. Every key except F1 (help) is consumed, also those without action.
#pragma once

#include <Qt>

enum class MenuKey {
  NoAction,     // consumed, nothing happens
  PassOn,       // not consumed (F1: the help request)
  Play, Stop, Pause, Loop,
  PageUp, PageDown, Home, End, Up, Down,
  SpeedNorm, SpeedUp1, SpeedUp2, SpeedDown1, SpeedDown2,
  ZoomIn, ZoomOut,
  VolumeUp, VolumeDown,
};

// `key` is a Qt::Key; `modifiers` tells in particular whether the key is on
// the numeric keypad.
MenuKey menuKeyAction(int key, Qt::KeyboardModifiers modifiers);
