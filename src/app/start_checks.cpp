/*
 * Lists the table, memo and index files that the catalogue layouts define and checks that they
 * exist, as well as the music file of every catalogue song. Failures are reported through the
 * shared globals MissingFile, StartAbort and SongFile and through Notify.
 */
#include "start_checks.h"

#include <QCoreApplication>
#include <QElapsedTimer>
#include <QFile>
#include <QFileInfo>

#include "catalogue/data_folder.h"
#include "catalogue/table_layouts.h"
#include "dbase/table.h"
#include "rtf/code_page.h"
#include "u_global.h"

namespace u_global {

QStringList TableAndMemoFiles() {
  QStringList files;
  for (const catalogue::TableLayout& layout : catalogue::tableLayouts())
    for (const std::string& f : catalogue::tableFiles(layout))
      if (!QString::fromStdString(f).endsWith(QStringLiteral(".mdx"))) files << QString::fromStdString(f);
  return files;
}

QStringList IndexFiles() {
  QStringList files;
  for (const catalogue::TableLayout& layout : catalogue::tableLayouts())
    files << QString::fromStdString(layout.stem() + ".mdx");
  return files;
}

bool CheckTableAndMemoFiles() {
  const QStringList files = TableAndMemoFiles();
  // A StartAbort already set on entry also ends the loop after the first two files.
  for (int i = 0; i < files.size(); ++i) {
    // Both files of the song catalogue are always reported; after them only
    // the first missing file is.
    if (i >= 2 && StartAbort) break;
    // A file counts as present in the working directory or in MDBF_Lw, but the message always
    // names the MDBF_Lw path.
    if (QFileInfo::exists(files[i]) || IsInDataFolder(files[i])) continue;
    MissingFile = files[i];
    StartAbort = true;
    Notify(true, QStringLiteral("The file: ") + MDBF_Lw + QStringLiteral("/") + MissingFile +
                     QStringLiteral(" is missing!"),
           QString(), QStringLiteral("Click to terminate the program."));
  }
  return !StartAbort;
}

bool IsInDataFolder(const QString& name) { return QFileInfo::exists(MDBF_Lw + QStringLiteral("/") + name); }

bool IsPlainSongName(std::string_view recordName) {
  // The explicit length 3 puts the NUL byte into the set, where a plain literal would end before
  // it.
  return recordName.find_first_of(std::string_view("/\\\0", 3)) == std::string_view::npos;
}

bool CheckSongFiles(int& counter, int& runningNumber, const SongCheckProgress& progress, int eventIntervalMs) {
  auto songs = dbase::Table::open(MDBF_Lw.toStdString(), "records.dbf", true, false);
  songs->selectTag("Lfd_Nr");
  const int numberField = songs->schema().fieldIndex("LFD_NR");
  const int nameField = songs->schema().fieldIndex("RECORDNAME");
  if (numberField < 0 || nameField < 0)
    throw dbase::Error(songs->dbfPath(), "has no field LFD_NR or RECORDNAME: it is not a song catalogue");
  const int total = int(songs->rowCount());
  const QString folder = Music_Lw + QStringLiteral("/");
  QElapsedTimer sinceEvents;
  sinceEvents.start();
  for (int row = 0; row < total; ++row) {
    // Read without moving the cursor: the row's fields as text.
    runningNumber = QByteArray::fromStdString(songs->textAt(size_t(row), numberField)).toInt();
    const std::string name = songs->textAt(size_t(row), nameField);
    SongFile = rtf::decodeCp1252String(name) + QStringLiteral(".mp3");
    // counter is only added to, never reset, so on failure it holds the caller's start value plus
    // the songs found so far.
    if (!IsPlainSongName(name) || !QFileInfo::exists(folder + SongFile)) return false;
    ++counter;
    // Progress and events are handled only once the interval has passed, so a check shorter than
    // 40 ms reports nothing; other handlers run inside processEvents.
    if (sinceEvents.elapsed() >= eventIntervalMs) {
      if (progress) progress(row + 1, total);
      QCoreApplication::processEvents();
      sinceEvents.restart();
    }
  }
  return true;
}

}  // namespace u_global
