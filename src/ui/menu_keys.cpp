/*
 * Turns a key and its modifiers into a MenuKey for the main window. Of the modifiers, only the
 * keypad flag is read, so Shift, Ctrl and Alt never change the result. Several actions have two or
 * three keys, and some keys act only on the keypad.
 */
#include "menu_keys.h"

MenuKey menuKeyAction(int key, Qt::KeyboardModifiers modifiers) {
  const bool keypad = modifiers & Qt::KeypadModifier;
  switch (key) {
    case Qt::Key_Return:
    case Qt::Key_Enter: return MenuKey::Play;
    case Qt::Key_Escape: return MenuKey::Stop;
    case Qt::Key_Space: return MenuKey::Pause;
    case Qt::Key_PageUp: return MenuKey::PageUp;
    case Qt::Key_PageDown: return MenuKey::PageDown;
    case Qt::Key_End: return MenuKey::End;
    case Qt::Key_Home: return MenuKey::Home;
    case Qt::Key_Up: return MenuKey::Up;
    case Qt::Key_Down: return MenuKey::Down;
    case Qt::Key_0:
    case Qt::Key_F3: return MenuKey::SpeedNorm;
    case Qt::Key_I:
    case Qt::Key_F6: return MenuKey::ZoomIn;
    // The 9 zooms in only on the keypad. On the main row it yields NoAction, as the comma,
    // asterisk and slash do below.
    case Qt::Key_9: return keypad ? MenuKey::ZoomIn : MenuKey::NoAction;
    case Qt::Key_O:
    case Qt::Key_F5: return MenuKey::ZoomOut;
    case Qt::Key_L: return MenuKey::Loop;
    case Qt::Key_Comma: return keypad ? MenuKey::Loop : MenuKey::NoAction;
    case Qt::Key_Asterisk: return keypad ? MenuKey::SpeedUp2 : MenuKey::NoAction;
    case Qt::Key_Slash: return keypad ? MenuKey::SpeedDown2 : MenuKey::NoAction;
    case Qt::Key_F4:
    case Qt::Key_Equal: return MenuKey::SpeedUp1;
    case Qt::Key_F2: return MenuKey::SpeedDown1;
    // Plus and minus change the volume on the keypad. On the main row they change the speed by one
    // step, like F4, = and F2.
    case Qt::Key_Plus: return keypad ? MenuKey::VolumeUp : MenuKey::SpeedUp1;
    case Qt::Key_Minus: return keypad ? MenuKey::VolumeDown : MenuKey::SpeedDown1;
    case Qt::Key_F10: return MenuKey::VolumeUp;
    case Qt::Key_F9: return MenuKey::VolumeDown;
    case Qt::Key_F1: return MenuKey::PassOn;
    default: return MenuKey::NoAction;
  }
}
