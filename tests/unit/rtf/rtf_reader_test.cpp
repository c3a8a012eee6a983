// The RTF reader on documents in the style of Windows rich-edit controls,
// checked run by run.
#include <gtest/gtest.h>

#include <QTextDocument>

#include "rtf/rtf_reader.h"
#include "rtf_test_support.h"

using rtftest::Run;

namespace {

// Expected colours; EXPECT_EQ on QColor compares each channel exactly, so these must match the
// colour tables' red, green and blue values.
const QColor kRed(255, 0, 0);
const QColor kBlue(0, 77, 187);
const QColor kGreen(0, 128, 0);

void expectRuns(const QTextDocument& doc, const std::vector<Run>& expected) {
  const std::vector<Run> got = rtftest::runs(doc);
  // The counts must match before runs are compared pairwise; on a mismatch the lambda lists every
  // run read, and ASSERT_EQ returns from expectRuns so that no index beyond the shorter vector is
  // touched.
  ASSERT_EQ(got.size(), expected.size()) << [&] {
    std::string all;
    for (const Run& r : got) all += rtftest::describe(r) + "\n";
    return all;
  }();
  for (size_t i = 0; i < got.size(); ++i) {
    const Run& g = got[i];
    const Run& e = expected[i];
    SCOPED_TRACE(rtftest::describe(g));
    EXPECT_EQ(g.block, e.block);
    EXPECT_EQ(g.text, e.text);
    EXPECT_EQ(g.family, e.family);
    EXPECT_DOUBLE_EQ(g.points, e.points);
    EXPECT_EQ(g.bold, e.bold);
    EXPECT_EQ(g.italic, e.italic);
    EXPECT_EQ(g.underline, e.underline);
    EXPECT_EQ(g.strike, e.strike);
    EXPECT_EQ(g.color, e.color);
    EXPECT_EQ(g.align, e.align);
    EXPECT_EQ(g.vertical, e.vertical);
  }
}

// Builds an expected run with no character styles and automatic colour; the family is read as
// Latin-1, so names beyond it go through family() below.
Run run(int block, const char16_t* text, const char* family, double points, Qt::Alignment align = Qt::AlignLeft) {
  Run r;
  r.block = block;
  r.text = QString::fromUtf16(text);
  r.family = QString::fromLatin1(family);
  r.points = points;
  r.align = align;
  return r;
}
// Each decorator takes the run by value and returns the changed copy, so decorators nest, as in
// bold(color(run(...), kRed)).
Run bold(Run r) { r.bold = true; return r; }
Run italic(Run r) { r.italic = true; return r; }
Run underline(Run r) { r.underline = true; return r; }
Run strike(Run r) { r.strike = true; return r; }
Run color(Run r, const QColor& c) { r.color = c; return r; }
Run family(Run r, const char16_t* name) { r.family = QString::fromUtf16(name); return r; }
Run super(Run r) { r.vertical = QTextCharFormat::AlignSuperScript; return r; }
Run sub(Run r) { r.vertical = QTextCharFormat::AlignSubScript; return r; }

}  // namespace

// Block 4 has no text: runs() reports an empty paragraph as one run with its paragraph mark's
// format, here Garamond 12.
TEST(RtfReader, RichEditDocumentKeepsTextFontsSizesColoursAndAlignment) {
  QTextDocument doc;
  rtf::readRtf(rtftest::fixture("richedit_mixed.rtf"), &doc);
  expectRuns(doc, {
      bold(run(0, u"M\u00e4dchen \u00fcber Stra\u00dfe", "Garamond", 16, Qt::AlignHCenter)),
      color(run(1, u"Rot ", "Arial", 12), kRed),
      italic(color(run(1, u"blau", "Arial", 12), kBlue)),
      run(1, u" und ", "Arial", 12),
      underline(run(1, u"unterstrichen", "Arial", 12)),
      run(1, u", ", "Arial", 12),
      strike(run(1, u"durch", "Arial", 12)),
      run(1, u".", "Arial", 12),
      run(2, u"Caf\u00e9 \u20ac\t5", "Calibri", 11),
      run(3, u"\u041f\u0440\u0438\u0432\u0435\u0442", "Times New Roman CYR", 11, Qt::AlignRight),
      run(4, u"", "Garamond", 12),
  });
}

