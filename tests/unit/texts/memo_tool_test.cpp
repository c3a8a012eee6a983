// The memo and MP3 commands of promenix-data, run as a user runs them.
#include <gtest/gtest.h>

#include <QDir>
#include <QFile>
#include <QImage>
#include <QProcess>
#include <QRandomGenerator>
#include <QRegularExpression>
#include <QTemporaryDir>
#include <QTextBlock>
#include <QTextDocument>

#include "catalogue/table_layouts.h"
#include "dbase/table.h"
#include "external_readers.h"
#include "mp3_fixtures.h"
#include "rtf/rtf_reader.h"
#include "rtf/rtf_writer.h"
#include "texts/rich_text_view.h"

namespace {

// Lyrics as a Windows rich-edit control stores them: a centred bold heading
// at 16 points, then italic, underlined and red text at 12 points.
const char kLyrics[] =
    "{\\rtf1\\ansi\\ansicpg1252\\deff0\\nouicompat\\deflang1031{\\fonttbl{\\f0\\fnil\\fcharset0 Garamond;}"
    "{\\f1\\fnil\\fcharset0 Arial;}}\r\n{\\colortbl ;\\red255\\green0\\blue0;}\r\n"
    "{\\*\\generator Riched20 10.0.19041}\\viewkind4\\uc1 \r\n"
    "\\pard\\qc\\b\\f0\\fs32\\lang7 Gr\\'fc\\'dfe Opener\\b0\\par\r\n"
    "\\pard\\f1\\fs24\\i Heads\\i0  \\ul square\\ulnone  \\cf1 thru\\cf0  four\\par\r\n}\r\n";

// Outcome of one run of the tool. exitCode stays -1 when the process did not finish within the
// wait or did not exit normally, so a crash or hang can't be mistaken for a real exit status. out
// and err hold the whole of each stream, decoded as UTF-8.
struct ToolResult {
  int exitCode = -1;
  QString out;
  QString err;
};

// Runs the binary whose path the build passes as PROMENIX_DATA_TOOL. It waits up to 120000 ms and
// reads both streams only after the process ends. On a timeout it returns the default result:
// exitCode -1 and empty text.
ToolResult tool(const QStringList& args) {
  QProcess p;
  p.start(QStringLiteral(PROMENIX_DATA_TOOL), args);
  ToolResult r;
  if (!p.waitForFinished(120000)) return r;
  // Only a normal exit carries a meaningful code; a crash maps to -1, so every
  // ASSERT_EQ(r.exitCode, 0) fails on it.
  r.exitCode = p.exitStatus() == QProcess::NormalExit ? p.exitCode() : -1;
  r.out = QString::fromUtf8(p.readAllStandardOutput());
  r.err = QString::fromUtf8(p.readAllStandardError());
  return r;
}

// Each test gets its own temporary directory with a "data" folder holding empty records.dbf and
// records2.dbf. Helpers add rows through dbase::Table and read memos back, and the tool is pointed
// at data() and out().
class MemoToolTest : public ::testing::Test {
 protected:
  void SetUp() override {
    ASSERT_TRUE(QDir().mkpath(data()));
    // Both tables are created from the catalogue layouts before any row is added. The ASSERTs stop
    // the test at once if a layout is missing.
    for (const char* file : {"records.dbf", "records2.dbf"}) {
      const catalogue::TableLayout* layout = catalogue::findLayout(file);
      ASSERT_NE(layout, nullptr);
      dbase::Table::create(folder(), file, layout->schema.fields, layout->tags);
    }
  }

  // Reopens records.dbf on every call and fills one row: LFD_NR derived from rowCount() after
  // append(), the name, and the MODULE memo. post() ends the row's edit.
  void addSong(const std::string& name, const std::string& memo) {
    auto t = dbase::Table::open(folder(), "records.dbf", false, false);
    t->append();
    t->setInteger("LFD_NR", int64_t(t->rowCount()) + 1);
    t->setText("RECORDNAME", name);
    t->setMemo("MODULE", memo);
    t->post();
  }

  // The same for records2.dbf, keyed by NR. The tests use NR both as the import key ("3") and
  // inside export names ("Spin Chain (7).rtf").
  void addModule(int nr, const std::string& name, const std::string& memo) {
    auto t = dbase::Table::open(folder(), "records2.dbf", false, false);
    t->append();
    t->setInteger("NR", nr);
    t->setText("NAME", name);
    t->setMemo("MODULE", memo);
    t->post();
  }

