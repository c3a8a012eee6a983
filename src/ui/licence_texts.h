// The texts of the about and licence windows: the program's licence, the
// libraries it ships with and their licences, and the credits.
//
// Promenix is free software under the GNU General Public License, version 3
// or any later version; the full licence text is the repository's LICENSE
// file, built into the program as the resource ":/LICENSE". The libraries
// are linked under their own licences (Qt: LGPL-3.0; SoundTouch and mpg123:
// LGPL-2.1; SDL2: zlib; TagLib: LGPL-2.1 or MPL-1.1).
#pragma once

#include <QString>
#include <QStringList>
#include <vector>

namespace licence {

struct Credit {
  QString name, authors, licence, web;
};

// The program's own terms: its name underlined, the licence notice, then the
// full GPL-3.0 text. Without the built-in text, the notice says where it is.
QStringList ProgramTerms();
// The licences of the libraries the program ships with, one block each.
QStringList LibraryTerms();
// The components used, for the credits column.
const std::vector<Credit>& Credits();
// The program's contact address.
QString ContactAddress();
// The development environment named after ID70.
QString DevelopmentEnvironment();

}  // namespace licence
