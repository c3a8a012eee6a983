/*
 * Tests the global helpers and configuration loading: half-even rounding, screen frame arithmetic,
 * notification text with its tone and box sinks, version text, file listing and
 * ReadConfigurationFor. The Configuration fixture runs each test in a fresh temporary working
 * directory, clears global settings and redirects notification boxes and tones into members. It
 * also installs a fake serial line. TearDown undoes these in reverse order, so later tests see the
 * original sinks and directory. Many cases check that a failed load leaves promenix.ini
 * byte-identical.
 */
#include "u_global.h"

#include <QDir>
#include <QFile>
#include <QTemporaryDir>
#include <gtest/gtest.h>

#include "fake_com_line.h"
#include "ini_file.h"

using namespace u_global;

// Exact halves go to the even neighbour, negative ones too (-0.5 gives 0, -1.5 gives -2); other
// values round to the nearest integer, so 66.67 gives 67.
TEST(Rounding, HalvesGoToTheEvenNeighbour) {
  const std::pair<double, int> cases[] = {{121.5, 122}, {120.5, 120}, {0.5, 0},   {1.5, 2},
                                          {2.5, 2},     {-0.5, 0},    {-1.5, -2}, {-2.5, -2},
                                          {66.67, 67},  {2.4999, 2},  {64.0, 64}};
  for (auto [v, want] : cases) EXPECT_EQ(RoundHalfEven(v), want) << v;
}

TEST(Frames, ZoomAndFrameArithmetic) {
  struct Case { int sw, sh, mb, mh; Frames want; };
  // The expected numbers fit a 1920x1080 reference. Zoom_X 67 at width 1280 is 1280/1920 = 66.67
  // percent rounded. At 1920x1080, MenuLinks 384 is (1920-1152)/2 and MenuOben 122 is (1080-837)/2
  // = 121.5 rounded half-even.
  const Case cases[] = {
      {1280, 1024, 1152, 837, {67, 95, 64, 0, {270, 147, 740, 730}}},
      {1920, 1080, 1152, 837, {100, 100, 384, 122, {590, 175, 740, 730}}},
      {1152, 864, 1152, 837, {60, 80, 0, 0, {206, 67, 740, 730}}},
      {2560, 1440, 1152, 837, {133, 133, 704, 302, {910, 355, 740, 730}}},
  };
  for (const Case& c : cases) {
    Frames f = ComputeFrames(c.sw, c.sh, c.mb, c.mh);
    EXPECT_EQ(f.Zoom_X, c.want.Zoom_X) << c.sw;
    EXPECT_EQ(f.Zoom_Y, c.want.Zoom_Y) << c.sw;
    EXPECT_EQ(f.MenuLinks, c.want.MenuLinks) << c.sw;
    EXPECT_EQ(f.MenuOben, c.want.MenuOben) << c.sw;
    EXPECT_EQ(f.PlaylistFrame, c.want.PlaylistFrame) << c.sw;
  }
}

// Messages are joined with one CR each. An empty one in the middle still yields an empty line,
// while empty ones at the end add nothing, so a, "", c gives a CR CR c.
TEST(Notify, LinesUpToTheLastNonEmptyMessage) {
  const QString cr(QChar(13));
  struct Case { QString m1, m2, m3, want; };
  const Case cases[] = {
      {"a", "", "c", "a" + cr + cr + "c"},
      {"", "b", "", cr + "b"},
      {"a", "", "", "a"},
      {"a", "b", "", "a" + cr + "b"},
      {"", "", "", ""},
  };
  for (const Case& c : cases) EXPECT_EQ(NotifyText(c.m1, c.m2, c.m3), c.want) << c.want.toStdString();
}

TEST(Notify, ToneFirstThenBoxAndNothingShownForEmptyMessages) {
  std::vector<QString> events;
  // The sinks are swapped for recorders, and the previous ones are restored before the assertion
  // runs.
  auto oldBox = SetNotifyBox([&](const QString& t) { events.push_back("box:" + t); });
  auto oldTone = SetToneSink([&](int hz, int ms) { events.push_back(QString("tone:%1/%2").arg(hz).arg(ms)); });
  // The first call asks only for the tone, recorded as 880 Hz for 250 ms. The second shows only
  // the box, so all-empty messages open no box.
  Notify(true, "", "", "");
  Notify(false, "x", "", "");
  SetNotifyBox(oldBox);
  SetToneSink(oldTone);
  EXPECT_EQ(events, (std::vector<QString>{"tone:880/250", "box:x"}));
}

