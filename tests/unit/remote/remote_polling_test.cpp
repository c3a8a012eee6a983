// The remote button as the caller uses it: presses of various lengths on a
// fake serial port, ticks driven by hand, the player seen through the
// window's callbacks.
#include "remote_polling.h"

#include <QTest>
#include <QTimer>
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "fake_com_line.h"
#include "u_COMPort.h"
#include "u_global.h"

using namespace u_global;

namespace {

const char* const kDevice = "/dev/ttyS2";  // COM3

class RemotePollingTest : public ::testing::Test {
 protected:
  void SetUp() override {
    FakeComLine::Install();
    ResetSettings();
    ComPortNr = QStringLiteral("COM3");
    ComTimer = 150;
    ComPortOK = true;
    FakeComLine::Port(kDevice);
    // The player's three states, as Play and Pause move between them.
    polling.isPlaying = [this] { return playing; };
    polling.onPlay = [this] {
      flagDuringPress = RemotePolling::RemoteFlag();
      playing = true;
      paused = false;
      calls.push_back("play");
    };
    polling.onPause = [this] {
      if (!playing) return;
      paused = !paused;
      calls.push_back(paused ? "pause" : "resume");
    };
  }
  void TearDown() override {
    polling.CloseCOMPort();
    FakeComLine::Uninstall();
    ResetSettings();
  }

  FakeSerialPort& line() { return FakeComLine::Port(kDevice); }
  // One tick per character: '_' CTS off, 'X' CTS on.
  void ticks(const std::string& samples) {
    for (char c : samples) {
      line().cts = c == 'X';
      polling.Tim_SteuerleitungstimerTimer();
    }
  }

  RemotePolling polling;
  bool playing = false, paused = false, flagDuringPress = false;
  std::vector<std::string> calls;
};

TEST_F(RemotePollingTest, APressCountsOnceAtItsBeginningHoweverLongItIsHeld) {
  struct Case {
    const char* samples;
    std::vector<std::string> calls;
  };
  const Case cases[] = {
      {"__XXXXXXXX", {"play"}},                            // held for many intervals
      {"__X", {"play"}},                                   // a tap seen at one tick
      {"__XX__XX__XX", {"play", "pause", "resume"}},       // stopped, playing, paused
      {"__XX_XX", {"play"}},                               // one off tick while held: chatter
      {"XXXXXX", {}},                                      // on from the start: never a press
      {"XXX__X", {"play"}},                                // until it has been seen off
      {"_X", {}},                                          // off once is not yet off
      {"________", {}},
  };
  for (const Case& c : cases) {
    polling.CloseCOMPort();
    playing = paused = false;
    calls.clear();
    polling.ComStart();
    ticks(c.samples);
    EXPECT_EQ(calls, c.calls) << c.samples;
  }
}

TEST_F(RemotePollingTest, RemoteFlagIsSetOnlyWhileAPressIsHandled) {
  polling.ComStart();
  ticks("__X");
  EXPECT_TRUE(flagDuringPress);
  EXPECT_FALSE(RemotePolling::RemoteFlag());
  RemotePolling::SetRemoteFlag(true);  // the options window's button test
  EXPECT_TRUE(RemotePolling::RemoteFlag());
  RemotePolling::SetRemoteFlag(false);
}

TEST_F(RemotePollingTest, APressDuringTheHandlingOfAnotherIsNotHandledInsideIt) {
  polling.ComStart();
  // Play lets pending events run, so ticks can come while it works.
  polling.onPlay = [this] {
    playing = true;
    calls.push_back("play");
    ticks("__X");
  };
  ticks("__X");
  EXPECT_EQ(calls, (std::vector<std::string>{"play"}));
}

TEST_F(RemotePollingTest, WithoutComPortOKThePollingRunsButNeverActs) {
  ComPortOK = false;
  polling.ComStart();
  EXPECT_TRUE(polling.Tim_Steuerleitungstimer->isActive());
  EXPECT_TRUE(line().held);
  ticks("__XX__XX");
  EXPECT_TRUE(calls.empty());
}

TEST_F(RemotePollingTest, PortZeroMeansNoPortAndNoPolling) {
  ComPortNr = QStringLiteral("0");
  polling.ComStart();
  polling.ActivateComPort();
  EXPECT_EQ(polling.RemotePort(), nullptr);
  EXPECT_FALSE(polling.Tim_Steuerleitungstimer->isActive());
  ticks("__XX");
  EXPECT_TRUE(calls.empty());
  polling.CloseCOMPort();  // harmless
  EXPECT_EQ(line().opens, 0);
}

TEST_F(RemotePollingTest, ComStartKeepsTheOneOpenPortAndCloseReleasesIt) {
  polling.ComStart();
  ASSERT_NE(polling.RemotePort(), nullptr);
  EXPECT_TRUE(line().held);
  EXPECT_TRUE(line().rts);
  EXPECT_EQ(line().settings.BaudRate, 300u);
  EXPECT_EQ(polling.Tim_Steuerleitungstimer->interval(), 150);
  // Activation after a window closes runs ComStart again, with the interval
  // the options window may have changed.
  ComTimer = 200;
  polling.ComStart();
  EXPECT_EQ(line().opens, 1);
  EXPECT_TRUE(polling.Tim_Steuerleitungstimer->isActive());
  EXPECT_EQ(polling.Tim_Steuerleitungstimer->interval(), 200);
  ticks("__X");
  EXPECT_EQ(calls, (std::vector<std::string>{"play"}));

  polling.CloseCOMPort();
  EXPECT_FALSE(polling.Tim_Steuerleitungstimer->isActive());
  EXPECT_EQ(polling.RemotePort(), nullptr);
  EXPECT_FALSE(line().rts);
  EXPECT_FALSE(line().held);
  EXPECT_EQ(line().settings.BaudRate, 150u);
  polling.ComStart();
  EXPECT_EQ(line().opens, 2);
  EXPECT_TRUE(line().rts);
}

TEST_F(RemotePollingTest, AnotherPortChosenMeanwhileReplacesTheOpenOne) {
  polling.ComStart();
  FakeSerialPort& com1 = FakeComLine::Port("/dev/ttyS0");
  ComPortNr = QStringLiteral("COM1");
  polling.ComStart();
  EXPECT_FALSE(line().held);
  EXPECT_FALSE(line().rts);
  EXPECT_TRUE(com1.held);
  EXPECT_TRUE(com1.rts);
}

TEST_F(RemotePollingTest, APortThatCannotBeOpenedIsTriedAgainAtTheNextStart) {
  FakeComLine::Remove(kDevice);  // the adapter is unplugged
  polling.ComStart();
  ASSERT_NE(polling.RemotePort(), nullptr);
  EXPECT_FALSE(polling.RemotePort()->IsOpen());
  polling.Tim_SteuerleitungstimerTimer();  // reads off: nothing happens
  EXPECT_TRUE(calls.empty());
  FakeComLine::Port(kDevice);  // plugged in again
  polling.ComStart();
  EXPECT_TRUE(polling.RemotePort()->IsOpen());
  EXPECT_TRUE(line().rts);
  ticks("__X");
  EXPECT_EQ(calls, (std::vector<std::string>{"play"}));
}

TEST_F(RemotePollingTest, TheTimerDrivesThePolling) {
  ComTimer = 50;
  polling.ComStart();
  QTest::qWait(150);  // off for a few ticks
  line().cts = true;
  EXPECT_TRUE(QTest::qWaitFor([this] { return !calls.empty(); }, 5000));
  EXPECT_EQ(calls, (std::vector<std::string>{"play"}));
}

}  // namespace
