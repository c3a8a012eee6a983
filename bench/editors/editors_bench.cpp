// editors_bench [SONGS]: times, over a generated catalogue of SONGS songs
// (50,000 by default),
//   table   records.dbf alone opened, ordered and located on the song (no
//           other cursor holds it, so its rows are read from the file)
//   open    the lyrics editor created and shown on a song with 10 KB of
//           rich lyrics, until its activation has loaded them
//   save    SaveMemoText of a 50 KB rich text into a song's row
//   key     one letter typed into a 50 KB rich text until the editing
//           area has been repainted
// Each is run three times (key: the median and the worst of 50 keys per
// run, and the 95th percentile); the table gives every run in milliseconds.
#include <QApplication>

#include "bench_rows.h"
#include <QElapsedTimer>
#include <QTemporaryDir>
#include <QAbstractTextDocumentLayout>
#include <QTest>
#include <algorithm>
#include <cstdio>
#include <vector>

#include "catalogue/song_generator.h"
#include "dbase/table.h"
#include "memo_text.h"
#include "rich_text_view.h"
#include "u_global.h"
#include "u_lyrics.h"

using namespace u_global;

namespace {

// About `bytes` of RTF in the editors' style: paragraphs of lyrics with
// bold headings, italic and coloured words, centred and left aligned.
QByteArray richLyrics(int bytes) {
  QByteArray rtf = "{\\rtf1\\ansi\\deff0{\\fonttbl{\\f0 Garamond;}{\\f1 Arial;}}"
                   "{\\colortbl;\\red255\\green0\\blue0;\\red0\\green0\\blue200;}\\f0\\fs24 ";
  for (int i = 0; rtf.size() < bytes; ++i)
    rtf += "\\pard\\qc\\b\\fs32 Figure " + QByteArray::number(i) +
           "\\b0\\fs24\\par\\pard Heads square thru four, {\\i swing thru}, boys run, {\\cf1 bend the line}, "
           "{\\f1\\cf2 star thru}, pass thru, trade by, left allemande and weave the ring.\\par ";
  return rtf + "}";
}

}  // namespace

int main(int argc, char** argv) {
  if (!qEnvironmentVariableIsSet("QT_QPA_PLATFORM")) qputenv("QT_QPA_PLATFORM", "offscreen");
  QApplication app(argc, argv);
  const int songs = argc > 1 ? std::atoi(argv[1]) : 50000;
  QTemporaryDir root;
  MDBF_Lw = root.filePath("data");
  MenuBreit = 1152, MenuHoehe = 864;
  SetNotifyBox([](const QString& text) { std::fprintf(stderr, "message: %s\n", qPrintable(text)); });
  catalogue::generateSongs(MDBF_Lw.toStdString(), songs, root.filePath("music").toStdString());
  const int songNr = songs / 2;
  const QByteArray lyrics10k = richLyrics(10 * 1024), lyrics50k = richLyrics(50 * 1024);
  {
    auto t = dbase::Table::open(MDBF_Lw.toStdString(), "records.dbf", false, false);
    t->selectTag("LFD_NR");
    t->locate("LFD_NR", std::to_string(songNr), false, false);
    SaveMemoBytes(lyrics10k, *t);
  }
  std::printf("%d songs; lyrics %lld and %lld bytes\n\n| op | run 1 | run 2 | run 3 |\n|---|---:|---:|---:|\n",
              songs, qsizetype(lyrics10k.size()), qsizetype(lyrics50k.size()));

  benchRow("table", [&] {
    auto t = dbase::Table::open(MDBF_Lw.toStdString(), "records.dbf", false, false);
    t->selectTag("LFD_NR");
    t->locate("LFD_NR", std::to_string(songNr), false, false);
  });
  benchRow("open", [&] {
    CurrentSongNr = songNr;
    TF_Lyrics editor;
    editor.show();
    QApplication::processEvents();
    if (!editor.RTF_Memo_Lyrics->toPlainText().startsWith("Figure 0")) std::fprintf(stderr, "lyrics not shown\n");
    editor.hide();
  });

  RichTextView view;
  view.resize(570, 818);
  view.show();
  view.LoadRichText(lyrics50k);
  QApplication::processEvents();
  auto table = dbase::Table::open(MDBF_Lw.toStdString(), "records.dbf", false, false);
  table->selectTag("LFD_NR");
  table->locate("LFD_NR", "1", false, false);
  benchRow("save", [&] { SaveMemoText(view, *table); });

  view.setFocus();
  view.moveCursor(QTextCursor::Start);
  // A caller types long after the text was loaded: the layout, which Qt
  // finishes in the background, is complete by then.
  (void)view.document()->documentLayout()->documentSize();
  QApplication::processEvents();
  std::printf("\n| key | median | 95th percentile | worst |\n|---|---:|---:|---:|\n");
  for (int run = 0; run < 3; ++run) {
    std::vector<double> ms;
    for (int i = 0; i < 50; ++i) {
      QElapsedTimer t;
      t.start();
      QTest::keyClick(&view, Qt::Key_A);
      view.viewport()->repaint();
      ms.push_back(double(t.nsecsElapsed()) / 1e6);
    }
    std::sort(ms.begin(), ms.end());
    std::printf("| run %d | %.2f | %.2f | %.2f |\n", run + 1, ms[ms.size() / 2], ms[ms.size() * 95 / 100], ms.back());
  }
  return 0;
}
