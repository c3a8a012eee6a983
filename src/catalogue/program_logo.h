// The program's logo: a square of four couples around a note, kept as an
// SVG in the program's resources (":/promenix-logo.svg"), drawn sharp at any
// size. Used by the start and reorganisation windows and as the window icon.
#pragma once

#include <QIcon>
#include <QPixmap>

// The logo drawn into a square pixmap of `side` pixels (device-independent;
// sharp on high-density screens). A null pixmap when the logo cannot be read.
QPixmap ProgramLogo(int side);

// The logo as an icon for the windows' title bars and the task bar.
QIcon ProgramIcon();
