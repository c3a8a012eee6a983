// rtf::readRtf: loads an RTF document into a QTextDocument.
//
// Understood: groups and their state stack; the font table (names, in the
// font's code page and as \uN, \fcharset, \cpg) and colour table; \b \i \ul
// (and its variants) \ulnone \strike \v and their 0 forms; \super \sub
// \nosupersub, and \upN \dnN as super- and subscript (the document model has
// no raised or lowered text otherwise; \up0 \dn0 end them); \fs \f \cf \cb
// \highlight; \plain \pard;
// \ql \qc \qr \qj; \par \line \tab \page \sect \cell \row; \'hh and raw
// 8-bit text in the font's or the document's code page (\ansicpg, 1252 by
// default); \uN with \ucN fallback skipping; \~ \- \_ \{ \} \\ and the named
// punctuation words (\emdash, \lquote, ...). Destinations that carry no
// visible text (\info, \stylesheet, \pict, headers, footers, {\*\...}, ...)
// are skipped; unknown control words are ignored.
//
// A final \par ends the last paragraph rather than starting an empty one,
// as rich-edit controls and word processors read it; rtf::writeRtf writes
// documents so that they read back paragraph for paragraph. A last
// paragraph without \par takes the paragraph properties (alignment) in force
// at the document's closing brace.
//
// Malformed input (unbalanced braces, truncation, huge numbers, deep
// nesting, binary junk) loads as much text as can be recovered; reading
// never throws, crashes or loops, and takes time linear in the input.
#pragma once

#include <QByteArrayView>

class QTextDocument;

namespace rtf {

// True when `data` is an RTF document: it starts, after any blanks, with
// "{\rtf".
bool isRtf(QByteArrayView data);

// Replaces the whole content of `doc` with the document in `data`. The
// document's default font is left alone; every run read from RTF carries
// its size explicitly, and its font name when the font table names it.
void readRtf(QByteArrayView data, QTextDocument* doc);

}  // namespace rtf
