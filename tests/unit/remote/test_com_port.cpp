/*
 * Checks TComPort: how COM names map to serial devices, how a settings text is parsed into a TDCB,
 * and how opening, closing, the setters and the RTS and CTS lines behave. The ComPort fixture
 * installs FakeComLine before each test and uninstalls it after. FakeComLine::Port(path) makes a
 * device openable and returns its FakeSerialPort, whose fields (held, rts, cts, settings,
 * statusReadable) show what the port did to it. Tests declared with plain TEST run without the
 * fixture.
 */
#include "u_COMPort.h"

#include <gtest/gtest.h>

#include "fake_com_line.h"

class ComPort : public ::testing::Test {
 protected:
  void SetUp() override { FakeComLine::Install(); }
  void TearDown() override { FakeComLine::Uninstall(); }
};

TEST(ComPortNames, MapToTheSystemsDevices) {
  const std::pair<const char*, const char*> cases[] = {
      {"COM1", "/dev/ttyS0"}, {"COM3", "/dev/ttyS2"}, {"Com9", "/dev/ttyS8"}, {"com12", "/dev/ttyS11"},
      {"/dev/ttyUSB0", "/dev/ttyUSB0"}, {"COM", "COM"}, {"COMx", "COMx"}};
  // "COMn" maps to "/dev/ttySn-1" whatever the letter case, so COM12 becomes ttyS11; other paths,
  // and "COM" without a number after it, pass through unchanged.
  for (auto [name, device] : cases) EXPECT_EQ(TComPort::DeviceName(name), device) << name;
}

TEST(ComPortSettings, BuildDCBParsesTheSettingsText) {
  struct Case { const char* text; bool ok; uint32_t baud; int parity, bytes, stop; };
  // Parity letters N, O, E, M, S give 0 to 4, and stop bits 1, 1.5 and 2 give 0, 1 and 2; a text
  // that fails to parse leaves the baud rate at 1 and reads parity 0, 8 data bits and stop code 0.
  const Case cases[] = {
      {"COM3:9600,N,8,1", true, 9600, 0, 8, 0},  {"COM12:300,n,8,1", true, 300, 0, 8, 0},
      {"19200,E,7,2", true, 19200, 2, 7, 2},     {"COM1:1200,O,5,1.5", true, 1200, 1, 5, 1},
      {"COM1:4800,M,6,1", true, 4800, 3, 6, 0},  {"COM1:4800,S,8,1", true, 4800, 4, 8, 0},
      {"COM1:fast,N,8,1", false, 1, 0, 8, 0},    {"COM1:9600,X,8,1", false, 1, 0, 8, 0},
      {"COM1:9600,N,9,1", false, 1, 0, 8, 0},    {"COM1:9600,N,8,3", false, 1, 0, 8, 0},
      {"COM1:", false, 1, 0, 8, 0},
  };
  for (const Case& c : cases) {
    TDCB dcb;
    // The baud rate is preset to 1, so a failed parse shows that no rate was written.
    dcb.BaudRate = 1;
    EXPECT_EQ(TComPort::BuildDCB(c.text, dcb), c.ok) << c.text;
    EXPECT_EQ(dcb.BaudRate, c.baud) << c.text;
    EXPECT_EQ(dcb.Parity, c.parity) << c.text;
    EXPECT_EQ(dcb.ByteSize, c.bytes) << c.text;
    EXPECT_EQ(dcb.StopBits, c.stop) << c.text;
  }
}

TEST_F(ComPort, OpenAppliesSettingsWithOnlyBinaryFlag) {
  FakeSerialPort& line = FakeComLine::Port("/dev/ttyS2");
  // These flags and parity 2 are preset on the line, so the test shows that Open replaces them all
  // with the parsed settings and fBinary alone.
  line.settings.Flags = TDCB::fOutxCtsFlow | TDCB::fRtsControlEnable | TDCB::fParity;
  line.settings.Parity = 2;
  TComPort port;
  EXPECT_FALSE(port.IsOpen());
  ASSERT_TRUE(port.Open("COM3:9600,N,8,1"));
  // A successful open gives a positive handle; a failed open leaves -1 (818), and Close sets 0
  // (835).
  EXPECT_GT(port.Handle, 0);
  EXPECT_EQ(line.settings, (TDCB{9600, 0, 0, 8, TDCB::fBinary}));
  EXPECT_EQ(port.DCB, line.settings);
}