// Besides formatting, this checks that skipped destinations leave no text behind and that the
// bytes in the Arial CE run are decoded by that font's code page, not the document's.
TEST(RtfReader, ClassicWordPadDocumentSkipsDestinationsAndDecodesFontCodePages) {
  QTextDocument doc;
  rtf::readRtf(rtftest::fixture("wordpad_classic.rtf"), &doc);
  expectRuns(doc, {
      bold(run(0, u"Opener", "Times New Roman", 14, Qt::AlignHCenter)),
      underline(italic(run(1, u"Line ", "Times New Roman", 12))),
      underline(italic(color(run(1, u"green", "Times New Roman", 12), kGreen))),
      underline(italic(run(1, u" plain", "Times New Roman", 12))),
      run(2, u"Text after {braces} and \\backslash", "Times New Roman", 12),
      run(3, u"\u0160\u010d\u017e\u0105", "Arial CE", 12),
      run(4, u"link \u20acx\u20acy a\u00a0b\u00adc\u2011d one\u2028two\u2014", "Times New Roman", 12),
  });
}

// Only block texts are compared here; the first case shows that an empty document still yields one
// empty block.
TEST(RtfReader, SmallDocumentsByTable) {
  struct Case {
    const char* rtf;
    std::vector<QString> blocks;
  };
  const std::vector<Case> cases = {
      {"{\\rtf1 }", {""}},
      {"{\\rtf1\\ansi Hello\\par}", {"Hello"}},
      {"{\\rtf1 A\\par\\par}", {"A", ""}},
      {"{\\rtf1 A\\par B}", {"A", "B"}},
      {"{\\rtf1 \\'e4\\'f6\\'fc \\u228?}", {QString::fromUtf16(u"\u00e4\u00f6\u00fc \u00e4")}},
      // \ucN counts an escape, a byte or a control word as one fallback character.
      {"{\\rtf1 \\uc1\\u8364\\'80x}", {QString::fromUtf16(u"\u20acx")}},
      {"{\\rtf1 \\u-3913?}", {QString::fromUtf16(u"\uf0b7")}},
      // A surrogate pair in two \u words.
      {"{\\rtf1 \\u-10179?\\u-8704?}", {QString::fromUtf16(u"\U0001F600")}},
      {"{\\rtf1 {\\*\\unknowndest hidden}{\\unknownword shown}}", {"shown"}},
      // Code page from \ansicpg: 1251 makes \'e0 a Cyrillic a.
      {"{\\rtf1\\ansi\\ansicpg1251 \\'e0}", {QString::fromUtf16(u"\u0430")}},
      // Binary data is skipped by length, braces inside it included.
      {"{\\rtf1 a{\\*\\blob\\bin3 }{x}b}", {"ab"}},
      {"{\\rtf1 a\\bin3 }{xb}", {"ab"}},
      // A byte-order mark is a character like any other; control characters and
      // the characters a document reserves for its structure are not text.
      {"{\\rtf1 a\\u-257?b}", {QString::fromUtf16(u"a\ufeffb")}},
      {"{\\rtf1 a\\u10?\\u65532?\\u64976?\\u8233?b}", {"ab"}},
      // Unknown code pages (some the platform would take for UTF-16) mean 1252.
      {"{\\rtf1\\ansi\\ansicpg1204 \\'e4\\'e4}", {QString::fromUtf16(u"\u00e4\u00e4")}},
      // Text after the document's closing brace is not part of it.
      {"{\\rtf1 in}out", {"in"}},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.rtf);
    QTextDocument doc;
    rtf::readRtf(QByteArray(c.rtf), &doc);
    EXPECT_EQ(rtftest::blockTexts(doc), c.blocks);
  }
}

// \fs counts half points, so \fs40 is 20 points, and \cf1 is the first real colour after the empty
// automatic entry. \plain drops every character property, so B falls back to font 0 and 12 points
// but keeps \qc, which is a paragraph property; only \pard resets C to left.
TEST(RtfReader, PlainAndPardResetFormatting) {
  QTextDocument doc;
  rtf::readRtf(QByteArray("{\\rtf1{\\fonttbl{\\f0 Arial;}{\\f1 Garamond;}}{\\colortbl;\\red255\\green0\\blue0;}"
                          "\\qc\\f1\\fs40\\b\\i\\ul\\strike\\cf1 A\\plain B\\par\\pard C}"),
               &doc);
  expectRuns(doc, {
      strike(underline(italic(bold(color(run(0, u"A", "Garamond", 20, Qt::AlignHCenter), kRed))))),
      run(0, u"B", "Arial", 12, Qt::AlignHCenter),
      run(1, u"C", "Arial", 12),
  });
}

