// Malformed RTF loads what it can and never crashes, throws or hangs.
#include <gtest/gtest.h>

#include <QTextDocument>

#include "rtf/rtf_reader.h"

TEST(RtfMalformed, RecoversTheTextItCan) {
  struct Case {
    QByteArray rtf;
    QString text;  // toPlainText() of the result
  };
  const std::vector<Case> cases = {
      {"{\\rtf1 {\\b bold", "bold"},                        // unclosed groups
      {"{\\rtf1 abc\\'e", "abc"},                           // truncated escape
      {"{\\rtf1 abc\\", "abc"},                             // truncated control word
      {"{\\rtf1 a\\'zzb}", "azzb"},                         // not hex: dropped escape
      {"{\\rtf1 }}}}} after", ""},                          // stray closing braces
      {"}}{\\rtf1 x}", "x"},                                // stray braces before the document
      {"{\\rtf1 \\fs99999999999999999999999 big}", "big"},  // number beyond 32 bits
      {"{\\rtf1 \\fs-5 neg}", "neg"},
      {"{\\rtf1 \\u99999999999?x}", QString::fromUtf16(u"\ufffdx")},
      {"{\\rtf1 \\uc2147483647\\u65 abc}", "A"},           // huge fallback count ends at the group
      {"{\\rtf1 \\bin-5 ok}", "ok"},
      {"{\\rtf1 \\bin99999999999999 gone}", ""},
      {"{\\rtf1 \\cf99\\highlight-3\\f77 colourless}", "colourless"},
      {"{\\rtf1 {\\colortbl\\red999\\green-1;}\\cf1 c}", "c"},
      {"{\\rtf1 {\\fonttbl{\\f0\\fcharset999 X}\\f1}\\f0 t}", "t"},
      {"{\\rtf1 \\abcdefghijklmnopqrstuvwxyzabcdefghijklmnopqrstuvwxyz1 long}", "long"},
      {QByteArray("{\\rtf1 nul\0byte}", 16), "nulbyte"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.rtf.toStdString());
    QTextDocument doc;
    rtf::readRtf(c.rtf, &doc);
    EXPECT_EQ(doc.toPlainText(), c.text);
  }
}

TEST(RtfMalformed, DeepNestingIsBoundedAndTheTextAroundItSurvives) {
  for (int depth : {255, 100000}) {
    SCOPED_TRACE(depth);
    QByteArray rtf = "{\\rtf1 before";
    rtf += QByteArray(depth, '{') + "deep" + QByteArray(depth, '}');
    rtf += " after}";
    QTextDocument doc;
    rtf::readRtf(rtf, &doc);
    const QString text = doc.toPlainText();
    EXPECT_TRUE(text.startsWith(QStringLiteral("before")));
    EXPECT_TRUE(text.endsWith(QStringLiteral(" after")));
    EXPECT_EQ(text.contains(QStringLiteral("deep")), depth < 256);
  }
  // Unclosed deep nesting: nothing is left to read, nothing breaks.
  QTextDocument doc;
  rtf::readRtf("{\\rtf1 x" + QByteArray(1 << 20, '{'), &doc);
  EXPECT_EQ(doc.toPlainText(), QStringLiteral("x"));
}
