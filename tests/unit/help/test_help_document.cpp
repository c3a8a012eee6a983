// Every page that the program's context help opens must show its topic, in
// both languages; the page table below is the one the windows use.
#include <QFile>
#include <QProcess>
#include <QRegularExpression>
#include <QTemporaryDir>
#include <gtest/gtest.h>
#include <stdexcept>

#include "help_source.h"

namespace {

// PROMENIX_HELP_DIR is a string literal joined at compile time; %1 becomes the language folder, de
// or en.
QString pdf(const char* lang) { return QStringLiteral(PROMENIX_HELP_DIR "/%1/promenix_hilfe.pdf").arg(lang); }

// Runs a poppler tool; fails the test when it is missing.
QString run(const QString& program, const QStringList& args) {
  // Waits up to 30 seconds; a tool that cannot start, times out or crashes adds a failure and
  // yields an empty string, so the caller's checks fail instead of crashing.
  QProcess p;
  p.start(program, args);
  if (!p.waitForFinished(30000) || p.exitStatus() != QProcess::NormalExit) {
    ADD_FAILURE() << program.toStdString() << " did not run (package poppler-utils)";
    return {};
  }
  // A non-zero exit code is a non-fatal failure; the output is still returned.
  EXPECT_EQ(p.exitCode(), 0) << program.toStdString() << " " << args.join(' ').toStdString();
  return QString::fromUtf8(p.readAllStandardOutput());
}

// Setting both -f and -l to the page limits extraction to that one page, "-" sends the text to
// standard output, and simplified() folds line breaks and runs of spaces into single spaces.
QString pageText(const char* lang, int page) {
  const QString n = QString::number(page);
  // Lines joined: a heading may wrap.
  return run("pdftotext", {"-f", n, "-l", n, "-enc", "UTF-8", pdf(lang), "-"}).simplified();
}

// A 1-based page number and the substrings that must appear in its German and English text.
struct PageTopic {
  int page;
  QStringList de, en;  // words that must stand on that page
};

// The table has 23 entries, matching the 23 pages pdfinfo must report.
const PageTopic kTopics[] = {
    {1, {"Promenix", "Hilfe für Caller", "F1"}, {"Promenix", "Help for callers", "F1"}},
    {2, {"Inhalt", "4 Suchen", "23 Lautstärke beim Start"}, {"Contents", "4 Search", "23 Volume at start"}},
    {3, {"Erste Schritte", "Start"}, {"Getting started", "Start"}},
    {4, {"Suchen", "Titel-Suche", "Nr.-Suche"}, {"Search", "Title search", "No. search"}},
    {5, {"Sortieren nach Spaltentitel"}, {"Sorting by column title"}},
    {6, {"Hauptfenster, Liedtext und Titelliste", "Rechtsklick"}, {"Main window, lyrics and song list", "Right click"}},
    {7, {"Der Player", "Autopitch", "Tempo"}, {"The player", "Autopitch", "Tempo"}},
    {8, {"Die Playlist", "Lösche Zeile"}, {"The playlist", "Delete row"}},
    {9, {"Protokoll der gespielten Titel", "Delete Playlist"}, {"log of the songs played", "Delete Playlist"}},
    {10, {"Protokoll exportieren", "Playlist.csv", "Playlist.txt"}, {"Exporting the log", "Playlist.csv", "Playlist.txt"}},
    {11, {"Der Titelkatalog", "Neue Aufnahmen", "Titel löschen"}, {"The song catalogue", "New recordings", "Delete song"}},
    {12, {"Liedtext-Editor: Suchen"}, {"Lyrics editor: search"}},
    {13, {"Der Liedtext-Editor", "Speichern"}, {"The lyrics editor", "Save"}},
    {14, {"Module", "Module-Editor"}, {"Modules", "modules editor"}},
    {15, {"Module-Editor: Suchen und Call-Liste", "Callerlab"}, {"Modules editor: search and call list", "Callerlab"}},
    {16, {"Module einordnen"}, {"Classifying modules"}},
    {17, {"Gimmicks", "Tabellen reorganisieren"}, {"Gimmicks", "Reorganising the tables"}},
    {18, {"Tasten im Hauptfenster"}, {"Keys in the main window"}},
    {19, {"Die Fernbedienung", "Remote"}, {"The remote control", "Remote"}},
    {20, {"Das Fenster Optionen"}, {"The options window"}},
    {21, {"Serielle Schnittstelle", "ComPort"}, {"Serial port", "ComPort"}},
    {22, {"Sprache", "Deutsch", "English"}, {"Language", "Deutsch", "English"}},
    {23, {"Lautstärke beim Start", "Start Test"}, {"Volume at start", "Start Test"}},
};

}  // namespace

