// Starts the real program binary on a generated installation under a
// virtual X server, presses Enter on the start window as a caller would,
// and checks that the main window replaces it.
#include <QCoreApplication>
#include <QProcess>
#include <QRegularExpression>
#include <QStandardPaths>
#include <QThread>
#include <gtest/gtest.h>

#include <chrono>
#include <cmath>

#include "installation.h"

namespace {

QString run(const QString& display, const QStringList& args) {
  QProcess p;
  QProcessEnvironment env = QProcessEnvironment::systemEnvironment();
  env.insert("DISPLAY", display);
  p.setProcessEnvironment(env);
  p.start("xdotool", args);
  p.waitForFinished(10000);
  return QString::fromLocal8Bit(p.readAllStandardOutput());
}

// Sizes ("800x445") of the visible windows titled Promenix, by window id.
std::map<QString, QString> visibleWindows(const QString& display) {
  std::map<QString, QString> sizes;
  for (const QString& id : run(display, {"search", "--onlyvisible", "--name", "^Promenix$"}).split('\n', Qt::SkipEmptyParts)) {
    const QString geometry = run(display, {"getwindowgeometry", id});
    const qsizetype at = geometry.indexOf("Geometry: ");
    if (at >= 0) sizes[id] = geometry.mid(at + 10).trimmed();
  }
  return sizes;
}

// Polls `found` for up to `seconds`.
template <class F>
bool waitFor(F found, int seconds = 20) {
  for (auto end = std::chrono::steady_clock::now() + std::chrono::seconds(seconds); std::chrono::steady_clock::now() < end;) {
    if (found()) return true;
    QThread::msleep(100);
  }
  return false;
}

bool hasSize(const std::map<QString, QString>& windows, const QString& size) {
  for (const auto& [id, s] : windows)
    if (s == size) return true;
  return false;
}

// A virtual X server of our own and the program started on `inst` in it.
class RunningProgram {
 public:
  RunningProgram(const Installation& inst, const QStringList& extraEnv = {}) {
    number_ = 80 + int(QCoreApplication::applicationPid() % 100);
    while (QFile::exists(QString("/tmp/.X11-unix/X%1").arg(number_))) ++number_;
    display = QString(":%1").arg(number_);
    xvfb_.start("Xvfb", {display, "-screen", "0", "1920x1080x24", "-nolisten", "tcp"});
    started = xvfb_.waitForStarted(10000) &&
              waitFor([&] { return QFile::exists(QString("/tmp/.X11-unix/X%1").arg(number_)); });
    QProcessEnvironment env = QProcessEnvironment::systemEnvironment();
    env.insert("DISPLAY", display);
    env.insert("QT_QPA_PLATFORM", "xcb");
    env.insert("PROMENIX_NOTIFY_STDERR", "1");
    env.insert("SDL_AUDIODRIVER", "dummy");
    for (const QString& e : extraEnv) env.insert(e.section('=', 0, 0), e.section('=', 1));
    program.setProcessEnvironment(env);
    program.setWorkingDirectory(inst.folder());
    program.start(PROMENIX_BINARY, {});
    started = started && program.waitForStarted(10000);
  }
  ~RunningProgram() {
    program.kill();
    program.waitForFinished(5000);
    xvfb_.terminate();
    xvfb_.waitForFinished(5000);
  }
  // Waits for the start window, presses Enter there, waits for the main
  // window. A key sent before the window takes the focus is lost, so the
  // press is repeated while the start window stays.
  bool startMainWindow() {
    for (int attempt = 0; attempt < 10; ++attempt) {
      // The first start on a fresh machine builds font caches: be patient.
      QString start;
      if (!waitFor(
              [&] {
                for (const auto& [id, size] : visibleWindows(display))
                  if (size == "800x445") start = id;
                return !start.isEmpty();
              },
              90))
        return false;
      run(display, {"windowfocus", "--sync", start});
      run(display, {"key", "Return"});
      const bool shown = waitFor(
          [&] {
            const auto windows = visibleWindows(display);
            for (const auto& [id, size] : windows)
              if (size == "1152x837") mainWindow = id;
            return hasSize(windows, "1152x837") && !hasSize(windows, "800x445");
          },
          3);
      if (shown) return true;
    }
    return false;
  }
  void xdotool(const QStringList& args) { run(display, args); }

  QString display, mainWindow;
  QProcess program;
  bool started = false;

 private:
  int number_ = 0;
  QProcess xvfb_;
};

bool haveX() {
  return !QStandardPaths::findExecutable("Xvfb").isEmpty() && !QStandardPaths::findExecutable("xdotool").isEmpty();
}

}  // namespace

