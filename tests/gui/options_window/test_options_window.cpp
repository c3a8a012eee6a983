// The options window as the caller uses it: a port chosen from the ports
// present (fake serial lines) and tested with the push-button, the polling
// interval, the language and the volume tried and saved. Each save must
// change only its own keys of promenix.ini, byte for byte.
#include <QApplication>
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QLabel>
#include <QLineEdit>
#include <QListWidget>
#include <QPushButton>
#include <QSlider>
#include <QTest>
#include <QTimer>
#include <gtest/gtest.h>

#include "button_test.h"
#include "fake_com_line.h"
#include "installation.h"
#include "options_file.h"
#include "player_fakes.h"
#include "u_global.h"
#include "group_frame.h"
#include "u_options.h"

using namespace u_global;

namespace {

// The fixture fakes the serial lines and records notifications and tones. Tones are stored as
// "hz/ms". TearDown destroys the window before it removes the sinks and fake lines.
class OptionsWindowTest : public ::testing::Test {
 protected:
  void SetUp() override {
    FakeComLine::Install();
    inst.configure();
    SetNotifyBox([this](const QString& text) { messages << text; });
    SetToneSink([this](int hz, int ms) { tones << QStringLiteral("%1/%2").arg(hz).arg(ms); });
  }
  void TearDown() override {
    window.reset();
    SetNotifyBox({});
    SetToneSink({});
    FakeComLine::Uninstall();
    ResetSettings();
  }
  // Sets the configuration's [Init] ComPortNr before the window reads it.
  void configurePort(const QString& port) {
    // Only the text "ComPortNr=0" is replaced, so the file must still hold that default.
    QByteArray ini = iniBytes();
    ini.replace("ComPortNr=0", "ComPortNr=" + port.toLatin1());
    writeIni(ini);
  }
  void open() {
    // The window owns the FakeAudio. `audio` stays valid only until `window` is reset.
    auto fake = std::make_unique<FakeAudio>();
    audio = fake.get();
    window = std::make_unique<TF_Options>(nullptr, std::move(fake));
    window->show();
    QApplication::processEvents();
    // FormActivate is called explicitly after show. The port scan and the window's setup depend on
    // it.
    window->FormActivate();
  }
  QStringList listed() const {
    QStringList entries;
    for (int i = 0; i < window->TLB_ComPort->count(); ++i) entries << window->TLB_ComPort->item(i)->text();
    return entries;
  }
  void choose(const QString& port, const QString& interval) {
    // A port that is not listed gives indexOf -1, so no row is selected before Select is clicked.
    window->TLB_ComPort->setCurrentRow(int(listed().indexOf(port)));
    window->Edt_SteuerTimer->setText(interval);
    window->Btn_Select->click();
  }
  QByteArray iniBytes() const {
    QFile f(inst.folder() + QStringLiteral("/promenix.ini"));
    f.open(QIODevice::ReadOnly);
    return f.readAll();
  }
  void writeIni(const QByteArray& bytes) const {
    QFile f(inst.folder() + QStringLiteral("/promenix.ini"));
    f.open(QIODevice::WriteOnly | QIODevice::Truncate);
    f.write(bytes);
  }
  // The indicator counts as lit when its stylesheet holds "#00ff00".
  bool lit() const { return window->Lbl_ComText->styleSheet().contains(QStringLiteral("#00ff00")); }

