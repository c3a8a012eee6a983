/*
 * Keeps every fake port in one map shared by all FakeComLine objects, so a test's Port() call and
 * the program's TComPort see the same state. Each line holds at most one device by name and looks
 * its port up anew on each call.
 */
#include "fake_com_line.h"

#include <memory>

#include "u_COMPort.h"

std::map<std::string, FakeSerialPort>& FakeComLine::ports() {
  static std::map<std::string, FakeSerialPort> all;
  return all;
}

void FakeComLine::Install() {
  // Clearing the map on install and on uninstall keeps the ports of one test out of the next.
  ports().clear();
  TComPort::SetLineFactory([] { return std::make_unique<FakeComLine>(); });
}

void FakeComLine::Uninstall() {
  ports().clear();
  TComPort::SetLineFactory({});
}

FakeSerialPort& FakeComLine::Port(const std::string& device) { return ports()[device]; }
bool FakeComLine::Exists(const std::string& device) { return ports().count(device) != 0; }
void FakeComLine::Remove(const std::string& device) { ports().erase(device); }

FakeSerialPort* FakeComLine::held() {
  if (device_.empty()) return nullptr;
  auto it = ports().find(device_);
  // A port the test removed while it was held reads as null, so every later call on this line
  // fails.
  return it == ports().end() ? nullptr : &it->second;
}

int FakeComLine::open(const std::string& device) {
  close();
  auto it = ports().find(device);
  if (it == ports().end() || it->second.held) return -1;
  device_ = device;
  it->second.held = true;
  // Handles start at 101 for a port's first open and grow with each open, so they stay above 0 and
  // differ per open.
  return 100 + ++it->second.opens;
}

void FakeComLine::close() {
  if (FakeSerialPort* p = held()) p->held = false;
  device_.clear();
}

bool FakeComLine::readSettings(TDCB& dcb) {
  FakeSerialPort* p = held();
  if (!p) return false;
  dcb = p->settings;
  return true;
}

bool FakeComLine::writeSettings(const TDCB& dcb) {
  FakeSerialPort* p = held();
  // Byte sizes outside 5 to 8 are refused and leave the stored settings unchanged.
  if (!p || dcb.ByteSize < 5 || dcb.ByteSize > 8) return false;
  p->settings = dcb;
  return true;
}

bool FakeComLine::setRTS(bool on) {
  FakeSerialPort* p = held();
  if (!p) return false;
  p->rts = on;
  return true;
}

bool FakeComLine::modemStatus(uint32_t& bits) {
  FakeSerialPort* p = held();
  if (!p || !p->statusReadable) return false;
  bits = p->cts ? MS_CTS_ON : 0;
  return true;
}

std::vector<std::string> FakeComLine::presentDevices() {
  std::vector<std::string> devices;
  // Names come in the map's sorted order and include ports that are held.
  for (const auto& entry : ports()) devices.push_back(entry.first);
  return devices;
}