TEST_F(ComPort, TwoDigitPortNumberOpensThatPort) {
  FakeComLine::Port("/dev/ttyS0");
  FakeComLine::Port("/dev/ttyS11");
  TComPort port;
  ASSERT_TRUE(port.Open("COM12:300,N,8,1"));
  EXPECT_TRUE(FakeComLine::Port("/dev/ttyS11").held);
  EXPECT_FALSE(FakeComLine::Port("/dev/ttyS0").held);
  EXPECT_EQ(FakeComLine::Port("/dev/ttyS11").settings.BaudRate, 300u);
}

TEST_F(ComPort, MissingOrHeldPortFailsAndStaysClosed) {
  TComPort missing;
  EXPECT_FALSE(missing.Open("COM5:9600,N,8,1"));
  EXPECT_EQ(missing.Handle, -1);
  EXPECT_FALSE(missing.IsOpen());
  EXPECT_FALSE(missing.GetCTS());

  FakeComLine::Port("/dev/ttyS0");
  TComPort first, second;
  ASSERT_TRUE(first.Open("COM1:9600,N,8,1"));
  // While first holds COM1 a second open fails; once first closes, second's open succeeds.
  EXPECT_FALSE(second.Open("COM1:9600,N,8,1"));  // one handle at a time
  first.Close();
  EXPECT_TRUE(second.Open("COM1:9600,N,8,1"));
}

TEST_F(ComPort, CloseLeavesPortAt150Baud8N1) {
  FakeSerialPort& line = FakeComLine::Port("/dev/ttyS0");
  TComPort port;
  ASSERT_TRUE(port.Open("COM1:19200,E,7,2"));
  port.Close();
  EXPECT_EQ(port.Handle, 0);
  EXPECT_FALSE(line.held);
  EXPECT_EQ(line.settings.BaudRate, 150u);
  EXPECT_EQ(line.settings.Parity, 0);
  EXPECT_EQ(line.settings.ByteSize, 8);
  EXPECT_EQ(line.settings.StopBits, 0);
}

TEST_F(ComPort, RtsAndCts) {
  FakeSerialPort& line = FakeComLine::Port("/dev/ttyS2");
  TComPort port;
  ASSERT_TRUE(port.Open("COM3:300,N,8,1"));
  port.SetRTS(true);
  EXPECT_TRUE(line.rts);
  EXPECT_FALSE(port.GetCTS());
  line.cts = true;
  EXPECT_TRUE(port.GetCTS());
  line.statusReadable = false;  // a status that cannot be read counts as not pressed
  EXPECT_FALSE(port.GetCTS());
  port.SetRTS(false);
  EXPECT_FALSE(line.rts);
}

TEST_F(ComPort, SettersIgnoreValuesOutOfRangeAndClosedPorts) {
  FakeSerialPort& line = FakeComLine::Port("/dev/ttyS2");
  TComPort port;
  // The call is made before Open, so the 9600 checked at 866 is the rate set by Open.
  port.SetBaudRate(1200);  // not open: nothing happens
  ASSERT_TRUE(port.Open("COM3:9600,N,8,1"));
  port.SetParity(5);
  port.SetStopBits(3);
  port.SetByteSize(9);
  // Parity 5, stop code 3 and 9 data bits are each out of range and change nothing.
  EXPECT_EQ(line.settings, (TDCB{9600, 0, 0, 8, TDCB::fBinary}));
  port.SetParity(2);
  port.SetStopBits(2);
  port.SetByteSize(7);
  port.SetBaudRate(2400);
  EXPECT_EQ(line.settings, (TDCB{2400, 2, 2, 7, TDCB::fBinary}));
}

TEST_F(ComPort, DestroyClosesAnOpenPortOnly) {
  FakeSerialPort& line = FakeComLine::Port("/dev/ttyS0");
  {
    TComPort port;
    ASSERT_TRUE(port.Open("COM1:9600,N,8,1"));
  }
  EXPECT_FALSE(line.held);
  EXPECT_EQ(line.settings.BaudRate, 150u);
  { TComPort failed; failed.Open("COM7:9600,N,8,1"); }  // nothing to close
  { TComPort byNumber(1); EXPECT_TRUE(byNumber.IsOpen()); }
  EXPECT_FALSE(line.held);
}

TEST(ComPortSystem, MissingDeviceFailsCleanly) {
  TComPort port;
  // The path names no device, so the open fails and the port stays closed.
  EXPECT_FALSE(port.Open("/dev/promenix-no-such-port:9600,N,8,1"));
  EXPECT_FALSE(port.IsOpen());
}