  // Returns the MODULE memo of the row locate() finds. When no row matches it returns "(no row)",
  // so a failed lookup shows as an unequal string in EXPECT_EQ rather than an error.
  std::string memoOf(const char* file, const char* field, const std::string& value) {
    auto t = dbase::Table::open(folder(), file, true, false);
    return t->locate(field, value, false, false) ? t->memo("MODULE") : "(no row)";
  }

  // folder() and data() are one path, as std::string for dbase::Table and as QString for tool
  // arguments. The fixture never creates out(); only the tool writes there.
  std::string folder() const { return dir_.filePath("data").toStdString(); }
  QString data() const { return dir_.filePath("data"); }
  QString out() const { return dir_.filePath("out"); }

  // QTemporaryDir removes the folder and everything the tool wrote when the fixture is destroyed.
  QTemporaryDir dir_;
};

// Yields an empty array when the file can't be opened, so a missing export fails the startsWith
// check instead of throwing.
QByteArray readAll(const QString& path) {
  QFile f(path);
  return f.open(QIODevice::ReadOnly) ? f.readAll() : QByteArray();
}


}  // namespace

// soffice converts the exported RTF to HTML, and newlines become spaces so paragraphWith and the
// regexes match across HTML line breaks. The expected 16pt and 12pt come from \fs32 and \fs24,
// which count half points. The patterns let opening tags sit between <i> or <u> and the word but
// forbid a closing tag. Red must reach "thru" but not "four", which shows \cf0 ended it.
TEST_F(MemoToolTest, ExportedLyricsOpenInLibreOfficeWithTheirFormatting) {
  addSong("PMX101 Lighthouse Patter", kLyrics);
  const ToolResult r = tool({"export-memos", data(), "records.dbf", out()});
  ASSERT_EQ(r.exitCode, 0) << r.err.toStdString();
  const QByteArray rtf = readAll(QDir(out()).filePath("PMX101 Lighthouse Patter.rtf"));
  ASSERT_TRUE(rtf.startsWith("{\\rtf1")) << r.out.toStdString();

  const auto converted = rtftest::sofficeToHtml(rtf);
  if (!converted) GTEST_SKIP() << "soffice is not installed";
  ASSERT_TRUE(converted->ok) << converted->error.toStdString();
  const QString html = QString(converted->html).replace(QLatin1Char('\n'), QLatin1Char(' '));
  const QString heading = rtftest::paragraphWith(html, QStringLiteral("Opener"));
  EXPECT_TRUE(heading.contains(QStringLiteral("align=\"center\""))) << heading.toStdString();
  EXPECT_TRUE(heading.contains(QStringLiteral("<b>Grüße Opener</b>"))) << heading.toStdString();
  EXPECT_TRUE(heading.contains(QStringLiteral("font-size: 16pt"))) << heading.toStdString();
  EXPECT_TRUE(heading.contains(QStringLiteral("Garamond"))) << heading.toStdString();
  const QString body = rtftest::paragraphWith(html, QStringLiteral("square"));
  EXPECT_FALSE(body.contains(QStringLiteral("align=")));
  EXPECT_TRUE(body.contains(QStringLiteral("font-size: 12pt"))) << body.toStdString();
  EXPECT_TRUE(body.contains(QRegularExpression(QStringLiteral("<i>[^<]*(<[^/][^>]*>)*Heads")))) << body.toStdString();
  EXPECT_TRUE(body.contains(QRegularExpression(QStringLiteral("<u>[^<]*(<[^/][^>]*>)*square")))) << body.toStdString();
  EXPECT_TRUE(body.contains(QRegularExpression(QStringLiteral("color=\"#ff0000\"[^/]*thru")))) << body.toStdString();
  EXPECT_FALSE(body.contains(QRegularExpression(QStringLiteral("color=\"#ff0000\"[^/]*four"))));
}

