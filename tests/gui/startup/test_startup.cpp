// Starts the real program binary headless in a copy of the default
// configuration and checks what it does to promenix.ini.
#include <QDir>
#include <QFile>
#include <QProcess>
#include <QTemporaryDir>
#include <QThread>
#include <gtest/gtest.h>

#include "ini_file.h"

namespace {

// A temporary root holding a Promenix folder with a copy of the shipped promenix.ini. The whole
// tree goes when the object is destroyed.
struct Installation {
  QTemporaryDir root;
  QString folder() const { return root.filePath("Promenix"); }
  QString ini() const { return folder() + "/promenix.ini"; }
  Installation() {
    QDir(root.path()).mkdir("Promenix");
    QFile::copy(PROMENIX_SOURCE_DIR "/data/promenix.ini", ini());
  }
  QByteArray bytes() const {
    QFile f(ini());
    f.open(QIODevice::ReadOnly);
    return f.readAll();
  }
};

void startProgram(QProcess& p, const Installation& inst, const char* screenConfig) {
  QProcessEnvironment env = QProcessEnvironment::systemEnvironment();
  // The offscreen platform's configfile sets the screen the program sees, so each test picks a
  // large or a small screen.
  env.insert("QT_QPA_PLATFORM", QString("offscreen:configfile=") + screenConfig);
  env.insert("PROMENIX_NOTIFY_STDERR", "1");  // messages to stderr instead of modal boxes
  p.setProcessEnvironment(env);
  // The program is started in the install folder, where the copied promenix.ini lies.
  p.setWorkingDirectory(inst.folder());
  p.start(PROMENIX_BINARY, {});
  ASSERT_TRUE(p.waitForStarted(10000));
}

}  // namespace

TEST(Startup, LargeScreenWritesBackScreenFrameAndVersion) {
  Installation inst;
  const QByteArray before = inst.bytes();
  QProcess p;
  startProgram(p, inst, LARGE_SCREEN_CONFIG);
  // The program keeps running (event loop); wait for its write-back.
  for (int i = 0; i < 200 && !inst.bytes().contains("Version=3.2.0 Build 30/32-Bit"); ++i) QThread::msleep(50);
  // The program keeps running, so it has to be killed before the file is read.
  p.kill();
  p.waitForFinished(5000);
  IniFile ini(inst.ini().toStdString());
  const std::pair<const char*, const char*> want[] = {
      {"ScreenHeight", "1080"}, {"ScreenWidth", "1920"}, {"MenuHoehe", "837"}, {"MenuBreit", "1152"},
      {"MenuOben", "122"},      {"MenuLinks", "384"},    {"Zoom_X", "100"},    {"Zoom_Y", "100"},
      {"Version", "3.2.0 Build 30/32-Bit"}};
  for (auto [key, value] : want) EXPECT_EQ(ini.readString("Init", key), value) << key;
  // Nothing but the Version line differs from the shipped file.
  QByteArray expected = before;
  // All other bytes must match the shipped file. Together with the reads above, this means the
  // shipped file already holds those screen and menu values.
  expected.replace("Version=\n", "Version=3.2.0 Build 30/32-Bit\n");
  EXPECT_EQ(inst.bytes(), expected);
}

TEST(Startup, SmallScreenSoundsToneShowsMessageAndEndsWithFileUnchanged) {
  Installation inst;
  const QByteArray before = inst.bytes();
  QProcess p;
  startProgram(p, inst, SMALL_SCREEN_CONFIG);
  ASSERT_TRUE(p.waitForFinished(20000));
  const QString err = QString::fromUtf8(p.readAllStandardError());
  EXPECT_EQ(p.exitCode(), 1);
  EXPECT_TRUE(err.contains("TONE: 880 Hz 250 ms")) << err.toStdString();
  EXPECT_TRUE(err.contains("NOTIFY: Die Bildschirmauflösung muss mindestens betragen:  | "
                           "The screen resolution must be greater or equal: 1152 x 864 | "
                           "Click to terminate the program.")) << err.toStdString();
  // The tone must come before the message on stderr.
  EXPECT_LT(err.indexOf("TONE"), err.indexOf("NOTIFY"));
  EXPECT_EQ(inst.bytes(), before);
}

TEST(Startup, MissingConfigurationEndsTheProgram) {
  Installation inst;
  QFile::remove(inst.ini());
  QProcess p;
  startProgram(p, inst, LARGE_SCREEN_CONFIG);
  ASSERT_TRUE(p.waitForFinished(20000));
  EXPECT_EQ(p.exitCode(), 1);
  // Only the tail of the absolute path is matched, since the temporary root differs on each run.
  EXPECT_TRUE(p.readAllStandardError().contains("The file: /Promenix/promenix.ini is missing!"));
  EXPECT_FALSE(QFile::exists(inst.ini()));
}