TEST(Helpers, VersionTextAndListFiles) {
  EXPECT_EQ(VersionText(), "3.2.0 Build 30");
  QTemporaryDir dir;
  for (const char* name : {"a.mp3", "B.MP3", "c.Mp3", "d.mp3.txt", "e.wav"})
    QFile(dir.filePath(name)).open(QIODevice::WriteOnly);
  QDir(dir.path()).mkdir("folder.mp3");
  // Matching ignores the extension's case but needs the whole name to fit, so d.mp3.txt and the
  // folder folder.mp3 are left out. B.MP3 sorts before a.mp3 because uppercase comes first in byte
  // order. A missing folder gives an empty list.
  EXPECT_EQ(ListFiles(dir.path() + "/", "*.mp3"), (QStringList{"B.MP3", "a.mp3", "c.Mp3"}));
  EXPECT_TRUE(ListFiles(dir.path() + "/nothing/", "*.mp3").isEmpty());
}

// ReadConfiguration on a temporary working directory holding promenix.ini.
class Configuration : public ::testing::Test {
 protected:
  // The working directory changes before ResetSettings, so every later relative path, including
  // promenix.ini, resolves inside the temporary folder.
  void SetUp() override {
    ASSERT_TRUE(dir_.isValid());
    oldCwd_ = QDir::currentPath();
    QDir::setCurrent(dir_.path());
    ResetSettings();
    oldBox_ = SetNotifyBox([this](const QString& t) { messages_.push_back(t); });
    oldTone_ = SetToneSink([this](int, int) { ++tones_; });
    FakeComLine::Install();
  }
  // Restores in reverse order of SetUp and clears settings again, so values loaded here do not
  // leak into the next test.
  void TearDown() override {
    FakeComLine::Uninstall();
    SetNotifyBox(oldBox_);
    SetToneSink(oldTone_);
    QDir::setCurrent(oldCwd_);
    ResetSettings();
  }
  void writeIni(const QByteArray& text) {
    QFile f(dir_.filePath("promenix.ini"));
    ASSERT_TRUE(f.open(QIODevice::WriteOnly));
    f.write(text);
  }
  QByteArray iniBytes() {
    QFile f(dir_.filePath("promenix.ini"));
    f.open(QIODevice::ReadOnly);
    return f.readAll();
  }
  // Builds a valid file; init replaces the MTIni line and lang the language code, so each test
  // varies one thing. Lines in init come before the default keys, which the first-key-wins cases
  // rely on.
  static QByteArray goodIni(const QByteArray& init = "MTIni=3.2\r\n", const QByteArray& lang = "DEU") {
    return "; test\r\n[Init]\r\nTitel=Promenix\r\n" + init +
           "MenuBreit=1152\r\nMenuHoehe=837\r\nMDBF_Lw=data\r\nMusic_Lw=music\r\nComPortNr=0\r\n"
           "ComTimer=120\r\nVolume=75\r\n\r\n[Language]\r\nLanguage=" + lang +
           "\r\nHelp_DE=C:/Hilfe\r\nHelp_DE_Prefix=de_\r\nHelp_EN=C:/Help\r\nHelp_EN_Prefix=en_\r\n"
           "[DEU]\r\nID1=Module\r\nID109=Nr.-Suche\r\n[ENG]\r\nID1=Modules\r\n";
  }
  QTemporaryDir dir_;
  QString oldCwd_;
  NotifyBox oldBox_;
  ToneSink oldTone_;
  std::vector<QString> messages_;
  int tones_ = 0;
};

// The minimum is 1152x864; one pixel less in either direction aborts with one bilingual message
// and no write-back. The file is rewritten and settings reset on each pass because a successful
// pass changes the file.
TEST_F(Configuration, ScreenLimits) {
  const QString cr(QChar(13));
  struct Case { int w, h; bool abort; };
  for (Case c : {Case{1152, 864, false}, Case{1151, 864, true}, Case{1152, 863, true}}) {
    writeIni(goodIni());
    ResetSettings();
    messages_.clear();
    ReadConfigurationFor(QSize(c.w, c.h));
    EXPECT_EQ(StartAbort, c.abort) << c.w << "x" << c.h;
    if (c.abort) {
      ASSERT_EQ(messages_.size(), 1u);
      EXPECT_EQ(messages_[0], "Die Bildschirmauflösung muss mindestens betragen: " + cr +
                                  "The screen resolution must be greater or equal: 1152 x 864" + cr +
                                  "Click to terminate the program.");
      EXPECT_EQ(iniBytes(), goodIni());
    }
  }
}

