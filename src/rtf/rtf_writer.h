// rtf::writeRtf: saves a QTextDocument as an RTF 1.x document.
//
// The result is plain 7-bit ASCII: characters outside ASCII are written as
// \uN followed by a one-byte fallback (\'hh in code page 1252 where 1252 has
// the character, "?" otherwise) under \uc1, so that readers without Unicode
// support still show Western text; font names in the font table are
// written the same way, so a Cyrillic or Greek name reads back whole.
// Carried per run: font name, size (half points; pixel sizes are converted
// at 96 dpi), colour, background, bold, italic, underline, strike-out and
// superscript or subscript (\super, \sub, \nosupersub); per paragraph:
// alignment (left, centre, right, justified). Line separators become \line, tabs \tab. An empty
// paragraph keeps the size and font of its paragraph mark, so empty lines
// keep their height.
//
// Each paragraph starts with \pard and ends with \par; rtf::readRtf and
// word processors read the final \par as the end of the last paragraph, so
// the paragraphs read back one for one.
#pragma once

#include <QByteArray>

class QTextDocument;

namespace rtf {

QByteArray writeRtf(const QTextDocument& doc);

}  // namespace rtf
