// The export lines of the play log: the CSV quoting a spreadsheet needs, the
// fixed columns of the text file, and a failed export that leaves no file.
#include "play_log_export.h"

#include <QDir>
#include <QFile>
#include <QTemporaryDir>
#include <gtest/gtest.h>

#include "catalogue/data_folder.h"
#include "dbase/table.h"

namespace {

// Every row gets the same date, so only the other fields vary between cases.
PlayLogRow row(const char* name, const char* interpret, const char* bstnr, const char* beginn, const char* dauer) {
  return {QString::fromUtf8(name), QString::fromUtf8(interpret), QString::fromUtf8(bstnr),
          QStringLiteral("13.12.2026"), QString::fromUtf8(beginn), QString::fromUtf8(dauer)};
}

TEST(PlayLogCsv, QuotesAsSpreadsheetsReadAndLeavesPlainRowsAsTheyWere) {
  const struct {
    PlayLogRow row;
    const char* line;
  } cases[] = {
      {row("Alpha", "Band", "R 101", "20:15:03", "00:03:07"),
       R"("Alpha","Band","R 101","13.12.2026",20:15:03,00:03:07)"},
      // never stopped: nothing after the last comma
      {row("Alpha", "", "", "20:15:03", ""), R"("Alpha","","","13.12.2026",20:15:03,)"},
      {row("Say \"Hi\"", "A, B", "Über", "20:15:03", "00:03:07"),
       R"("Say ""Hi""","A, B","Über","13.12.2026",20:15:03,00:03:07)"},
      // the bare fields are quoted only when they need it
      {row("x", "y", "z", "20,15", "a\"b"), R"("x","y","z","13.12.2026","20,15","a""b")"},
  };
  // The four text fields are always quoted with inner quotes doubled; start time and duration stay
  // bare unless they hold a comma or a quote.
  for (const auto& c : cases) EXPECT_EQ(PlayLogCsv::line(c.row).toStdString(), c.line);
  EXPECT_EQ(PlayLogCsv::header(), "Recordname,Interpreter,BstNr,Datum,Beginn,Dauer");
}

TEST(PlayLogText, ColumnsCountCharactersAndALongValueShiftsTheRest) {
  const QString header = PlayLogText::header();
  // The name column is 50 wide, the interpreter column 30, then 8 more before the date at 88; 114
  // characters in all.
  EXPECT_EQ(header.size(), 114);
  EXPECT_EQ(header.indexOf("Interpreter"), 50);
  EXPECT_EQ(header.indexOf("Datum"), 88);

  // Surrounding spaces and tabs are trimmed, and widths count characters, so each umlaut takes one
  // column.
  const QString plain = PlayLogText::line(row("  Grüße\t", "Bänd", "R1", "20:15:03", "00:03:07"));
  EXPECT_EQ(plain, QStringLiteral("Grüße").leftJustified(50) + QStringLiteral("Bänd").leftJustified(30) +
                       QStringLiteral("R1      13.12.202620:15:0300:03:07"));
  EXPECT_EQ(plain.indexOf("13.12.2026"), header.indexOf("Datum"));

  const QString sixty(60, QLatin1Char('n'));
  // A 60-character name is not cut; it pushes the interpreter to 60 and the date to 98, ten
  // columns later.
  const QString longName = PlayLogText::line(row(sixty.toUtf8().constData(), "Band", "", "20:15:03", ""));
  EXPECT_EQ(longName.indexOf("Band"), 60);
  EXPECT_EQ(longName.indexOf("13.12.2026"), 98);
}

TEST(PlayLogExport, AFileThatCannotBeWrittenIsReportedAndNothingIsLeftBehind) {
  QTemporaryDir dir;
  catalogue::createDataFolder(dir.path().toStdString());
  auto table = dbase::Table::open(dir.path().toStdString(), "records5.dbf", false, false);
  // A folder named Playlist.csv makes opening the file for writing fail.
  QDir(dir.path()).mkdir("Playlist.csv");  // a folder where the file should go
  const QStringList before = QDir(dir.path()).entryList(QDir::NoDotAndDotDot | QDir::AllEntries);
  QString error;
  EXPECT_FALSE(exportPlayLog(*table, PlayLogFormat::Csv, dir.filePath("Playlist.csv"), &error));
  EXPECT_TRUE(error.contains("Playlist.csv")) << error.toStdString();
  // The listing must equal the one taken before, so no partial or temporary file remains.
  EXPECT_EQ(QDir(dir.path()).entryList(QDir::NoDotAndDotDot | QDir::AllEntries), before);
}

}  // namespace
