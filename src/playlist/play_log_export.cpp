/*
 * Turns a play-log table into the text of Playlist.csv or Playlist.txt and writes it. readPlayLog
 * reads every row by position into PlayLogRow values, decoding the texts from code page 1252 and
 * formatting dates through a cache. playLogFileContent joins the chosen format's header and lines
 * with CR LF after a byte-order mark. exportPlayLog chains the two and saves through QSaveFile.
 * The CSV and text line builders take the same row but quote, trim and pad it differently.
 */
#include "play_log_export.h"

#include <QDate>
#include <QHash>
#include <QLocale>
#include <QSaveFile>
#include <cstdlib>

#include "dbase/table.h"
#include "rtf/code_page.h"

namespace {

const QString kLineEnd = QStringLiteral("\r\n");


// "YYYYMMDD" as the locale's short date; empty for an empty or invalid date.
QString shortDate(const std::string& stored) {
  // Anything but eight characters is no stored date. If the eight characters are not digits,
  // std::atoi gives 0, and a QDate with month 0 is invalid, so the result is empty too.
  if (stored.size() != 8) return {};
  const QDate date(std::atoi(stored.substr(0, 4).c_str()), std::atoi(stored.substr(4, 2).c_str()),
                   std::atoi(stored.substr(6, 2).c_str()));
  return date.isValid() ? QLocale().toString(date, QLocale::ShortFormat) : QString();
}

QString quoted(const QString& value) {
  QString inner = value;
  // Doubling each double quote keeps it inside the field: ab"c becomes "ab""c".
  inner.replace(QLatin1Char('"'), QStringLiteral("\"\""));
  return QLatin1Char('"') + inner + QLatin1Char('"');
}

QString bare(const QString& value) {
  static const QString special = QStringLiteral(",\"\r\n");
  // Start time and duration normally go bare. A single comma, double quote, CR or LF anywhere in
  // the value sends the whole value through quoted().
  for (QChar c : value)
    if (special.contains(c)) return quoted(value);
  return value;
}

// Blanks and control characters off both ends (everything up to the space).
QString trimmed(const QString& value) {
  // Every character up to U+0020 counts as blank, so tabs and line breaks are trimmed too.
  qsizetype begin = 0, end = value.size();
  while (begin < end && value[begin] <= QLatin1Char(' ')) ++begin;
  while (end > begin && value[end - 1] <= QLatin1Char(' ')) --end;
  return value.mid(begin, end - begin);
}

}  // namespace

QString PlayLogCsv::header() { return QStringLiteral("Recordname,Interpreter,BstNr,Datum,Beginn,Dauer"); }

QString PlayLogCsv::line(const PlayLogRow& row) {
  return quoted(row.recordName) + QLatin1Char(',') + quoted(row.interpret) + QLatin1Char(',') + quoted(row.bstnr) +
         QLatin1Char(',') + quoted(row.date) + QLatin1Char(',') + bare(row.beginn) + QLatin1Char(',') +
         bare(row.dauer);
}

QString PlayLogText::header() {
  return QStringLiteral("Recordname").leftJustified(50) + QStringLiteral("Interpreter").leftJustified(30) +
         QStringLiteral("BstNr").leftJustified(8) + QStringLiteral("Datum").leftJustified(10) +
         QStringLiteral("Beginn").leftJustified(8) + QStringLiteral("Dauer").leftJustified(8);
}

QString PlayLogText::line(const PlayLogRow& row) {
  return trimmed(row.recordName).leftJustified(50) + trimmed(row.interpret).leftJustified(30) +
         trimmed(row.bstnr).leftJustified(8) + row.date + row.beginn + row.dauer;
}

QString playLogFileName(PlayLogFormat format) {
  return format == PlayLogFormat::Csv ? QStringLiteral("Playlist.csv") : QStringLiteral("Playlist.txt");
}

std::vector<PlayLogRow> readPlayLog(dbase::Table& table) {
  auto column = [&](const char* name) {
    const int index = table.schema().fieldIndex(name);
    // All six fields are looked up before the loop, so a table lacking any of them throws before a
    // row is read.
    if (index < 0) throw dbase::Error(table.dbfPath(), std::string("no field ") + name);
    return index;
  };
  const int name = column("RECORDNAME"), interpret = column("INTERPRETE"), bstnr = column("BSTNR"),
            datum = column("DATUM"), beginn = column("BEGINN"), dauer = column("DAUER");
  std::vector<PlayLogRow> rows;
  const size_t count = table.rowCount();
  rows.reserve(count);
  // A log holds few distinct dates: each is formatted once.
  QHash<std::string, QString> dates;
  auto dateText = [&dates](const std::string& stored) {
    auto it = dates.find(stored);
    // QHash::insert returns an iterator to the new entry, so both paths leave it pointing at the
    // formatted text.
    if (it == dates.end()) it = dates.insert(stored, shortDate(stored));
    return *it;
  };
  for (size_t pos = 0; pos < count; ++pos)
    rows.push_back({rtf::decodeCp1252String(table.textAt(pos, name)), rtf::decodeCp1252String(table.textAt(pos, interpret)),
                    rtf::decodeCp1252String(table.textAt(pos, bstnr)), dateText(table.textAt(pos, datum)),
                    rtf::decodeCp1252String(table.textAt(pos, beginn)), rtf::decodeCp1252String(table.textAt(pos, dauer))});
  // An empty table has no last row to move to.
  if (count > 0) table.last();
  return rows;
}

QByteArray playLogFileContent(PlayLogFormat format, const std::vector<PlayLogRow>& rows) {
  const bool csv = format == PlayLogFormat::Csv;
  QString text = (csv ? PlayLogCsv::header() : PlayLogText::header()) + kLineEnd;
  // Every line, the last one included, ends with CR LF. With no rows the file holds the header
  // line alone.
  for (const PlayLogRow& row : rows) text += (csv ? PlayLogCsv::line(row) : PlayLogText::line(row)) + kLineEnd;
  return QByteArrayLiteral("\xEF\xBB\xBF") + text.toUtf8();
}

bool exportPlayLog(dbase::Table& table, PlayLogFormat format, const QString& path, QString* error) {
  const QByteArray content = playLogFileContent(format, readPlayLog(table));
  QSaveFile file(path);
  // The && chain stops at the first failure, so an open failure or a short write never reaches
  // commit. An uncommitted QSaveFile discards its temporary file when destroyed, leaving the
  // target as it was.
  if (file.open(QIODevice::WriteOnly) && file.write(content) == content.size() && file.commit()) return true;
  if (error) *error = path + QStringLiteral(": ") + file.errorString();
  return false;
}