// Every expected name has no path separator and no leading dot. "same" after "Same" becomes "same
// (2)", an empty name becomes "memo.rtf", and control or ":?" characters turn into "_".
TEST_F(MemoToolTest, ExportNamesAreSafeAndUnique) {
  const std::vector<std::pair<std::string, QString>> songs = {
      {"Plain", "Plain.rtf"},       {"a/b\\c", "a_b_c.rtf"},      {"..", "_.rtf"},
      {"../../etc/passwd", "__.__etc_passwd.rtf"}, {"x\x01y:z?", "x_y_z_.rtf"}, {"Same", "Same.rtf"},
      {"same", "same (2).rtf"},    {"", "memo.rtf"},               {"Gr\xfc\xdf" "e", "Grüße.rtf"},
  };
  for (const auto& [name, file] : songs) addSong(name, "Lyrics not available\r");
  addModule(7, "Spin Chain", "");
  const ToolResult r = tool({"export-memos", data(), "records.dbf", out()});
  ASSERT_EQ(r.exitCode, 0) << r.err.toStdString();
  QStringList expected;
  for (const auto& [name, file] : songs) expected << file;
  // Hidden is included so a name that became a dot file would still be counted. Sorting both lists
  // makes the comparison order-free, and exact equality shows nothing else was written.
  QStringList got = QDir(out()).entryList(QDir::AllEntries | QDir::NoDotAndDotDot | QDir::Hidden);
  expected.sort();
  got.sort();
  EXPECT_EQ(got, expected);
  // The memo's trailing "\r" doesn't survive: the exported RTF reads back as the bare text.
  QTextDocument doc;
  rtf::readRtf(readAll(QDir(out()).filePath("Plain.rtf")), &doc);
  EXPECT_EQ(doc.toPlainText(), QStringLiteral("Lyrics not available"));

  // The table name without ".dbf" is accepted, and records2 rows are named "NAME (NR)" even with
  // an empty memo.
  const ToolResult modules = tool({"export-memos", data(), "records2", out()});
  ASSERT_EQ(modules.exitCode, 0) << modules.err.toStdString();
  EXPECT_TRUE(QFile::exists(QDir(out()).filePath("Spin Chain (7).rtf")));
}

// import-memo is expected to store the RTF the editors would write, not the file's bytes. The
// expected memo is kLyrics read into a QTextDocument with the editors' default font and written
// again. Unknown keys and non-RTF files exit with 1, and the last check shows a refused import
// leaves the earlier memo unchanged.
TEST_F(MemoToolTest, ImportStoresTheDocumentAsTheEditorsSaveIt) {
  addSong("Song One", "Lyrics not available\r");
  addModule(3, "Grand Square", "");
  const QString file = dir_.filePath("lyrics.rtf");
  ASSERT_TRUE(mp3test::writeFile(file, kLyrics));
  QTextDocument doc;
  doc.setDefaultFont(editorDefaultFont());
  rtf::readRtf(QByteArray(kLyrics), &doc);
  const std::string normalized = rtf::writeRtf(doc).toStdString();

  ToolResult r = tool({"import-memo", data(), "records.dbf", "Song One", file});
  ASSERT_EQ(r.exitCode, 0) << r.err.toStdString();
  EXPECT_EQ(memoOf("records.dbf", "RECORDNAME", "Song One"), normalized);
  r = tool({"import-memo", data(), "records2.dbf", "3", file});
  ASSERT_EQ(r.exitCode, 0) << r.err.toStdString();
  EXPECT_EQ(memoOf("records2.dbf", "NR", "3"), normalized);

  r = tool({"import-memo", data(), "records.dbf", "Song Two", file});
  EXPECT_EQ(r.exitCode, 1);
  EXPECT_TRUE(r.err.contains(QStringLiteral("no row of records.dbf has RECORDNAME \"Song Two\""))) << r.err.toStdString();
  r = tool({"import-memo", data(), "records2.dbf", "4", file});
  EXPECT_EQ(r.exitCode, 1);
  EXPECT_TRUE(r.err.contains(QStringLiteral("NR \"4\""))) << r.err.toStdString();
  const QString notRtf = dir_.filePath("plain.txt");
  ASSERT_TRUE(mp3test::writeFile(notRtf, "just text"));
  r = tool({"import-memo", data(), "records.dbf", "Song One", notRtf});
  EXPECT_EQ(r.exitCode, 1);
  EXPECT_TRUE(r.err.contains(QStringLiteral("not an RTF document")));
  EXPECT_EQ(memoOf("records.dbf", "RECORDNAME", "Song One"), normalized);
}

