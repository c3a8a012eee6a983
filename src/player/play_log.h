// PlayLog: the rows of the play log (records5.dbf) the player writes.
//
// start() appends a row for a song that has begun to sound: RECORDNAME,
// INTERPRETE, BSTNR of the song, DATUM and BEGINN ("hh:mm:ss") of the start;
// the row is posted at once, so it survives a crash of the program in the
// middle of the song. complete() later sets ENDE and DAUER ("hh:mm:ss") of
// that row, found again by its record number.
//
// TablePlayLog writes through a table cursor that the main window owns and
// may replace (it closes and re-opens its tables around other windows): it
// asks for the current cursor at every call. Errors of the table layer
// (dbase::Error) pass through.
#pragma once

#include <QDate>
#include <QString>
#include <cstdint>
#include <functional>

namespace dbase {
class Table;
}

struct PlayLogStart {
  QString recordName, interpret, bstnr;
  QDate date;
  QString beginn;  // "hh:mm:ss"
};

class PlayLog {
 public:
  virtual ~PlayLog() = default;
  // The record number of the new row (0 when there is no log to write).
  virtual uint32_t start(const PlayLogStart& row) = 0;
  virtual void complete(uint32_t recno, const QString& ende, const QString& dauer) = 0;
};

class TablePlayLog final : public PlayLog {
 public:
  explicit TablePlayLog(std::function<dbase::Table*()> table) : table_(std::move(table)) {}
  uint32_t start(const PlayLogStart& row) override;
  void complete(uint32_t recno, const QString& ende, const QString& dauer) override;

 private:
  std::function<dbase::Table*()> table_;
};