TEST(HelpDocument, EveryPageShowsItsTopic) {
  for (const char* lang : {"de", "en"}) {
    // ASSERT ends the test at the first missing PDF, since none of the later checks could pass
    // without it.
    ASSERT_TRUE(QFile::exists(pdf(lang))) << pdf(lang).toStdString() << " was not built";
    EXPECT_TRUE(run("pdfinfo", {pdf(lang)}).contains(QRegularExpression("Pages:\\s+23\\n"))) << lang;
    // 595 x 842 points is the A4 portrait size that pdfinfo prints.
    EXPECT_TRUE(run("pdfinfo", {pdf(lang)}).contains(QRegularExpression("Page size:\\s+595 x 842 pts \\(A4\\)"))) << lang;
    for (const PageTopic& t : kTopics) {
      const QString text = pageText(lang, t.page);
      // The word list follows the language of the PDF being checked.
      for (const QString& word : std::string(lang) == "de" ? t.de : t.en)
        EXPECT_TRUE(text.contains(word)) << lang << " page " << t.page << " lacks \"" << word.toStdString()
                                         << "\":\n" << text.toStdString();
    }
  }
}

TEST(HelpDocument, ToolRefusesPagesThatWouldSlip) {
  QTemporaryDir dir;
  // Each paragraph is 30 × 28 + 2 = 842 characters, and the third case puts twelve of them on page
  // 2 so that it cannot fit.
  const QString longPage = QString("Lorem ipsum dolor sit amet. ").repeated(30) + "\n\n";
  struct Case {
    QByteArray source;
    const char* message;
  };
  // Every case must make the tool fail: a skipped page number, text before the first page marker,
  // and a page too long; message is the text expected on standard error.
  const Case cases[] = {
      {"<!-- page 1 -->\nA\n<!-- page 3 -->\nC\n", "page 3 follows page 1"},
      {"Intro\n<!-- page 1 -->\nA\n", "text before the first"},
      {"<!-- page 1 -->\nA\n<!-- page 2 -->\n" + longPage.repeated(12).toUtf8(), "page 2 does not fit"},
  };
  // help.md is overwritten for each case, and out.pdf must still be absent afterwards, so a
  // failing run must leave no output file behind.
  for (const Case& c : cases) {
    QFile src(dir.filePath("help.md"));
    ASSERT_TRUE(src.open(QIODevice::WriteOnly));
    src.write(c.source);
    src.close();
    QProcess tool;
    tool.start(PROMENIX_HELP_TOOL, {src.fileName(), dir.filePath("out.pdf")});
    ASSERT_TRUE(tool.waitForFinished(60000));
    // Exit code 1 exactly, not merely non-zero.
    EXPECT_EQ(tool.exitCode(), 1) << c.message;
    EXPECT_TRUE(QString::fromUtf8(tool.readAllStandardError()).contains(c.message)) << c.message;
    EXPECT_FALSE(QFile::exists(dir.filePath("out.pdf"))) << c.message;
  }
}

TEST(HelpSource, ContentsListTheHeadingsOfEveryPage) {
  // A title, a footer template with {page} and {pages}, four pages, and {{contents}} on page 2.
  const HelpSource s = HelpSource::parse(
      "<!-- title: T -->\n<!-- footer: p. {page}/{pages} -->\n<!-- page 1 -->\n# Title\n<!-- page 2 -->\n"
      "{{contents}}\n<!-- page 3 -->\n# Start\n<!-- page 4 -->\n# One\ntext\n# Two\n");
  ASSERT_EQ(s.pages.size(), 4);
  EXPECT_EQ(s.title, "T");
  EXPECT_EQ(s.footerFor(2), "p. 2/4");
  // The contents list one table row per heading with its page number: headings from page 3 on
  // appear, page 4 gives two rows, and page 1's heading is absent.
  EXPECT_EQ(s.pages[1].trimmed(), "| 3 | Start |\n| 4 | One |\n| 4 | Two |");
}