// Whitespace may come before the opening, but the whole "{\rtf" is needed: a cut-off "{\rt" and
// empty input are both rejected.
TEST(RtfReader, DetectsRtfByItsOpening) {
  EXPECT_TRUE(rtf::isRtf("{\\rtf1\\ansi x}"));
  EXPECT_TRUE(rtf::isRtf("\r\n {\\rtf1}"));
  EXPECT_FALSE(rtf::isRtf("Lyrics not available\r"));
  EXPECT_FALSE(rtf::isRtf(""));
  EXPECT_FALSE(rtf::isRtf("{\\rt"));
}

TEST(RtfReader, ALastParagraphWithoutParKeepsItsAlignment) {
  struct Case {
    const char* rtf;
    std::vector<Qt::Alignment> aligns;
  };
  const std::vector<Case> cases = {
      {"{\\rtf1\\qc Only}", {Qt::AlignHCenter}},
      {"{\\rtf1\\pard\\qr A\\par\\pard\\qj B}", {Qt::AlignRight, Qt::AlignJustify}},
      {"{\\rtf1 A\\par\\qc B\\par}", {Qt::AlignLeft, Qt::AlignHCenter}},
      {"{\\rtf1\\qc A\\par\\pard B}", {Qt::AlignHCenter, Qt::AlignLeft}},
      {"{\\rtf1\\qr A{\\b B}}", {Qt::AlignRight}},
      {"{\\rtf1\\qr A", {Qt::AlignRight}},  // cut off before its closing brace
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.rtf);
    QTextDocument doc;
    rtf::readRtf(QByteArray(c.rtf), &doc);
    std::vector<Qt::Alignment> got;
    // Keeps the alignment of each block's first run; this relies on runs() listing blocks in
    // order, with at least one run for each block.
    for (const rtftest::Run& r : rtftest::runs(doc))
      if (got.size() <= size_t(r.block)) got.push_back(r.align);
    EXPECT_EQ(got, c.aligns);
  }
}

TEST(RtfReader, FontNamesOutsideCodePage1252ComeFromUnicodeWords) {
  QTextDocument doc;
  rtf::readRtf(QByteArray("{\\rtf1\\ansi\\deff0{\\fonttbl{\\f0\\fnil\\fcharset0 Arial;}"
                          "{\\f1\\fnil\\fcharset0 \\u1040?\\u1088?\\u1080?\\u1072?\\u1083? CYR;}"
                          "{\\f2\\fnil \\uc2\\u915\\'3f\\'3f\\u961??\\'e9;}}"
                          "\\f1 A\\f2 B\\f0 C}"),
               &doc);
  expectRuns(doc, {
      family(run(0, u"A", "", 12), u"\u0410\u0440\u0438\u0430\u043b CYR"),
      family(run(0, u"B", "", 12), u"\u0393\u03c1\u00e9"),  // \uc2 skips two fallbacks; then a 1252 byte
      run(0, u"C", "Arial", 12),
  });
}

TEST(RtfReader, SuperscriptAndSubscriptByTable) {
  QTextDocument doc;
  rtf::readRtf(QByteArray("{\\rtf1{\\fonttbl{\\f0 Arial;}}"
                          "E=mc{\\super 2} H{\\sub 2}O x\\super n\\nosupersub  y\\up6 a\\up0 b\\dn4 c\\dn0 d"
                          "\\sub e\\plain f\\super g\\super0 h}"),
               &doc);
  expectRuns(doc, {
      run(0, u"E=mc", "Arial", 12),        super(run(0, u"2", "Arial", 12)),
      run(0, u" H", "Arial", 12),          sub(run(0, u"2", "Arial", 12)),
      run(0, u"O x", "Arial", 12),         super(run(0, u"n", "Arial", 12)),
      run(0, u" y", "Arial", 12),          super(run(0, u"a", "Arial", 12)),
      run(0, u"b", "Arial", 12),           sub(run(0, u"c", "Arial", 12)),
      run(0, u"d", "Arial", 12),           sub(run(0, u"e", "Arial", 12)),
      run(0, u"f", "Arial", 12),           super(run(0, u"g", "Arial", 12)),
      run(0, u"h", "Arial", 12),
  });
}
