/*
 * Writes play-log rows through whichever table cursor the callback returns at each call. start()
 * appends and posts a row and returns its record number; complete() finds that row again and fills
 * in its end and duration. Text is stored in code page 1252.
 */
#include "play_log.h"

#include "dbase/table.h"
#include "rtf/code_page.h"

namespace {
std::string cp1252(const QString& s) { return rtf::encodeCp1252String(s).toStdString(); }
}  // namespace

uint32_t TablePlayLog::start(const PlayLogStart& row) {
  dbase::Table* t = table_();
  // With no table, 0 tells the caller that there is no row to complete later.
  if (!t) return 0;
  t->last();
  t->append();
  t->setText("RECORDNAME", cp1252(row.recordName));
  t->setText("INTERPRETE", cp1252(row.interpret));
  t->setText("BSTNR", cp1252(row.bstnr));
  t->setDate("DATUM", dbase::Date{row.date.year(), row.date.month(), row.date.day()});
  t->setText("BEGINN", cp1252(row.beginn));
  t->post();
  return t->recno();
}

void TablePlayLog::complete(uint32_t recno, const QString& ende, const QString& dauer) {
  dbase::Table* t = table_();
  if (!t || recno == 0 || !t->goToRecord(recno)) return;  // the row is gone (log emptied meanwhile)
  t->edit();
  t->setText("ENDE", cp1252(ende));
  t->setText("DAUER", cp1252(dauer));
  t->post();
}