// No promenix.ini exists in the new folder, so loading aborts with one tone and one message. The
// message names a fixed path, not the temporary one.
TEST_F(Configuration, MissingFile) {
  ReadConfigurationFor(QSize(1920, 1080));
  EXPECT_TRUE(StartAbort);
  EXPECT_EQ(tones_, 1);
  ASSERT_EQ(messages_.size(), 1u);
  const QString cr(QChar(13));
  EXPECT_EQ(messages_[0], "The file: /Promenix/promenix.ini is missing!" + cr + cr + "Click to terminate the program.");
}

// Only the exact text 3.2 is accepted. A longer number, a comma, a missing key and an empty value
// all abort with the version message, and the file stays byte-identical.
TEST_F(Configuration, WrongVersionLeavesFileByteIdentical) {
  for (QByteArray mtini : {"MTIni=3.20\r\n", "MTIni=3,2\r\n", "", "MTIni=\r\n"}) {
    ResetSettings();
    messages_.clear();
    writeIni(goodIni(mtini));
    ReadConfigurationFor(QSize(1920, 1080));
    EXPECT_TRUE(StartAbort) << mtini.constData();
    ASSERT_EQ(messages_.size(), 1u);
    EXPECT_TRUE(messages_[0].startsWith("Falsche Version der promenix.ini!")) << mtini.constData();
    EXPECT_EQ(iniBytes(), goodIni(mtini)) << mtini.constData();
  }
}

// A successful load writes screen size, menu size, offsets, zoom and version into [Init] and
// leaves later sections untouched. Volume 75 becomes 0.75, the help folder gains a trailing slash
// and an unknown text ID gives "". LyricsFrame is MenuLinks 384, MenuOben 122, MenuBreit 1152,
// MenuHoehe 837.
TEST_F(Configuration, SuccessWritesBackAndDerivesSettings) {
  writeIni(goodIni());
  ReadConfigurationFor(QSize(1920, 1080));
  ASSERT_FALSE(StartAbort);
  EXPECT_TRUE(messages_.empty());
  IniFile ini("promenix.ini");
  const std::pair<const char*, const char*> want[] = {
      {"ScreenHeight", "1080"}, {"ScreenWidth", "1920"}, {"MenuHoehe", "837"}, {"MenuBreit", "1152"},
      {"MenuOben", "122"},      {"MenuLinks", "384"},    {"Zoom_X", "100"},    {"Zoom_Y", "100"},
      {"Version", "3.2.0 Build 30/32-Bit"}};
  for (auto [key, value] : want) EXPECT_EQ(ini.readString("Init", key), value) << key;
  // Only [Init] grew; everything else is as it was.
  EXPECT_TRUE(QString::fromUtf8(iniBytes()).endsWith(
      "[DEU]\r\nID1=Module\r\nID109=Nr.-Suche\r\n[ENG]\r\nID1=Modules\r\n"));
  EXPECT_EQ(MDBF_Lw, "data");
  EXPECT_EQ(ComTimer, 120);
  EXPECT_FLOAT_EQ(Volume, 0.75f);
  EXPECT_EQ(ID(1), "Module");
  EXPECT_EQ(ID(109), "Nr.-Suche");
  EXPECT_EQ(ID(2), "");
  EXPECT_EQ(Help_Path, "C:/Hilfe/");
  EXPECT_EQ(Help_Prefix, "de_");
  EXPECT_EQ(PlaylistFrame, (TFrame{590, 175, 740, 730}));
  EXPECT_EQ(LyricsFrame, (TFrame{384, 122, 1152, 837}));
  EXPECT_EQ(ProgVersion, "3.2.0 Build 30/32-Bit");
}

// Lowercase eng still finds the [ENG] texts because section names ignore case. The help path and
// prefix stay empty because the language code must match exactly. FRA has no section, so
// everything is empty.
TEST_F(Configuration, LanguageChoosesTextsAndHelp) {
  struct Case { QByteArray lang; QString id1, helpPath, prefix; };
  for (const Case& c : {Case{"ENG", "Modules", "C:/Help/", "en_"}, Case{"DEU", "Module", "C:/Hilfe/", "de_"},
                        Case{"eng", "Modules", "", ""}, Case{"FRA", "", "", ""}}) {
    ResetSettings();
    writeIni(goodIni("MTIni=3.2\r\n", c.lang));
    ReadConfigurationFor(QSize(1920, 1080));
    EXPECT_EQ(ID(1), c.id1) << c.lang.constData();  // section names ignore case
    EXPECT_EQ(Help_Path, c.helpPath) << c.lang.constData();  // the language code does not
    EXPECT_EQ(Help_Prefix, c.prefix) << c.lang.constData();
  }
}

