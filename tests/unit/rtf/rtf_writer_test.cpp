// The RTF writer: 7-bit output, and round trips through the reader.
#include <gtest/gtest.h>

#include <QTextCursor>
#include <QTextDocument>

#include "rtf/rtf_reader.h"
#include "rtf/rtf_writer.h"
#include "rtf_test_support.h"

using rtftest::Run;

namespace {

// Sets every property explicitly, weight included, so that a run read back compares equal; the
// colour is set only when valid, which leaves the other runs with an automatic foreground.
QTextCharFormat format(const char* family, double points, bool b = false, bool i = false, bool u = false,
                       bool s = false, QColor color = QColor()) {
  QTextCharFormat f;
  f.setFontFamilies({QString::fromLatin1(family)});
  f.setFontPointSize(points);
  f.setFontWeight(b ? QFont::Bold : QFont::Normal);
  f.setFontItalic(i);
  f.setFontUnderline(u);
  f.setFontStrikeOut(s);
  if (color.isValid()) f.setForeground(color);
  return f;
}

// Changes the block the cursor is in, so it is called right after insertBlock to format the new
// paragraph.
void setAlignment(QTextCursor& c, Qt::Alignment a) {
  QTextBlockFormat bf = c.blockFormat();
  bf.setAlignment(a);
  c.setBlockFormat(bf);
}

// A document with everything the editors can set.
void buildSample(QTextDocument* doc) {
  QTextCursor c(doc);
  setAlignment(c, Qt::AlignHCenter);
  c.insertText(QString::fromUtf16(u"M\u00e4dchen \u00fcber Stra\u00dfe"), format("Garamond", 16, true, false, true));
  c.insertBlock();
  setAlignment(c, Qt::AlignLeft);
  c.insertText(QStringLiteral("red "), format("Arial", 12, false, false, false, false, QColor(200, 0, 0)));
  c.insertText(QStringLiteral("italic"), format("Arial", 12, false, true));
  c.insertText(QStringLiteral(" struck"), format("Arial", 12, false, false, false, true));
  c.insertText(QString::fromUtf16(u" {x}\\y\t\u20ac\u4e2d\u2028next \U0001F600"), format("Courier New", 10.5));
  c.insertBlock();
  setAlignment(c, Qt::AlignRight);
  c.insertText(QStringLiteral("right"), format("Garamond", 12, true, true, true, true, QColor(0, 0, 255)));
  // The empty block's size lives only in its paragraph mark's format, which runs() reads for empty
  // blocks.
  c.insertBlock(QTextBlockFormat(), format("Garamond", 16));  // an empty line of 16 points
  c.insertBlock();
  setAlignment(c, Qt::AlignJustify);
  c.insertText(QStringLiteral("justified"), format("Arial", 9));
  QTextCharFormat raised = format("Arial", 9), lowered = format("Arial", 9);
  raised.setVerticalAlignment(QTextCharFormat::AlignSuperScript);
  lowered.setVerticalAlignment(QTextCharFormat::AlignSubScript);
  c.insertText(QStringLiteral(" E=mc"), format("Arial", 9));
  // These superscript and subscript runs produce the \super and \sub sequence checked in the first
  // writer test.
  c.insertText(QStringLiteral("2"), raised);
  c.insertText(QStringLiteral(" H"), format("Arial", 9));
  c.insertText(QStringLiteral("2"), lowered);
  c.insertText(QStringLiteral("O"), format("Arial", 9));
  c.insertBlock();
  // Font names outside code page 1252: Cyrillic and Greek.
  c.insertText(QStringLiteral("cyr "), format("Arial", 12));
  QTextCharFormat cyrillic = format("Arial", 12), greek = format("Arial", 12);
  cyrillic.setFontFamilies({QString::fromUtf16(u"\u0410\u0440\u0438\u0430\u043b \u041a\u0438\u0440")});
  greek.setFontFamilies({QString::fromUtf16(u"\u0393\u03c1\u03b1\u03bc\u03bc\u03b1")});
  c.insertText(QString::fromUtf16(u"\u041f\u0440\u0438\u0432\u0435\u0442"), cyrillic);
  c.insertText(QString::fromUtf16(u" \u03b1\u03b2"), greek);
}

// The same field-by-field comparison as in the reader tests, but between two documents, so a
// failure traces both runs side by side.
void expectSameRuns(const QTextDocument& a, const QTextDocument& b) {
  const std::vector<rtftest::Run> ra = rtftest::runs(a), rb = rtftest::runs(b);
  ASSERT_EQ(ra.size(), rb.size());
  for (size_t i = 0; i < ra.size(); ++i) {
    SCOPED_TRACE(rtftest::describe(ra[i]) + " vs " + rtftest::describe(rb[i]));
    EXPECT_EQ(ra[i].block, rb[i].block);
    EXPECT_EQ(ra[i].text, rb[i].text);
    EXPECT_EQ(ra[i].family, rb[i].family);
    EXPECT_DOUBLE_EQ(ra[i].points, rb[i].points);
    EXPECT_EQ(ra[i].bold, rb[i].bold);
    EXPECT_EQ(ra[i].italic, rb[i].italic);
    EXPECT_EQ(ra[i].underline, rb[i].underline);
    EXPECT_EQ(ra[i].strike, rb[i].strike);
    EXPECT_EQ(ra[i].color, rb[i].color);
    EXPECT_EQ(ra[i].align, rb[i].align);
    EXPECT_EQ(ra[i].vertical, rb[i].vertical);
  }
}

// Any byte above 0x7E fails the check, so every non-ASCII character must be written as an escape.
bool sevenBit(const QByteArray& bytes) {
  for (char c : bytes)
    if (static_cast<unsigned char>(c) > 0x7E && c != '\r' && c != '\n') return false;
  return true;
}

}  // namespace

