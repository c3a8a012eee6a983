// FakeComLine: an in-memory serial driver for tests.
//
// Install() makes every TComPort created afterwards use fake ports. A fake
// port exists once a test names it with Port(device); a test can then raise
// its CTS line, read the RTS line and the settings the program left, or make
// it vanish. As with real ports, only one handle may hold a port at a time.
#pragma once

#include <map>
#include <string>

#include "com_line.h"

struct FakeSerialPort {
  bool held = false;
  bool rts = false;
  bool cts = false;
  bool statusReadable = true;
  TDCB settings;
  int opens = 0;
};

class FakeComLine final : public ComLine {
 public:
  static void Install();    // use fake ports from now on, with none defined
  static void Uninstall();  // back to the system's driver
  static FakeSerialPort& Port(const std::string& device);  // creates it when new
  static bool Exists(const std::string& device);
  static void Remove(const std::string& device);

  ~FakeComLine() override { close(); }
  int open(const std::string& device) override;
  void close() override;
  bool readSettings(TDCB& dcb) override;
  bool writeSettings(const TDCB& dcb) override;
  bool setRTS(bool on) override;
  bool modemStatus(uint32_t& bits) override;
  std::vector<std::string> presentDevices() override;  // every port the test named

 private:
  static std::map<std::string, FakeSerialPort>& ports();
  FakeSerialPort* held();  // the port this line holds, if it still exists
  std::string device_;
};
