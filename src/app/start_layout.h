// The start window's layout, computed from the screen and the window size.
//
// The window always comes back to 800 x 445, centred on the screen (the
// centre is computed from the size it had before, so a window the user
// dragged larger is centred by that size and then set back). Below a
// full-width title (top 8, 90 high), owner line and version line (25 each)
// stands the 220 x 220 logo, 10 below the version; the wait panel sits
// halfway down the logo's bottom edge, over the logo; the Start button
// (75 x 25) stands 10 below the logo, the hidden font-test button 20 to its
// right. "round" rounds halves to the even neighbour.
//
// With the fixed sizes: tops 8, 98, 123, 158 (logo), 189 (panel), 388 (button).
#pragma once

#include <QRect>
#include <QSize>

struct StartLayout {
  QRect window;  // frame position and size on the screen
  QRect titel, copyRight, version, logo, warten, start, fonttest;
};

inline constexpr QSize kStartWindowSize{800, 445};

// `current`: the window's size now; `warten`, `fonttest`: the sizes of the
// wait panel and the font-test button, which keep their own size.
StartLayout ComputeStartLayout(QSize screen, QSize current, QSize warten, QSize fonttest);