  Installation inst;
  QStringList messages, tones;
  FakeAudio* audio = nullptr;
  std::unique_ptr<TF_Options> window;
};

TEST_F(OptionsWindowTest, TheListOffersTheFreePortsWithTheConfiguredOneSelected) {
  struct Case {
    const char* configured;
    std::vector<std::string> present;  // the last one is held by another program when `held`
    bool held;
    QStringList listed;
    int selected;
    QString comPortNr;
  };
  // The list is "0" followed by the free ports, in numeric order: ttyS10 comes after ttyS2. COM1
  // selects /dev/ttyS0 and COM3 selects /dev/ttyS2. A held configured port is not listed: row 0 is
  // selected and ComPortNr stays. With no ports at all, ComPortNr becomes "0".
  const Case cases[] = {
      {"COM3", {"/dev/ttyS0", "/dev/ttyS2"}, false, {"0", "/dev/ttyS0", "/dev/ttyS2"}, 2, "COM3"},
      {"COM1", {"/dev/ttyS10", "/dev/ttyS2", "/dev/ttyS0"}, false,
       {"0", "/dev/ttyS0", "/dev/ttyS2", "/dev/ttyS10"}, 1, "COM1"},
      {"COM3", {"/dev/ttyS0", "/dev/ttyS2"}, true, {"0", "/dev/ttyS0"}, 0, "COM3"},
      {"COM3", {}, false, {"0"}, 0, "0"},
      {"0", {"/dev/ttyUSB0"}, false, {"0", "/dev/ttyUSB0"}, 0, "0"},
  };
  const QByteArray original = iniBytes();
  for (const Case& c : cases) {
    SCOPED_TRACE(c.configured);
    // Install runs again for each case. The third case expects /dev/ttyS10 from the second case to
    // be gone.
    FakeComLine::Install();
    for (const std::string& device : c.present) FakeComLine::Port(device);
    if (c.held) FakeComLine::Port(c.present.back()).held = true;
    // The file is restored before each case, because configurePort only replaces the default line.
    writeIni(original);
    configurePort(QString::fromLatin1(c.configured));
    open();
    EXPECT_EQ(listed(), c.listed);
    EXPECT_EQ(window->TLB_ComPort->currentRow(), c.selected);
    EXPECT_EQ(ComPortNr, c.comPortNr);
    // The scan leaves every port as it found it.
    for (const std::string& device : c.present)
      EXPECT_EQ(FakeComLine::Port(device).held, c.held && device == c.present.back()) << device;
    window.reset();
  }
}

TEST_F(OptionsWindowTest, TheChosenPortIsTestedWithTheButtonAndReleasedOnLeaving) {
  FakeComLine::Port("/dev/ttyS0");
  open();
  choose(QStringLiteral("/dev/ttyS0"), QStringLiteral("120"));
  EXPECT_EQ(ComPortNr, "/dev/ttyS0");
  EXPECT_EQ(ComTimer, 120);
  EXPECT_EQ(window->Lbl_ComPort->text(), "/dev/ttyS0");
  EXPECT_TRUE(window->Btn_SaveCom->isVisible());
  EXPECT_TRUE(messages.isEmpty());
  FakeSerialPort& line = FakeComLine::Port("/dev/ttyS0");
  // Selecting a port holds it, raises RTS, opens it at 9600 baud and starts both timers.
  EXPECT_TRUE(line.held);
  EXPECT_TRUE(line.rts);
  EXPECT_EQ(line.settings.BaudRate, 9600u);
  EXPECT_TRUE(window->Test->Tim_Serial->isActive());
  EXPECT_EQ(window->Test->Steuerleitungstimer->interval(), 120);

  // A press lights the indicator while CTS is on; the polling tick sounds once.
  window->Test->SteuerleitungstimerTimer();
  // The first polling tick sounds nothing. The next two ticks give exactly one 1000 Hz, 25 ms
  // tone.
  EXPECT_TRUE(tones.isEmpty());
  line.cts = true;
  window->Test->Tim_SerialTimer();
  EXPECT_TRUE(lit());
  line.cts = false;
  window->Test->Tim_SerialTimer();
  EXPECT_FALSE(lit());
  window->Test->SteuerleitungstimerTimer();
  window->Test->SteuerleitungstimerTimer();
  EXPECT_EQ(tones, QStringList{"1000/25"});

  // "0" stops the test and frees the port.
  choose(QStringLiteral("0"), QStringLiteral("120"));
  EXPECT_EQ(ComPortNr, "0");
  EXPECT_FALSE(line.held);
  EXPECT_FALSE(window->Test->Tim_Serial->isActive());

  choose(QStringLiteral("/dev/ttyS0"), QStringLiteral("120"));
  // Leaving releases the port, drops RTS and sets the baud rate to 150.
  window->Btn_Exit->click();
  EXPECT_FALSE(line.held);
  EXPECT_FALSE(line.rts);
  EXPECT_EQ(line.settings.BaudRate, 150u);
}

TEST_F(OptionsWindowTest, TheIntervalIsAtLeast50AndAMissingOneChangesNothing) {
  FakeComLine::Port("/dev/ttyS0");
  open();
  // Thirty is raised to 50, written back into the box, and reported with ID(100).
  choose(QStringLiteral("/dev/ttyS0"), QStringLiteral("30"));
  EXPECT_EQ(ComTimer, 50);
  EXPECT_EQ(window->Edt_SteuerTimer->text(), "50");
  EXPECT_EQ(messages, QStringList{ID(100)});
  EXPECT_EQ(window->Test->Steuerleitungstimer->interval(), 50);

  window.reset();
  // Empty, blank, non-numeric and negative texts are all refused with ID(63). "-5" is not clamped
  // to 50. Nothing changes, the port stays free and Save stays hidden.
  for (const char* text : {"", " ", "1a", "-5"}) {
    SCOPED_TRACE(text);
    messages.clear();
    open();
    const QString portBefore = ComPortNr;
    const int timerBefore = ComTimer;
    choose(QStringLiteral("/dev/ttyS0"), QString::fromLatin1(text));
    EXPECT_EQ(messages, QStringList{ID(63)});
    EXPECT_FALSE(ID(63).isEmpty());
    EXPECT_EQ(ComPortNr, portBefore);
    EXPECT_EQ(ComTimer, timerBefore);
    EXPECT_FALSE(FakeComLine::Port("/dev/ttyS0").held);
    EXPECT_FALSE(window->Btn_SaveCom->isVisible());
    window.reset();
  }
}

TEST_F(OptionsWindowTest, EachSaveChangesOnlyItsOwnKeysAndShowsTheRestartNote) {
  FakeComLine::Port("/dev/ttyS2");
  open();
  const QByteArray original = iniBytes();
  // The expected bytes are built by replacing these four lines, so without them the comparison
  // would check nothing.
  ASSERT_TRUE(original.contains("\nComPortNr=0\n") && original.contains("\nComTimer=100\n") &&
              original.contains("\nVolume=80\n") && original.contains("\nLanguage=DEU\n"));
  struct Case {
    const char* name;
    std::function<void()> act;
    std::vector<std::pair<QByteArray, QByteArray>> changed;  // lines before and after
  };
  const Case cases[] = {
      {"port", [&] { choose("/dev/ttyS2", "250"); window->Btn_SaveCom->click(); },
       {{"\nComPortNr=0\n", "\nComPortNr=/dev/ttyS2\n"}, {"\nComTimer=100\n", "\nComTimer=250\n"}}},
      {"language", [&] { window->LiB_Sprache->setCurrentRow(1); window->Btn_Language->click(); },
       {{"\nLanguage=DEU\n", "\nLanguage=ENG\n"}}},
      {"volume", [&] { window->LS_Regler->setValue(65); window->Btn_SaveVol->click(); },
       {{"\nVolume=80\n", "\nVolume=65\n"}}},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    writeIni(original);
    // The note is hidden before each save, so its showing afterwards comes from that save.
    window->Lbl_Hinweis1->hide();
    c.act();
    QByteArray expected = original;
    for (const auto& [before, after] : c.changed) expected.replace(before, after);
    EXPECT_EQ(iniBytes(), expected);
    EXPECT_TRUE(window->Lbl_Hinweis1->isVisible());
  }
  EXPECT_EQ(Language, "ENG");
  EXPECT_EQ(window->Lbl_Sprache->text(), "English");
  // Language is ENG and the label shows English, but the button texts keep the German loaded at
  // start.
  EXPECT_EQ(window->Btn_Exit->text(), "Zurück");  // the texts change at the next start
  EXPECT_TRUE(messages.isEmpty());
}

TEST_F(OptionsWindowTest, ASaveThatCannotWriteTheFileSaysSoAndChangesNothing) {
  open();
  // A folder where the file was: the file can be neither read nor replaced.
  const QString path = inst.folder() + QStringLiteral("/promenix.ini");
  QFile::remove(path);
  // A folder now stands where the file was. The save must report the file once, keep the note
  // hidden and leave the folder untouched.
  QDir().mkdir(path);
  window->LS_Regler->setValue(65);
  window->Btn_SaveVol->click();
  ASSERT_EQ(messages.size(), 1);
  EXPECT_TRUE(messages[0].contains(QStringLiteral("promenix.ini"))) << messages[0].toStdString();
  EXPECT_FALSE(window->Lbl_Hinweis1->isVisible());
  EXPECT_TRUE(QFileInfo(path).isDir());
}

TEST_F(OptionsWindowTest, TheVolumeIsTriedWithTheCurrentSongAndLeavingStopsTheTrial) {
  SongFile = QStringLiteral("/music/alpha.mp3");
  // Each way of leaving must end the trial with "stop" and then "free".
  for (const char* leave : {"exit button", "title bar", "escape"}) {
    SCOPED_TRACE(leave);
    open();
    EXPECT_EQ(window->LS_Regler->value(), 80);  // from the file
    EXPECT_EQ(window->Lbl_Lautstaerke->text(), "80");
    window->LS_Regler->setValue(40);
    window->Btn_StartTest->click();
    EXPECT_TRUE(window->volumeTestPlaying());
    EXPECT_TRUE(window->Btn_StopTest->isVisible());
    // The trial plays the current SongFile. A slider value of 40 becomes volume 0.4, and later
    // changes apply while it plays.
    EXPECT_EQ(audio->calls, (std::vector<std::string>{"create /music/alpha.mp3", "play"}));
    EXPECT_FLOAT_EQ(audio->volumes.back(), 0.4f);
    window->LS_Regler->setValue(60);
    EXPECT_FLOAT_EQ(audio->volumes.back(), 0.6f);  // live, while the trial plays
    if (leave == std::string("exit button")) window->Btn_Exit->click();
    if (leave == std::string("title bar")) window->close();
    if (leave == std::string("escape")) QTest::keyClick(window.get(), Qt::Key_Escape);
    EXPECT_FALSE(window->isVisible());
    EXPECT_FALSE(window->volumeTestPlaying());
    EXPECT_EQ(audio->calls, (std::vector<std::string>{"create /music/alpha.mp3", "play", "stop", "free"}));
    window.reset();
  }
}

TEST_F(OptionsWindowTest, EveryControlHasAnAccessibleNameAndTheWindowItsHelpPages) {
  open();
  for (QWidget* w : window->findChildren<QWidget*>()) {
    if (w->objectName().isEmpty() || w->objectName() == "client" || w->objectName().startsWith("qt_")) continue;
    EXPECT_FALSE(w->accessibleName().isEmpty()) << w->objectName().toStdString();
  }
  EXPECT_EQ(window->windowTitle(), Titel + " - " + ID(97));
  EXPECT_EQ(window->size(), QSize(550, 400));
  // The help page starts at 20. Clicking the language group switches it to 22.
  EXPECT_TRUE(window->property("helpKeyword").toString().endsWith("#page=20"));
  QTest::mouseClick(static_cast<QWidget*>(window->GrB_Language), Qt::LeftButton, {}, QPoint(5, 5));
  EXPECT_TRUE(window->property("helpKeyword").toString().endsWith("#page=22"));
}

}  // namespace