TEST(RtfWriter, WritesSevenBitRtfWithUnicodeAndCp1252Fallbacks) {
  QTextDocument doc;
  buildSample(&doc);
  const QByteArray rtf = rtf::writeRtf(doc);
  EXPECT_TRUE(rtf.startsWith("{\\rtf1\\ansi\\ansicpg1252\\deff0"));
  EXPECT_TRUE(rtf.trimmed().endsWith('}'));
  EXPECT_TRUE(sevenBit(rtf)) << rtf.constData();
  EXPECT_TRUE(rtf.contains("\\u228\\'e4")) << "a-umlaut with its 1252 fallback";
  EXPECT_TRUE(rtf.contains("\\u8364\\'80")) << "euro sign with its 1252 fallback";
  EXPECT_TRUE(rtf.contains("\\u20013?")) << "a character 1252 lacks falls back to ?";
  EXPECT_TRUE(rtf.contains("\\{x\\}\\\\y"));
  EXPECT_TRUE(rtf.contains("\\qc"));
  EXPECT_TRUE(rtf.contains("\\qr"));
  // The double space is the control word's delimiter followed by the space of " H".
  EXPECT_TRUE(rtf.contains("\\super 2\\nosupersub  H\\sub 2\\nosupersub O")) << rtf.constData();
  // The Greek font name is spelled in decimal: 915 = 0x393, 961 = 0x3C1, 945 = 0x3B1 and 956 =
  // 0x3BC.
  EXPECT_TRUE(rtf.contains("\\fcharset0 \\u915?\\u961?\\u945?\\u956?\\u956?\\u945?;}")) << "a Greek font name";
}

TEST(RtfWriter, WhatTheWriterWritesReadsBackTheSame) {
  QTextDocument doc;
  buildSample(&doc);
  QTextDocument back;
  rtf::readRtf(rtf::writeRtf(doc), &back);
  expectSameRuns(doc, back);
}

// Compares the first reading with the second, not with the fixture, so only what survives a write
// and a read counts.
TEST(RtfWriter, RichEditFixturesKeepTextAndFormattingThroughWriteAndRead) {
  for (const char* name : {"richedit_mixed.rtf", "wordpad_classic.rtf"}) {
    SCOPED_TRACE(name);
    QTextDocument first;
    rtf::readRtf(rtftest::fixture(name), &first);
    const QByteArray written = rtf::writeRtf(first);
    EXPECT_TRUE(sevenBit(written));
    QTextDocument second;
    rtf::readRtf(written, &second);
    expectSameRuns(first, second);
    // Writing again gives the same bytes: the writer is stable.
    EXPECT_EQ(rtf::writeRtf(second), written);
  }
}

// Plain text has no explicit character format, so the writer must take the family and size from
// the document default.
TEST(RtfWriter, UnformattedTextTakesTheDocumentDefaultFontIncludingPixelSizes) {
  QTextDocument doc;
  QFont garamond(QStringLiteral("Garamond"));
  garamond.setPixelSize(21);  // the editors' default: 21 pixels are 15.75 points, written as 16
  doc.setDefaultFont(garamond);
  doc.setPlainText(QStringLiteral("Lyrics not available"));
  const QByteArray rtf = rtf::writeRtf(doc);
  EXPECT_TRUE(rtf.contains("{\\f0\\fnil\\fcharset0 Garamond;}")) << rtf.constData();
  QTextDocument back;
  rtf::readRtf(rtf, &back);
  const std::vector<rtftest::Run> r = rtftest::runs(back);
  ASSERT_EQ(r.size(), 1u);
  EXPECT_EQ(r[0].text, QStringLiteral("Lyrics not available"));
  EXPECT_EQ(r[0].family, QStringLiteral("Garamond"));
  EXPECT_DOUBLE_EQ(r[0].points, 16);
}

TEST(RtfWriter, EmptyDocumentRoundTripsToOneEmptyParagraph) {
  QTextDocument doc;
  QTextDocument back;
  back.setPlainText(QStringLiteral("old content"));
  // Reading replaces the old content, and an empty document still keeps one block.
  rtf::readRtf(rtf::writeRtf(doc), &back);
  EXPECT_TRUE(back.isEmpty());
  EXPECT_EQ(back.blockCount(), 1);
}
