// player_bench MP3: over the real player handlers, the real audio layer
// (SDL's dummy output) and a real play log,
//   tick    the UI-thread time of one display tick while a song plays
//           (2,000 ticks back to back, and 90 ticks 67 ms apart as the
//           timer runs them: mean, 99th percentile, maximum)
//   cycles  1,000 cycles of Play, tempo up and down, pitch, Pause, resume,
//           Stop: resident memory before and after, and the time
#include <QApplication>
#include <QCheckBox>
#include <QElapsedTimer>
#include <QFile>
#include <QSlider>
#include <QTemporaryDir>
#include <QThread>
#include <QWidget>
#include <algorithm>
#include <cstdio>
#include <vector>

#include "audio/bass_api.h"
#include "catalogue/data_folder.h"
#include "dbase/table.h"
#include "player_controller.h"
#include "player_panel.h"
#include "u_global.h"

namespace {

long residentKb() {
  QFile f(QStringLiteral("/proc/self/statm"));
  if (!f.open(QIODevice::ReadOnly)) return 0;
  const QList<QByteArray> parts = f.readAll().split(' ');
  return parts.size() > 1 ? parts[1].toLong() * 4 : 0;
}

}  // namespace

int main(int argc, char** argv) {
  if (!qEnvironmentVariableIsSet("QT_QPA_PLATFORM")) qputenv("QT_QPA_PLATFORM", "offscreen");
  if (!qEnvironmentVariableIsSet("SDL_AUDIODRIVER")) qputenv("SDL_AUDIODRIVER", "dummy");
  QApplication app(argc, argv);
  if (argc < 2) {
    std::fprintf(stderr, "usage: player_bench FILE.mp3\n");
    return 2;
  }
  if (!BASS_Init(-1, 44100, 0, nullptr, nullptr)) {
    std::fprintf(stderr, "no audio output (error %d)\n", BASS_ErrorGetCode());
    return 1;
  }
  QTemporaryDir root;
  catalogue::createDataFolder(root.filePath(QStringLiteral("data")).toStdString());
  auto log = dbase::Table::open(root.filePath(QStringLiteral("data")).toStdString(), "records5.dbf", false, false);

  QWidget window;
  auto* panel = new PlayerPanel(&window);
  PlayerController player(*panel, std::make_unique<TablePlayLog>([&] { return log.get(); }));
  const QString file = QString::fromLocal8Bit(argv[1]);
  player.currentSong = [&] { return SongToPlay{file, QStringLiteral("bench"), QStringLiteral("Band"), QString()}; };
  player.prepareSong(300);

  // Display ticks while a song plays, back to back (the level and position
  // reads alone) and 67 ms apart as the timer runs them (the count-down and
  // the bars then change too, and are repainted).
  auto measureTicks = [&](const char* name, int count, int gapMs) {
    player.BitBtn_PlayClick();
    std::vector<double> ticks;
    for (int i = 0; i < count; ++i) {
      QElapsedTimer t;
      t.start();
      player.Tim_ZeitanzeigeTimer();
      ticks.push_back(double(t.nsecsElapsed()) / 1e6);
      if (gapMs > 0) {
        window.repaint();
        QThread::msleep(gapMs);
      }
    }
    player.BitBtn_StopClick();
    std::sort(ticks.begin(), ticks.end());
    double sum = 0;
    for (double v : ticks) sum += v;
    std::printf("| display tick, %s (ms) | mean %.4f | p99 %.4f | max %.4f |\n", name, sum / ticks.size(),
                ticks[ticks.size() * 99 / 100], ticks.back());
  };
  window.resize(600, 150);
  window.show();
  measureTicks("back to back", 2000, 0);
  measureTicks("67 ms apart", 90, 67);

  // Play cycles through the handlers.
  panel->Chk_AutoPitch->setChecked(false);
  auto cycle = [&](int i) {
    player.BitBtn_PlayClick();
    player.Btn_SpeedUp2Click();
    player.Btn_SpeedDown1Click();
    panel->PitchRegler->setValue(i % 13);
    player.BitBtn_PauseClick();
    player.BitBtn_PauseClick();
    player.BitBtn_StopClick();
  };
  for (int i = 0; i < 20; ++i) cycle(i);  // warm-up: caches, first allocations
  const long before = residentKb();
  QElapsedTimer t;
  t.start();
  for (int i = 0; i < 1000; ++i) cycle(i);
  const long after = residentKb();
  std::printf("| 1,000 play cycles | %.0f ms | resident %ld -> %ld KB | growth %ld KB |\n",
              double(t.nsecsElapsed()) / 1e6, before, after, after - before);
  std::printf("| play-log rows written | %zu |\n", log->rowCount());
  BASS_Free();
  return 0;
}