// Each file gets its own section in the output, so it is split at the tagged file's path:
// plainPart is everything before it and tagPart everything from it. The noise picture from seed 7
// makes a large cover tag, and lame's --ta and --tn fill the ID3v1 artist and track. A missing
// file gives exit 1 with "Cannot open" on standard output.
TEST_F(MemoToolTest, Mp3InfoShowsWhatTheImportAndThePlayerSee) {
  if (!mp3test::haveTools()) GTEST_SKIP() << "lame or sox is not installed";
  const QDir dir(dir_.path());
  QImage picture(64, 64, QImage::Format_RGB32);
  QRandomGenerator random(7);
  for (int y = 0; y < 64; ++y)
    for (int x = 0; x < 64; ++x) picture.setPixel(x, y, random.generate());
  ASSERT_TRUE(picture.save(dir.filePath("cover.png")));
  const QString plain = mp3test::encode(dir, "plain.mp3", 10, 44100, 2, {"-b", "128", "--cbr"});
  const QString tagged = mp3test::encode(dir, "tagged.mp3", 10, 44100, 2,
                                         {"-b", "128", "--ti", dir.filePath("cover.png"), "--ta", "Caller", "--tn", "7"});
  ASSERT_FALSE(plain.isEmpty());
  ASSERT_FALSE(tagged.isEmpty());
  const ToolResult r = tool({"mp3info", plain, tagged});
  ASSERT_EQ(r.exitCode, 0) << r.err.toStdString();
  const QString tagPart = r.out.mid(r.out.indexOf(tagged));
  const QString plainPart = r.out.left(r.out.indexOf(tagged));
  EXPECT_TRUE(plainPart.contains(QStringLiteral("frame reader:  00:10"))) << r.out.toStdString();
  EXPECT_TRUE(plainPart.contains(QStringLiteral("ID3v2 tag:     none at the start"))) << r.out.toStdString();
  EXPECT_TRUE(tagPart.contains(QStringLiteral("frame reader:  00:10"))) << r.out.toStdString();
  EXPECT_TRUE(tagPart.contains(QStringLiteral("TagLib length: 00:10"))) << r.out.toStdString();
  EXPECT_TRUE(tagPart.contains(QStringLiteral("ID3v1 artist:  \"Caller\""))) << r.out.toStdString();
  EXPECT_TRUE(tagPart.contains(QStringLiteral("ID3v1 track:   7"))) << r.out.toStdString();
  EXPECT_TRUE(tagPart.contains(QRegularExpression(QStringLiteral("ID3v2 tag: +at the start, \\d+ bytes"))));

  const ToolResult missing = tool({"mp3info", dir.filePath("missing.mp3")});
  EXPECT_EQ(missing.exitCode, 1);
  EXPECT_TRUE(missing.out.contains(QStringLiteral("Cannot open"))) << missing.out.toStdString();
}

// 172725 x 1152 = 198,979,200 samples, and / 44100 = 4512 s exactly. That is shown as 75:12, in
// minutes past 60, not as hours.
TEST_F(MemoToolTest, Mp3InfoShowsLongLengthsInMinutesAndNoLengthWithoutAFrame) {
  // A VBR file whose Xing frame count makes 75 minutes 12 seconds:
  // 172,725 frames of 1152 samples at 44100 Hz.
  QByteArray first = mp3test::cbr128();
  // Zeros up to offset 36, then "Xing" with flags 0x0F, which include the frame-count bit. The
  // next line appends the count as 4 big-endian bytes.
  first.resize(36, '\0');
  first += QByteArray("Xing\0\0\0\x0F", 8);
  for (int shift = 24; shift >= 0; shift -= 8) first += char((172725 >> shift) & 0xFF);
  const QString longSong = dir_.filePath("long.mp3");
  const QString noise = dir_.filePath("noise.mp3");
  // A second cbr128 header at 417, one frame length on, confirms the first frame. noise.mp3 is
  // 9000 'x' bytes with no sync, so it reports "no frame", yet the run still exits 0.
  ASSERT_TRUE(mp3test::writeFile(longSong, mp3test::image(3000000, {{0, first}, {417, mp3test::cbr128()}})));
  ASSERT_TRUE(mp3test::writeFile(noise, QByteArray(9000, 'x')));
  const ToolResult r = tool({"mp3info", longSong, noise});
  ASSERT_EQ(r.exitCode, 0) << r.err.toStdString();
  EXPECT_TRUE(r.out.contains(QStringLiteral("frame reader:  75:12 (4512 s;"))) << r.out.toStdString();
  EXPECT_TRUE(r.out.mid(r.out.indexOf(noise)).contains(QStringLiteral("no frame"))) << r.out.toStdString();
}
