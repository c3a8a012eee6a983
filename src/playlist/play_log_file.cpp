/*
 * Opens records5.dbf shared for the play-log window, or empties or packs it exclusively and then
 * removes its working copies.
 */
#include "play_log_file.h"

#include <QFile>
#include <QString>

#include "dbase/table.h"

std::unique_ptr<dbase::Table> openPlayLogTable(const std::string& folder) {
  auto table = dbase::Table::open(folder, "records5.dbf", /*readOnly=*/false, /*exclusive=*/false);
  table->selectTag("RECORDNAME");
  return table;
}

void emptyOrPackPlayLog(const std::string& folder, PlayLogCleanup mode) {
  {
    // The table lives in an inner block, so it is destroyed and closed before the working copies
    // are removed.
    auto table = dbase::Table::open(folder, "records5.dbf", /*readOnly=*/false, /*exclusive=*/true);
    if (mode == PlayLogCleanup::Empty)
      table->empty();
    else
      table->pack();
    table->rebuildTags();
  }
  const QString base = QString::fromStdString(folder) + QStringLiteral("/records5_1");
  for (const char* ext : {".dbf", ".mdx"}) QFile::remove(base + QLatin1String(ext));
}
