// rtf::CodePage: the 8-bit code pages of RTF text.
//
// RTF carries characters outside 7-bit ASCII either as \uN (Unicode) or as
// bytes (\'hh escapes, or raw 8-bit characters) in the code page of the
// document (\ansicpgN) or of the current font (\fcharsetN, \cpgN). Windows
// code page 1252 is built in, so the common case never depends on the
// platform's converters; other code pages (1250, 1251, Shift-JIS, ...) go
// through Qt's converters and fall back to 1252 when Qt has none.
#pragma once

#include <QByteArray>
#include <QString>
#include <string_view>

namespace rtf {

inline constexpr int kDefaultCodePage = 1252;

// The code page that a font's \fcharsetN stands for; 0 when the charset
// means "the document's code page" (ANSI, DEFAULT) or is unknown.
int codePageForCharset(int charset);

// Decodes `bytes` in `codePage`. Multi-byte code pages need a character's
// bytes together, so callers collect consecutive bytes before decoding.
QString decodeBytes(const QByteArray& bytes, int codePage);

// The code page 1252 byte of `c`, or -1 when 1252 has no such character.
int encodeCp1252(char16_t c);

// `text` in code page 1252; characters 1252 lacks become "?".
QByteArray encodeCp1252String(const QString& text);
// The text of `bytes` in code page 1252 (the tables' text fields).
QString decodeCp1252String(std::string_view bytes);

// The character of byte `b` in code page 1252 (undefined bytes map to the
// C1 control of the same value, as Windows does).
char16_t decodeCp1252(unsigned char b);

}  // namespace rtf
