// records_window_bench: the catalogue window over caller-sized catalogues.
//   import  200 new recordings of about 4 MB (one tone encoded by lame,
//           copied) imported from the window's panel into a generated
//           catalogue of 15,000 songs: wall clock of the whole import, and
//           the longest the window left a 10 ms timer waiting meanwhile
//           (how long it did not answer). Once with the window's placing
//           (hard links: both folders on one file system) and once with the
//           careful copy that folders on two file systems need.
//   open    the window created and shown on a generated catalogue of 50,000
//           songs, on song 25,000, until its first paint is done.
// Each open is run three times; the table gives every run in milliseconds.
#include <QApplication>
#include <QDir>
#include <QElapsedTimer>
#include <QFile>
#include <QLabel>
#include <QProcess>
#include <QPushButton>
#include <QTemporaryDir>
#include <QTimer>
#include <cstdio>

#include "catalogue/recording_import.h"
#include "catalogue/song_generator.h"
#include "dbase/table.h"
#include "u_global.h"
#include "u_records.h"

using namespace u_global;

namespace {

constexpr int kNewRecordings = 200;

bool run(const QString& program, const QStringList& args) {
  QProcess p;
  p.start(program, args);
  return p.waitForFinished(600000) && p.exitStatus() == QProcess::NormalExit && p.exitCode() == 0;
}

// A stereo tone of 250 s at 128 kbit/s: about 4 MB.
QString encodeRecording(const QDir& dir) {
  const QString wav = dir.filePath("tone.wav"), mp3 = dir.filePath("tone.mp3");
  if (!run("sox", {"-n", "-r", "44100", "-c", "2", "-b", "16", wav, "synth", "250", "sine", "300-3000"}) ||
      !run("lame", {"--quiet", "-b", "128", "--ta", "Bench", wav, mp3}))
    return {};
  QFile::remove(wav);
  return mp3;
}

void fillNewRecordings(const QString& recording) {
  QDir().mkpath(NewRec_Lw);
  for (int i = 1; i <= kNewRecordings; ++i)
    QFile::copy(recording, NewRec_Lw + QStringLiteral("/New %1.mp3").arg(i, 3, 10, QLatin1Char('0')));
}

// The import from the window's panel; returns {total ms, longest pause ms}.
std::pair<double, double> importFromWindow() {
  TF_Records w;
  w.show();
  QApplication::processEvents();
  if (!w.Pan_RecFound->isVisible()) std::fprintf(stderr, "no new recordings offered\n");
  QElapsedTimer gap, total;
  qint64 longest = 0;
  QTimer tick;
  tick.setTimerType(Qt::PreciseTimer);
  QObject::connect(&tick, &QTimer::timeout, [&] {
    longest = std::max(longest, gap.nsecsElapsed());
    gap.restart();
  });
  tick.start(10);
  gap.start();
  total.start();
  w.Btn_RecYes->click();
  const double ms = double(total.nsecsElapsed()) / 1e6;
  tick.stop();
  if (w.Records()->rowCount() != size_t(15000 + kNewRecordings))
    std::fprintf(stderr, "rows after the import: %zu\n", w.Records()->rowCount());
  w.Btn_RecordsExit->click();
  return {ms, double(longest) / 1e6};
}

}  // namespace

int main(int argc, char** argv) {
  if (!qEnvironmentVariableIsSet("QT_QPA_PLATFORM")) qputenv("QT_QPA_PLATFORM", "offscreen");
  QApplication app(argc, argv);
  QApplication::setQuitOnLastWindowClosed(false);
  QTemporaryDir root;
  SetNotifyBox([](const QString& text) { std::fprintf(stderr, "message: %s\n", qPrintable(text)); });
  RecordsFrame = TFrame{0, 0, 1152, 837};

  const QString recording = encodeRecording(QDir(root.path()));
  if (recording.isEmpty()) {
    std::fprintf(stderr, "sox and lame are needed\n");
    return 1;
  }
  std::printf("new recording: %lld bytes, %d copies\n\n", QFileInfo(recording).size(), kNewRecordings);

  std::printf("| import into 15,000 songs | total ms | longest pause ms |\n|---|---:|---:|\n");
  for (const char* mode : {"hard links", "careful copy"}) {
    const QString base = root.filePath(mode);
    MDBF_Lw = base + "/data";
    Music_Lw = base + "/music";
    NewRec_Lw = base + "/newrec";
    catalogue::generateSongs(MDBF_Lw.toStdString(), 15000, Music_Lw.toStdString());
    fillNewRecordings(recording);
    if (std::string(mode) == "hard links") {
      const auto [ms, pause] = importFromWindow();
      std::printf("| window, %s | %.0f | %.1f |\n", mode, ms, pause);
    } else {
      // The same rows and files through the import class with the copy that
      // folders on two file systems need.
      auto songs = dbase::Table::open(MDBF_Lw.toStdString(), "records.dbf", false, true);
      const catalogue::RecordingImport import(NewRec_Lw, Music_Lw, catalogue::Placing::Copy);
      QElapsedTimer t;
      t.start();
      for (const QString& name : import.waiting())
        if (import.importOne(*songs, name).status != catalogue::RecordingImport::Status::Imported)
          std::fprintf(stderr, "not imported: %s\n", qPrintable(name));
      std::printf("| import class, %s | %.0f | (no window) |\n", mode, double(t.nsecsElapsed()) / 1e6);
    }
  }

  MDBF_Lw = root.filePath("big/data");
  Music_Lw = root.filePath("big/music");
  NewRec_Lw = root.filePath("big/newrec");
  catalogue::generateSongs(MDBF_Lw.toStdString(), 50000, Music_Lw.toStdString());
  std::printf("\n| open on 50,000 songs | run 1 | run 2 | run 3 |\n|---|---:|---:|---:|\n| open |");
  CurrentSongNr = 25000;
  for (int i = 0; i < 3; ++i) {
    QElapsedTimer t;
    t.start();
    TF_Records w;
    w.show();
    QApplication::processEvents();
    const double ms = double(t.nsecsElapsed()) / 1e6;
    if (w.Records()->integer("LFD_NR") != 25000) std::fprintf(stderr, "not on song 25000\n");
    std::printf(" %.1f |", ms);
    w.Btn_RecordsExit->click();
  }
  std::printf("\n");
  return 0;
}