// Each bad value names its key in the single message. Bad menu sizes abort and leave the file
// unchanged. A bad ComTimer or Volume only warns and keeps 100 or 1.0, not the file's later 120 or
// 75. Volume 62,5 reads the comma as a decimal point and gives 0.625 without a message.
TEST_F(Configuration, BadValuesGetClearMessages) {
  struct Case { QByteArray init; bool abort; const char* key; int comTimer; float volume; };
  const Case cases[] = {
      {"MTIni=3.2\r\nMenuBreit=abc\r\n", true, "MenuBreit", 100, 1.0f},  // first key wins over the later one
      {"MTIni=3.2\r\nMenuHoehe=\r\n", true, "MenuHoehe", 100, 1.0f},
      {"MTIni=3.2\r\nComTimer=fast\r\n", false, "ComTimer", 100, 0.75f},
      {"MTIni=3.2\r\nComTimer=20\r\n", false, "ComTimer", 100, 0.75f},
      {"MTIni=3.2\r\nVolume=loud\r\n", false, "Volume", 120, 1.0f},
      {"MTIni=3.2\r\nVolume=150\r\n", false, "Volume", 120, 1.0f},
      {"MTIni=3.2\r\nVolume=62,5\r\n", false, nullptr, 120, 0.625f},
  };
  for (const Case& c : cases) {
    ResetSettings();
    messages_.clear();
    writeIni(goodIni(c.init));
    ReadConfigurationFor(QSize(1920, 1080));
    EXPECT_EQ(StartAbort, c.abort) << c.init.constData();
    if (c.key) {
      ASSERT_EQ(messages_.size(), 1u) << c.init.constData();
      EXPECT_TRUE(messages_[0].contains(c.key)) << messages_[0].toStdString();
    } else {
      EXPECT_TRUE(messages_.empty());
    }
    if (c.abort) {
      EXPECT_EQ(iniBytes(), goodIni(c.init));
    } else {
      EXPECT_EQ(ComTimer, c.comTimer) << c.init.constData();
      EXPECT_FLOAT_EQ(Volume, c.volume) << c.init.constData();
    }
  }
}

// Invalid UTF-8 bytes and a file without an [Init] section both abort with one message naming
// promenix.ini, and the bytes on disk stay as written.
TEST_F(Configuration, BrokenFileGetsClearMessage) {
  for (QByteArray text : {QByteArray("[Init]\r\nTitel=\xff\xfe\r\nMTIni=3.2\r\n"), QByteArray("[Language]\r\nLanguage=DEU\r\n")}) {
    ResetSettings();
    messages_.clear();
    writeIni(text);
    ReadConfigurationFor(QSize(1920, 1080));
    EXPECT_TRUE(StartAbort);
    ASSERT_EQ(messages_.size(), 1u);
    EXPECT_TRUE(messages_[0].contains("promenix.ini"));
    EXPECT_EQ(iniBytes(), text);
  }
}

// COM3 is served by the fake device /dev/ttyS2: a free port passes, a held one fails, and COM4
// with no device fails. The port name is kept in every case. After a passing check the port is
// closed again and was set to 150 baud.
TEST_F(Configuration, SerialPortTest) {
  struct Case { const char* port; bool exists; bool held; bool ok; };
  for (const Case& c : {Case{"COM3", true, false, true}, Case{"COM3", true, true, false},
                        Case{"COM4", false, false, false}}) {
    ResetSettings();
    FakeComLine::Install();
    if (c.exists) FakeComLine::Port("/dev/ttyS2").held = c.held;
    writeIni(goodIni(QByteArray("MTIni=3.2\r\nComPortNr=") + c.port + "\r\n"));
    ReadConfigurationFor(QSize(1920, 1080));
    EXPECT_EQ(ComPortOK, c.ok) << c.port;
    EXPECT_EQ(ComPortNr, c.port);  // a port that merely fails to open keeps its name
    if (c.ok) {
      const FakeSerialPort& p = FakeComLine::Port("/dev/ttyS2");
      EXPECT_FALSE(p.held);  // closed again after the test
      EXPECT_EQ(p.settings.BaudRate, 150u);
    }
  }
}
