// The rows of the modules and gimmicks tables (records2.dbf, records4.dbf)
// as the modules editor changes them, and the calls (records3.dbf) it picks
// from; plain functions over table cursors, used without widgets.
//
// Numbers. The program finds modules and gimmicks by NR, so a new row gets
// the highest NR in use plus one (1 in an empty table): never a number in
// use, whatever order the table is browsed in.
//
// Templates. A new row's text is the template file of its kind
// ("_Modules are not available.rtf", "_Gimmicks are not available.rtf" in
// Res_Lw), read line by line, each line followed by a line break. A file
// that cannot be opened or read gives an empty text and the error's text.
//
// Sorting. A click on a column title switches that column between its two
// tags: a toggle that is true chooses its first tag and becomes false, one
// that is false chooses its second tag and becomes true.
//
// Errors of the table layer (dbase::Error) pass through.
#pragma once

#include <QByteArray>
#include <QString>
#include <optional>
#include <string>

namespace dbase {
class Table;
}

QString templateName(bool modules);
int nextTextRowNr(const dbase::Table& table);

struct TemplateText {
  QByteArray text;  // the lines read, each followed by CR LF
  QString error;    // empty when the file was read whole
};
TemplateText readTemplate(const QString& path);

// Appends a row: NR, NAME and MODULE as given, the other text fields a
// single blank; posts it, and it becomes current.
void appendTextRow(dbase::Table& table, int nr, const QString& name, const QByteArray& text);

// Copies NR and SUBNR of the calls' current row into BIS and BIS_SUBNR of
// the modules' current row and posts it; false when either has no row.
bool pickCall(dbase::Table& modules, const dbase::Table& calls);

struct SortToggle {
  QString title;  // the column title it answers to
  const char* first;
  const char* second;
  bool state;
  // The tag to choose now, switching the toggle.
  const char* next() {
    const char* tag = state ? first : second;
    state = !state;
    return tag;
  }
};
