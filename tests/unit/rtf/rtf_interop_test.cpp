// Other RTF software reads what the writer writes: LibreOffice and unrtf
// each convert the writer's output of a rich-edit document to HTML, and the
// text and styles must be there. Skipped when the program is not installed.
#include <gtest/gtest.h>

#include <QRegularExpression>
#include <QTextDocument>

#include "external_readers.h"
#include "rtf/rtf_reader.h"
#include "rtf/rtf_writer.h"
#include "rtf_test_support.h"

namespace {

// Reads the rich-edit fixture and writes it again, so the external programs see the writer's
// output rather than the fixture's own bytes.
QByteArray writtenFixture() {
  QTextDocument doc;
  rtf::readRtf(rtftest::fixture("richedit_mixed.rtf"), &doc);
  return rtf::writeRtf(doc);
}


}  // namespace

// A nullopt result means soffice was not found and the test is skipped; an installed soffice that
// fails stops the test with its error text.
TEST(RtfInterop, LibreOfficeReadsTextAndStyles) {
  const auto result = rtftest::sofficeToHtml(writtenFixture());
  if (!result) GTEST_SKIP() << "soffice is not installed";
  ASSERT_TRUE(result->ok) << result->error.toStdString();
  // LibreOffice wraps long lines in its HTML; join them for the checks.
  const QString html = QString(result->html).replace(QLatin1Char('\n'), QLatin1Char(' '));

  // paragraphWith cuts from the nearest "<p" before the text to the next "</p>", so each check
  // below looks at one paragraph only.
  const QString heading = rtftest::paragraphWith(html, QStringLiteral("Mädchen"));
  EXPECT_TRUE(heading.contains(QStringLiteral("align=\"center\""))) << heading.toStdString();
  EXPECT_TRUE(heading.contains(QStringLiteral("<b>Mädchen über Straße</b>"))) << heading.toStdString();
  EXPECT_TRUE(heading.contains(QStringLiteral("font-size: 16pt"))) << heading.toStdString();
  EXPECT_TRUE(heading.contains(QStringLiteral("Garamond"))) << heading.toStdString();

  const QString styles = rtftest::paragraphWith(html, QStringLiteral("unterstrichen"));
  // The second paragraph is left-aligned, which LibreOffice shows by writing no align attribute at
  // all.
  EXPECT_FALSE(styles.contains(QStringLiteral("align=")));
  // The patterns allow markup between a colour and its text; #004dbb is the colour (0, 77, 187),
  // since 0x4d = 77 and 0xbb = 187.
  EXPECT_TRUE(styles.contains(QRegularExpression(QStringLiteral("color=\"#ff0000\".*Rot")))) << styles.toStdString();
  EXPECT_TRUE(styles.contains(QRegularExpression(QStringLiteral("color=\"#004dbb\".*<i>.*blau")))) << styles.toStdString();
  // After <u>, only text and opening tags may come before the word, so a closing tag in between,
  // which would end the underline early, fails the match.
  EXPECT_TRUE(styles.contains(QRegularExpression(QStringLiteral("<u>[^<]*(<[^/][^>]*>)*unterstrichen")))) << styles.toStdString();
  EXPECT_TRUE(styles.contains(QRegularExpression(QStringLiteral("<strike>.*durch")))) << styles.toStdString();
  EXPECT_TRUE(styles.contains(QStringLiteral("font-size: 12pt")));

  EXPECT_TRUE(rtftest::paragraphWith(html, QStringLiteral("Café €")).contains(QStringLiteral("font-size: 11pt")));
  EXPECT_TRUE(rtftest::paragraphWith(html, QStringLiteral("Привет")).contains(QStringLiteral("align=\"right\"")));
}

// unrtf writes non-ASCII characters as entities, so the expectations do too; the Cyrillic word
// appears as decimal references, 1055 being 0x41F.
TEST(RtfInterop, UnrtfReadsTextAndStyles) {
  const auto result = rtftest::unrtfToHtml(writtenFixture());
  if (!result) GTEST_SKIP() << "unrtf is not installed";
  ASSERT_TRUE(result->ok) << result->error.toStdString();
  const QString& html = result->html;
  for (const char* expected :
       {"<b><center>M&auml;dchen &uuml;ber Stra&szlig;e", "font-size:16pt", "<font color=\"#ff0000\">Rot",
        "<font color=\"#004dbb\">blau", "<u>unterstrichen</u>", "<s>durch</s>", "Caf&eacute; &euro;",
        "&#1055;&#1088;&#1080;&#1074;&#1077;&#1090;"})
    EXPECT_TRUE(html.contains(QString::fromUtf8(expected))) << expected << "\n" << html.toStdString();
}
