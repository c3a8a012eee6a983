// Starts the real program binary on a generated installation under a
// virtual X server, presses Enter on the start window as a caller would,
// and checks that the main window replaces it.
#include <QCoreApplication>
#include <QProcess>
#include <QStandardPaths>
#include <QThread>
#include <gtest/gtest.h>

#include <chrono>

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

// Polls `found` for up to 20 s.
template <class F>
bool waitFor(F found) {
  for (auto end = std::chrono::steady_clock::now() + std::chrono::seconds(20); std::chrono::steady_clock::now() < end;) {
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

}  // namespace

TEST(StartToMain, EnterOnTheStartWindowOpensTheMainWindow) {
  if (QStandardPaths::findExecutable("Xvfb").isEmpty() || QStandardPaths::findExecutable("xdotool").isEmpty())
    GTEST_SKIP() << "needs Xvfb and xdotool";
  Installation inst;
  std::vector<TestSong> songs;
  for (int nr = 1; nr <= 300; ++nr) songs.push_back({nr, "Song " + std::to_string(nr), "song" + std::to_string(nr), 3, ""});
  inst.addSongs(songs);

  // A display number of our own.
  int number = 80 + int(QCoreApplication::applicationPid() % 100);
  while (QFile::exists(QString("/tmp/.X11-unix/X%1").arg(number))) ++number;
  const QString display = QString(":%1").arg(number);
  QProcess xvfb;
  xvfb.start("Xvfb", {display, "-screen", "0", "1920x1080x24", "-nolisten", "tcp"});
  ASSERT_TRUE(xvfb.waitForStarted(10000));
  ASSERT_TRUE(waitFor([&] { return QFile::exists(QString("/tmp/.X11-unix/X%1").arg(number)); }));

  QProcess promenix;
  QProcessEnvironment env = QProcessEnvironment::systemEnvironment();
  env.insert("DISPLAY", display);
  env.insert("QT_QPA_PLATFORM", "xcb");
  env.insert("PROMENIX_NOTIFY_STDERR", "1");
  env.insert("SDL_AUDIODRIVER", "dummy");
  promenix.setProcessEnvironment(env);
  promenix.setWorkingDirectory(inst.folder());
  promenix.start(PROMENIX_BINARY, {});
  ASSERT_TRUE(promenix.waitForStarted(10000));

  QString start;
  ASSERT_TRUE(waitFor([&] {
    for (const auto& [id, size] : visibleWindows(display))
      if (size == "800x445") start = id;
    return !start.isEmpty();
  })) << promenix.readAllStandardError().toStdString();
  run(display, {"windowfocus", "--sync", start});
  run(display, {"key", "Return"});

  const bool mainShown = waitFor([&] {
    const auto windows = visibleWindows(display);
    return hasSize(windows, "1152x837") && !hasSize(windows, "800x445");
  });
  const QByteArray errors = promenix.readAllStandardError();
  EXPECT_TRUE(mainShown) << errors.toStdString();
  EXPECT_EQ(promenix.state(), QProcess::Running);
  EXPECT_FALSE(errors.contains("NOTIFY: File #")) << errors.toStdString();

  promenix.kill();
  promenix.waitForFinished(5000);
  xvfb.terminate();
  xvfb.waitForFinished(5000);
}
