// The play log exported for the caller's records: Playlist.csv for a
// spreadsheet and Playlist.txt with fixed columns for reading and printing.
//
// Rows: every visible row of the play-log cursor in its current order (the
// order the grid shows), read by position so that the grid does not follow
// each row; afterwards the cursor stands on its last row. The date is the
// locale's short date text of DATUM (QLocale(): the system's, unless the
// program set another default); the other fields are the stored texts,
// decoded from code page 1252.
//
// CSV (RFC 4180): a header line, then per row the name, artist, order number
// and date in double quotes, then start time and duration bare. A double
// quote inside a value is doubled; a bare value that holds a comma, a double
// quote or a line break is quoted too. Rows without such characters are
// exactly `"name","artist","nr","date",hh:mm:ss,hh:mm:ss`.
//
// Text: the header and every row in columns of 50, 30 and 8 characters for
// name, artist and order number (each value trimmed of blanks and control
// characters, padded with spaces, never shortened: a longer value shifts the
// rest of its line), then date, start time and duration unchanged. Widths
// count characters, not bytes.
//
// Files: UTF-8 with a byte-order mark (spreadsheets then read the umlauts),
// lines end with CR LF. A file is written to a temporary file beside it and
// renamed into place only when complete, so a failure leaves the earlier file
// (or none) and never half a file.
//
// Errors: exportPlayLog returns false with a message naming the file and the
// system's reason; a table that cannot be read throws dbase::Error.
#pragma once

#include <QString>
#include <QStringList>
#include <vector>

namespace dbase {
class Table;
}

// One exported row, as text.
struct PlayLogRow {
  QString recordName, interpret, bstnr, date, beginn, dauer;
};

// Playlist.csv's lines.
class PlayLogCsv {
 public:
  static QString header();
  static QString line(const PlayLogRow& row);
};

// Playlist.txt's lines.
class PlayLogText {
 public:
  static QString header();
  static QString line(const PlayLogRow& row);
};

enum class PlayLogFormat { Csv, Text };

// "Playlist.csv" or "Playlist.txt".
QString playLogFileName(PlayLogFormat format);

// The rows of `table` (a play-log cursor) in its current order; the cursor
// ends on its last row.
std::vector<PlayLogRow> readPlayLog(dbase::Table& table);

// The file's complete content for `rows`: byte-order mark, header, lines.
QByteArray playLogFileContent(PlayLogFormat format, const std::vector<PlayLogRow>& rows);

// Writes `table`'s rows to `path` in `format`, replacing any earlier file.
// False with `error` set when the file could not be written.
bool exportPlayLog(dbase::Table& table, PlayLogFormat format, const QString& path, QString* error);
