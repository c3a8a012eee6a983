/*
 * Plain helpers for the modules editor, each working on cursors passed in: numbering, template
 * reading, appending rows, and linking a module to a call.
 */
#include "text_rows.h"

#include <QFile>

#include <algorithm>
#include <cstdlib>

#include "dbase/table.h"
#include "rtf/code_page.h"

QString templateName(bool modules) {
  return modules ? QStringLiteral("_Modules are not available.rtf") : QStringLiteral("_Gimmicks are not available.rtf");
}

int nextTextRowNr(const dbase::Table& table) {
  const int nrField = table.schema().fieldIndex("NR");
  int highest = 0;
  // Every row position is read, whatever the current order. atoi turns a non-number into 0, which
  // never raises highest; NRs 3, 7 and 5 give 8.
  for (size_t pos = 0; pos < table.rowCount(); ++pos)
    highest = std::max(highest, std::atoi(table.textAt(pos, nrField).c_str()));
  return highest + 1;
}

TemplateText readTemplate(const QString& path) {
  TemplateText result;
  QFile file(path);
  if (!file.open(QIODevice::ReadOnly)) {
    result.error = file.errorString();
    return result;
  }
  while (!file.atEnd()) {
    QByteArray line = file.readLine();
    // An empty read with an error ends the loop; the lines read up to then stay in text.
    if (line.isEmpty() && file.error() != QFileDevice::NoError) {
      result.error = file.errorString();
      break;
    }
    while (line.endsWith('\n') || line.endsWith('\r')) line.chop(1);
    result.text += line + "\r\n";
  }
  return result;
}

void appendTextRow(dbase::Table& table, int nr, const QString& name, const QByteArray& text) {
  // The name is encoded before append, so no pending row exists while it is converted.
  const QByteArray nameBytes = rtf::encodeCp1252String(name);
  table.append();
  try {
    table.setInteger("NR", nr);
    for (const char* field : {"LEVEL", "OPEN_BREAK", "FIGURE", "BIS", "BIS_SUBNR"}) table.setText(field, " ");
    table.setText("NAME", std::string_view(nameBytes.constData(), size_t(nameBytes.size())));
    table.setMemo("MODULE", std::string_view(text.constData(), size_t(text.size())));
    table.post();
  } catch (...) {
    if (table.editing()) table.cancel();
    throw;
  }
}

bool pickCall(dbase::Table& modules, const dbase::Table& calls) {
  if (modules.isEmpty() || calls.isEmpty()) return false;
  const std::string nr = calls.text("NR");
  const std::string subNr = calls.text("SUBNR");
  modules.edit();
  try {
    modules.setText("BIS", nr);
    modules.setText("BIS_SUBNR", subNr);
    modules.post();
  } catch (...) {
    // The same pattern as in appendTextRow: the edit is dropped and the error passes on to the
    // caller.
    if (modules.editing()) modules.cancel();
    throw;
  }
  return true;
}
