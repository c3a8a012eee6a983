/*
 * Supplies licence and credit texts as lists of lines: the program terms, from a fixed header plus
 * the bundled LICENSE resource; a fixed list of the shipped libraries' licences; a static credits
 * table; and two fixed strings.
 */
#include "licence_texts.h"

#include <QFile>

namespace licence {

// The fixed header is always returned. The :/LICENSE resource is appended when it opens; otherwise
// a single line pointing to the LICENSE file is appended instead.
QStringList ProgramTerms() {
  QStringList lines{
      QStringLiteral("Promenix"),
      QStringLiteral("=========="),
      QString(),
      QStringLiteral("Copyright (C) the Promenix developers"),
      QString(),
      QStringLiteral("This program is free software: you can redistribute it and/or modify it under the "
                     "terms of the GNU General Public License as published by the Free Software "
                     "Foundation, either version 3 of the License, or (at your option) any later version."),
      QString(),
      QStringLiteral("This program is distributed in the hope that it will be useful, but WITHOUT ANY "
                     "WARRANTY; without even the implied warranty of MERCHANTABILITY or FITNESS FOR A "
                     "PARTICULAR PURPOSE. See the GNU General Public License for more details."),
      QString(),
      QStringLiteral("SPDX-License-Identifier: GPL-3.0-or-later"),
      QString(),
      QStringLiteral("----------------------------------------------------------------"),
      QString(),
  };
  QFile text(QStringLiteral(":/LICENSE"));
  if (text.open(QIODevice::ReadOnly | QIODevice::Text)) {
    // The text is broken for 80 columns; one line per paragraph lets the
    // window wrap it to its own width.
    QString paragraph;
    // Trimmed non-blank lines are joined with single spaces. A blank line flushes the paragraph
    // followed by one empty entry, so runs of blank lines collapse into one: "A\n  B\n\nC" gives
    // "A B", "", "C".
    for (const QString& line : QString::fromUtf8(text.readAll()).split(QLatin1Char('\n'))) {
      if (line.trimmed().isEmpty()) {
        if (!paragraph.isEmpty()) lines << paragraph << QString();
        paragraph.clear();
      } else {
        paragraph += (paragraph.isEmpty() ? QString() : QStringLiteral(" ")) + line.trimmed();
      }
    }
    // The last paragraph has no blank line after it to flush it. Trailing empty entries are then
    // dropped; the header holds non-empty lines, so the list never runs empty.
    if (!paragraph.isEmpty()) lines << paragraph;
    while (lines.last().isEmpty()) lines.removeLast();
  } else
    lines << QStringLiteral("The full licence text is in the file LICENSE that comes with the program, "
                            "and at https://www.gnu.org/licenses/gpl-3.0.html");
  return lines;
}

// Fixed text, one entry per displayed line, with indented entries continuing the one above. The
// zlib notice is kept whole, since its own third condition forbids removing it.
QStringList LibraryTerms() {
  return {
      QStringLiteral("Promenix ships with these libraries, each under its own licence."),
      QStringLiteral("Their source code is available from the addresses given."),
      QString(),
      QStringLiteral("Qt 6 - GNU Lesser General Public License v3.0 (LGPL-3.0)"),
      QStringLiteral("  https://www.qt.io/licensing/  source: https://download.qt.io/"),
      QString(),
      QStringLiteral("SoundTouch - GNU Lesser General Public License v2.1 (LGPL-2.1)"),
      QStringLiteral("  https://www.surina.net/soundtouch/"),
      QString(),
      QStringLiteral("mpg123 - GNU Lesser General Public License v2.1 (LGPL-2.1)"),
      QStringLiteral("  https://www.mpg123.de/"),
      QString(),
      QStringLiteral("TagLib - GNU Lesser General Public License v2.1 (LGPL-2.1)"),
      QStringLiteral("  or Mozilla Public License 1.1 (MPL-1.1)  https://taglib.org/"),
      QString(),
      QStringLiteral("SDL2 - zlib License  https://www.libsdl.org/"),
      QStringLiteral("  Copyright (C) 1997-2024 Sam Lantinga <slouken@libsdl.org>"),
      QString(),
      QStringLiteral("  This software is provided 'as-is', without any express or implied"),
      QStringLiteral("  warranty. In no event will the authors be held liable for any damages"),
      QStringLiteral("  arising from the use of this software."),
      QStringLiteral("  Permission is granted to anyone to use this software for any purpose,"),
      QStringLiteral("  including commercial applications, and to alter it and redistribute it"),
      QStringLiteral("  freely, subject to the following restrictions:"),
      QStringLiteral("  1. The origin of this software must not be misrepresented; you must not"),
      QStringLiteral("     claim that you wrote the original software. If you use this software"),
      QStringLiteral("     in a product, an acknowledgment in the product documentation would be"),
      QStringLiteral("     appreciated but is not required."),
      QStringLiteral("  2. Altered source versions must be plainly marked as such, and must not be"),
      QStringLiteral("     misrepresented as being the original software."),
      QStringLiteral("  3. This notice may not be removed or altered from any source distribution."),
  };
}

// Built once on first call and returned by reference, in the order listed; each entry holds a
// name, authors, licence and web address.
const std::vector<Credit>& Credits() {
  static const std::vector<Credit> credits{
      {QStringLiteral("Qt 6"), QStringLiteral("The Qt Company and the Qt Project"), QStringLiteral("LGPL-3.0"),
       QStringLiteral("https://www.qt.io")},
      {QStringLiteral("SoundTouch"), QStringLiteral("Olli Parviainen"), QStringLiteral("LGPL-2.1"),
       QStringLiteral("https://www.surina.net/soundtouch/")},
      {QStringLiteral("mpg123"), QStringLiteral("Michael Hipp, Thomas Orgis and others"), QStringLiteral("LGPL-2.1"),
       QStringLiteral("https://www.mpg123.de")},
      {QStringLiteral("SDL2"), QStringLiteral("Sam Lantinga and others"), QStringLiteral("zlib"),
       QStringLiteral("https://www.libsdl.org")},
      {QStringLiteral("TagLib"), QStringLiteral("Scott Wheeler and others"), QStringLiteral("LGPL-2.1 / MPL-1.1"),
       QStringLiteral("https://taglib.org")},
  };
  return credits;
}

QString ContactAddress() { return QStringLiteral("support@promenix.example"); }

QString DevelopmentEnvironment() { return QStringLiteral("C++20 / Qt 6"); }

}  // namespace licence
