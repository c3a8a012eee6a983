// The editors' list helpers: the search box's text and moves through a
// table by pages.
//
// withoutPlusMinus: the editors' search boxes take no "+" or "-" (in the
// main window those keys change the volume; here they are simply dropped).
//
// locateName: moves `table` to the first row, in its current order, whose
// text field `field` begins with `text`, ignoring case (code page 1252, as
// the tables store it); false, and no move, when there is none.
//
// stepRows: moves up to |rows| rows (down when positive, up when negative)
// and stops at the list's end; false when the end was reached before all
// the steps were made (the key that asked then goes on to the grid).
#pragma once

#include <QString>

namespace dbase {
class Table;
}

QString withoutPlusMinus(QString text);
bool locateName(dbase::Table& table, const char* field, const QString& text);
bool stepRows(dbase::Table& table, int rows);
