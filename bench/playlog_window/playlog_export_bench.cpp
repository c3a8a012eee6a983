// playlog_export_bench [ROWS]: times the export of a play log of ROWS rows
// (10,000 by default) with umlauts and quotes in its texts, in the order of
// the duration tag, to Playlist.csv and Playlist.txt (exportPlayLog: read
// the rows, build the file, write it safely). Each format is run three
// times; the table gives every run in milliseconds.
#include <QDir>
#include <QElapsedTimer>
#include <QTemporaryDir>
#include <cstdio>
#include <cstdlib>

#include "catalogue/data_folder.h"
#include "dbase/table.h"
#include "play_log_export.h"

int main(int argc, char** argv) {
  const int rows = argc > 1 ? std::atoi(argv[1]) : 10000;
  QTemporaryDir root;
  const std::string folder = root.path().toStdString();
  catalogue::createDataFolder(folder);
  QElapsedTimer t;
  t.start();
  {
    auto log = dbase::Table::open(folder, "records5.dbf", false, false);
    char text[64];
    for (int i = 0; i < rows; ++i) {
      log->append();
      std::snprintf(text, sizeof text, "Song \"%05d\" Gr\xFC\xDF" "e", i);
      log->setText("RECORDNAME", text);
      std::snprintf(text, sizeof text, "K\xE4ptn %d, Band", i % 97);
      log->setText("INTERPRETE", text);
      log->setText("BSTNR", "R-" + std::to_string(i % 500));
      log->setDate("DATUM", {2026, 1 + i % 12, 1 + i % 28});
      std::snprintf(text, sizeof text, "%02d:%02d:%02d", 18 + i % 6, i % 60, (i * 7) % 60);
      log->setText("BEGINN", text);
      std::snprintf(text, sizeof text, "00:%02d:%02d", i % 9, (i * 13) % 60);
      log->setText("DAUER", text);
      log->post();
    }
  }
  std::printf("%d log rows written in %lld ms\n\n| format | run 1 | run 2 | run 3 |\n|---|---:|---:|---:|\n", rows,
              t.elapsed());
  auto log = dbase::Table::open(folder, "records5.dbf", false, false);
  log->selectTag("DAUER");
  for (PlayLogFormat format : {PlayLogFormat::Csv, PlayLogFormat::Text}) {
    const QString path = QDir(root.path()).filePath(playLogFileName(format));
    std::printf("| %s |", qPrintable(playLogFileName(format)));
    for (int run = 0; run < 3; ++run) {
      QString error;
      t.restart();
      if (!exportPlayLog(*log, format, path, &error)) std::fprintf(stderr, "%s\n", qPrintable(error));
      std::printf(" %.1f |", double(t.nsecsElapsed()) / 1e6);
    }
    std::printf("\n");
  }
  return 0;
}
