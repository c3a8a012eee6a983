// The memo rule without a table: what a stored memo turns into.
#include <gtest/gtest.h>

#include <QTextDocument>

#include "texts/memo_text.h"

// For each memo, the test checks decodeMemo's isRtf flag and the text that loadMemoIntoDocument
// leaves behind. Raw UTF-8 inside RTF is still read as UTF-8, CRLF becomes a newline, and bytes
// that are not valid UTF-8 are read as 1252, where 0x80 is the euro sign.
TEST(MemoDecode, MemosByTable) {
  struct Case {
    const char* what;
    std::string memo;
    bool isRtf;
    QString plain;  // the loaded document's text
  };
  const std::vector<Case> cases = {
      {"rich-edit RTF", "{\\rtf1\\ansi M\\'e4dchen\\par\r\n}", true, QString::fromUtf8("Mädchen")},
      {"RTF with raw UTF-8 text", "{\\rtf1\\ansi M\xc3\xa4" "dchen}", true, QString::fromUtf8("Mädchen")},
      {"the import's placeholder", "Lyrics not available\r", false, QStringLiteral("Lyrics not available")},
      {"plain UTF-8 lines", "Zeile 1\r\nGr\xc3\xbc\xc3\x9f" "e \xd0\x9f", false, QString::fromUtf8("Zeile 1\nGrüße П")},
      {"legacy 8-bit plain text", "Gr\xfc\xdf" "e \x80", false, QString::fromUtf8("Grüße €")},
      {"empty", "", false, QString()},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    EXPECT_EQ(decodeMemo(c.memo).isRtf, c.isRtf);
    QTextDocument doc;
    // The prior text proves that loading replaces the document, for the empty memo too.
    doc.setPlainText(QStringLiteral("previous"));
    loadMemoIntoDocument(c.memo, &doc);
    EXPECT_EQ(doc.toPlainText(), c.plain);
  }
}
