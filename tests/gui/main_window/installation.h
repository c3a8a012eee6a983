// A program folder in a temporary directory, as a caller's installation:
// promenix.ini from the source tree, the five tables, and one MP3 file per
// song. The configuration is read (as at start-up, for a 1920 x 1080
// screen) with the folder as working directory.
#pragma once

#include <QByteArray>
#include <QDir>
#include <QFile>
#include <QSize>
#include <QTemporaryDir>

#include <string>

#include "catalogue/data_folder.h"
#include "dbase/table.h"
#include "u_global.h"

struct TestSong {
  int nr;
  std::string title;
  std::string recordName;
  int seconds;          // length of its MP3 file (128 kbit/s CBR)
  std::string lyrics;   // memo text (RTF or plain)
};

class Installation {
 public:
  explicit Installation(const QString& language = QStringLiteral("DEU")) {
    QDir(root_.path()).mkpath(QStringLiteral("Promenix/data"));
    QDir(root_.path()).mkpath(QStringLiteral("Promenix/music"));
    QFile in(QStringLiteral(PROMENIX_SOURCE_DIR "/data/promenix.ini"));
    in.open(QIODevice::ReadOnly);
    QByteArray ini = in.readAll();
    ini.replace("Language=DEU", "Language=" + language.toLatin1());
    QFile out(folder() + QStringLiteral("/promenix.ini"));
    out.open(QIODevice::WriteOnly);
    out.write(ini);
    out.close();
    catalogue::createDataFolder(dataFolder().toStdString());
  }

  QString folder() const { return root_.filePath(QStringLiteral("Promenix")); }
  QString dataFolder() const { return folder() + QStringLiteral("/data"); }
  QString musicFolder() const { return folder() + QStringLiteral("/music"); }

  void addSongs(const std::vector<TestSong>& songs, bool withFiles = true) {
    auto t = dbase::Table::open(dataFolder().toStdString(), "records.dbf", false, false);
    for (const TestSong& s : songs) {
      t->append();
      t->setInteger("LFD_NR", s.nr);
      t->setText("TITEL", s.title);
      t->setText("RECORDNAME", s.recordName);
      t->setMemo("MODULE", s.lyrics);
      t->post();
      if (withFiles) writeMp3(QString::fromStdString(s.recordName), s.seconds);
    }
  }

  void addTexts(const char* file, const std::vector<std::pair<int, std::string>>& rows) {
    auto t = dbase::Table::open(dataFolder().toStdString(), file, false, false);
    for (const auto& [nr, name] : rows) {
      t->append();
      t->setInteger("NR", nr);
      t->setText("NAME", name);
      t->setMemo("MODULE", "{\\rtf1\\ansi " + name + " text\\par}");
      t->post();
    }
  }

  // An MP3 file of whole 128 kbit/s frames, about `seconds` long.
  void writeMp3(const QString& recordName, int seconds) const {
    const QByteArray header("\xFF\xFB\x90\x00", 4);
    QByteArray frame(417, '\0');
    frame.replace(0, 4, header);
    const int frames = seconds * 128000 / 8 / 417 + 1;
    QFile f(musicFolder() + QLatin1Char('/') + recordName + QStringLiteral(".mp3"));
    f.open(QIODevice::WriteOnly);
    for (int i = 0; i < frames; ++i) f.write(frame);
  }

  // Reads the configuration as start-up does, in this folder.
  void configure() {
    QDir::setCurrent(folder());
    u_global::ResetSettings();
    u_global::ReadConfigurationFor(QSize(1920, 1080));
  }

 private:
  QTemporaryDir root_;
};
