/*
 * Implements the search-box filter, the prefix search by name and the paged stepping declared for
 * the editors. The search text is encoded to code page 1252 before Table::locate compares it.
 */
#include "editor_search.h"

#include "dbase/table.h"
#include "rtf/code_page.h"

QString withoutPlusMinus(QString text) {
  text.remove(QLatin1Char('+'));
  text.remove(QLatin1Char('-'));
  return text;
}

bool locateName(dbase::Table& table, const char* field, const QString& text) {
  const QByteArray bytes = rtf::encodeCp1252String(text);
  return table.locate(field, std::string_view(bytes.constData(), size_t(bytes.size())), true, true);
}

bool stepRows(dbase::Table& table, int rows) {
  const bool down = rows > 0;
  for (int i = 0; i < (down ? rows : -rows); ++i) {
    if (table.isEmpty()) return false;
    const size_t pos = table.position();
    // The end is checked before each step. With 10 rows at position 8 and rows = 3, one step is
    // made, then false is returned at position 9.
    if (down ? pos + 1 >= table.rowCount() : pos == 0) return false;
    if (down)
      table.next();
    else
      table.prior();
  }
  return true;
}