TEST(StartToMain, EnterOnTheStartWindowOpensTheMainWindow) {
  if (!haveX()) GTEST_SKIP() << "needs Xvfb and xdotool";
  Installation inst;
  std::vector<TestSong> songs;
  for (int nr = 1; nr <= 300; ++nr) songs.push_back({nr, "Song " + std::to_string(nr), "song" + std::to_string(nr), 3, ""});
  inst.addSongs(songs);
  RunningProgram p(inst);
  ASSERT_TRUE(p.started);
  const bool mainShown = p.startMainWindow();
  const QByteArray errors = p.program.readAllStandardError();
  EXPECT_TRUE(mainShown) << errors.toStdString();
  EXPECT_EQ(p.program.state(), QProcess::Running);
  EXPECT_FALSE(errors.contains("NOTIFY: File #")) << errors.toStdString();
}

// Seconds of sound (not silence) in a capture of SDL's disk driver: 32-bit
// float stereo frames at 44100 Hz.
double soundingSeconds(const QString& raw) {
  QFile f(raw);
  if (!f.open(QIODevice::ReadOnly)) return 0;
  const QByteArray bytes = f.readAll();
  const auto* samples = reinterpret_cast<const float*>(bytes.constData());
  const qsizetype frames = bytes.size() / 8;
  qsizetype loud = 0;
  for (qsizetype i = 0; i < frames; ++i)
    if (std::fabs(samples[2 * i]) > 1e-3f || std::fabs(samples[2 * i + 1]) > 1e-3f) ++loud;
  return double(loud) / 44100.0;
}

TEST(StartToMain, ACallerFindsASongPlaysItFasterAndStopsIt) {
  if (!haveX() || QStandardPaths::findExecutable("lame").isEmpty() || QStandardPaths::findExecutable("sox").isEmpty())
    GTEST_SKIP() << "needs Xvfb, xdotool, lame and sox";
  Installation inst;
  inst.addSongs({{1, "Lighthouse", "lighthouse", 30, ""}, {2, "Hoedown", "Hoedown Tone", 30, ""}}, false);
  inst.writeMp3("lighthouse", 30);
  // A real tone for the song that is played, so that the capture shows it.
  const QString wav = inst.folder() + "/tone.wav";
  QProcess::execute("sox", {"-n", "-r", "44100", "-c", "2", "-b", "16", wav, "synth", "30", "sine", "440"});
  QProcess::execute("lame", {"--quiet", "-b", "128", wav, inst.musicFolder() + "/Hoedown Tone.mp3"});
  const QString capture = inst.folder() + "/capture.raw";
  RunningProgram p(inst, {"SDL_AUDIODRIVER=disk", "SDL_DISKAUDIOFILE=" + capture});
  ASSERT_TRUE(p.started);
  ASSERT_TRUE(p.startMainWindow()) << p.program.readAllStandardError().toStdString();

  // The title search box lies at a fixed place below the menu bar.
  const QString geometry = run(p.display, {"getwindowgeometry", p.mainWindow});
  const QString position = geometry.section("Position: ", 1).section(' ', 0, 0);
  const int x = position.section(',', 0, 0).toInt(), y = position.section(',', 1, 1).toInt();
  p.xdotool({"mousemove", QString::number(x + 768), QString::number(y + 196), "click", "1"});
  p.xdotool({"type", "--delay", "40", "hoe"});
  p.xdotool({"key", "Tab", "Tab"});  // on to the song list: the window's keys work again
  p.xdotool({"key", "Return"});
  QThread::msleep(1000);
  p.xdotool({"key", "plus"});
  QThread::msleep(2000);
  p.xdotool({"key", "Escape"});
  QThread::msleep(500);
  p.program.kill();
  p.program.waitForFinished(5000);

  auto log = dbase::Table::open(inst.dataFolder().toStdString(), "records5.dbf", true, false);
  ASSERT_EQ(log->rowCount(), 1u) << p.program.readAllStandardError().toStdString();
  log->first();
  EXPECT_EQ(log->text("RECORDNAME"), "Hoedown Tone");
  // About three seconds between Enter and Esc; a loaded machine may stretch the keys' timing.
  const QString dauer = QString::fromStdString(log->text("DAUER"));
  EXPECT_TRUE(QRegularExpression("^00:00:0[2-6]$").match(dauer).hasMatch()) << dauer.toStdString();
  // The disk driver does not keep real time exactly; the song sounded for
  // seconds, not for its whole length, and stopped.
  const double sounded = soundingSeconds(capture);
  EXPECT_GT(sounded, 1.0);
  EXPECT_LT(sounded, 12.0);
}
