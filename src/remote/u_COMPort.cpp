/*
 * Implements TComPort on a ComLine driver taken from a process-wide factory slot. Each port object
 * and each PortsPresent call gets its line from the installed factory, or from MakeSystemComLine
 * when none is installed. Open maps the name to a device with DeviceName, reads the current
 * settings into DCB, overlays the parsed settings text with BuildDCB and writes the result back.
 * Every Set method follows the same read, change, write order. IsOpen, derived from Handle, gates
 * each operation.
 */
#include "u_COMPort.h"

#include <cctype>
#include <sstream>
#include <vector>

namespace {

// A function-local static exists from its first use, whichever caller comes first.
ComLineFactory& factory() {
  static ComLineFactory f;
  return f;
}

std::string upper(std::string s) {
  for (char& c : s) c = char(std::toupper(static_cast<unsigned char>(c)));
  return s;
}

std::string trim(const std::string& s) {
  size_t b = s.find_first_not_of(" \t"), e = s.find_last_not_of(" \t");
  // A text of blanks only gives an empty string. " COM3\t" gives "COM3".
  return b == std::string::npos ? std::string() : s.substr(b, e - b + 1);
}

}  // namespace

ComLineFactory TComPort::SetLineFactory(ComLineFactory f) {
  ComLineFactory old = factory();
  factory() = std::move(f);
  return old;
}

std::vector<std::string> TComPort::PortsPresent() {
  std::unique_ptr<ComLine> line = factory() ? factory()() : MakeSystemComLine();
  return line->presentDevices();
}

TComPort::TComPort(int portNumber) {
  line_ = factory() ? factory()() : MakeSystemComLine();
  if (portNumber == 1 || portNumber == 2) OpenDevice("COM" + std::to_string(portNumber));
}

TComPort::~TComPort() {
  if (IsOpen()) Close();
}

std::string TComPort::DeviceName(const std::string& portName) {
  const std::string name = trim(portName);
  const std::string up = upper(name);
  // At least one character must follow "COM", and all of them must be digits. "COM" alone or
  // "COM3a" keep their trimmed name unchanged.
  if (up.size() > 3 && up.compare(0, 3, "COM") == 0 &&
      up.find_first_not_of("0123456789", 3) == std::string::npos) {
#ifdef _WIN32
    return up;
#else
    // Only digits reach stoi, so no sign is seen. "com1" gives /dev/ttyS0, while "COM0" keeps its
    // name.
    int n = std::stoi(up.substr(3));
    return n >= 1 ? "/dev/ttyS" + std::to_string(n - 1) : name;
#endif
  }
  return name;
}

bool TComPort::BuildDCB(const std::string& settings, TDCB& dcb) {
  std::string text = settings;
  if (size_t colon = text.find(':'); colon != std::string::npos) text = text.substr(colon + 1);
  std::vector<std::string> parts;
  std::stringstream ss(text);
  // Each field is trimmed and uppercased: "9600, n ,8,1" gives 9600, N, 8, 1. A fifth field is
  // accepted and not used.
  for (std::string p; std::getline(ss, p, ',');) parts.push_back(upper(trim(p)));
  if (parts.empty() || parts.size() > 5) return false;
  // All changes go to a copy first, so a text that fails at any field leaves dcb as it was.
  TDCB d = dcb;
  try {
    size_t used = 0;
    // used rejects trailing text such as "9600x". A text stoul cannot parse throws, and the throw
    // is caught below.
    unsigned long baud = std::stoul(parts[0], &used);
    if (used != parts[0].size() || baud == 0 || baud > 4000000) return false;
    d.BaudRate = uint32_t(baud);
  } catch (...) {
    return false;
  }
  if (parts.size() > 1) {
    static const std::string kParity = "NOEMS";
    if (parts[1].size() != 1 || kParity.find(parts[1][0]) == std::string::npos) return false;
    // The position in "NOEMS" is the code: "E" gives 2.
    d.Parity = uint8_t(kParity.find(parts[1][0]));
  }
  if (parts.size() > 2) {
    if (parts[2].size() != 1 || parts[2][0] < '5' || parts[2][0] > '8') return false;
    d.ByteSize = uint8_t(parts[2][0] - '0');
  }
  if (parts.size() > 3) {
    if (parts[3] == "1") d.StopBits = 0;
    else if (parts[3] == "1.5") d.StopBits = 1;
    else if (parts[3] == "2") d.StopBits = 2;
    else return false;
  }
  dcb = d;
  return true;
}

void TComPort::OpenDevice(const std::string& name) {
  Handle = line_->open(DeviceName(name));
}

bool TComPort::ReadSettings() { return IsOpen() && line_->readSettings(DCB); }
bool TComPort::WriteSettings() { return IsOpen() && line_->writeSettings(DCB); }

bool TComPort::Open(const QString& settings) {
  if (IsOpen()) {
    line_->close();
    Handle = 0;
  }
  const std::string text = settings.toStdString();
  // The port name is everything before the line settings.
  OpenDevice(text.substr(0, text.find(':')));
  // The read fills DCB with the port's current values, so fields the text leaves out keep them.
  // Neither result is checked: only WriteSettings decides Open's result.
  ReadSettings();
  BuildDCB(text, DCB);
  // The whole flags word is replaced, not merged.
  DCB.Flags = TDCB::fBinary;
  return WriteSettings();
}

void TComPort::Close() {
  // The resting settings are written field by field while the port is still open. Each setter
  // reads again before writing.
  if (!IsOpen()) return;
  ReadSettings();
  SetParity(0);
  SetBaudRate(150);
  SetStopBits(0);
  SetByteSize(8);
  WriteSettings();
  line_->close();
  Handle = 0;
}

void TComPort::SetRTS(bool on) {
  if (IsOpen()) line_->setRTS(on);
}

bool TComPort::GetCTS() {
  uint32_t bits = 0;
  // A closed port or a failed status read gives false, the same as CTS off.
  return IsOpen() && line_->modemStatus(bits) && (bits & MS_CTS_ON) != 0;
}

void TComPort::SetParity(int parity) {
  if (!IsOpen() || parity < 0 || parity > 4) return;
  ReadSettings();
  DCB.Parity = uint8_t(parity);
  WriteSettings();
}

void TComPort::SetBaudRate(uint16_t baud) {
  if (!IsOpen()) return;
  ReadSettings();
  DCB.BaudRate = baud;
  WriteSettings();
}

void TComPort::SetStopBits(int stopBits) {
  if (!IsOpen() || stopBits < 0 || stopBits > 2) return;
  ReadSettings();
  DCB.StopBits = uint8_t(stopBits);
  WriteSettings();
}

void TComPort::SetByteSize(int byteSize) {
  if (!IsOpen() || byteSize < 1 || byteSize > 8) return;
  ReadSettings();
  DCB.ByteSize = uint8_t(byteSize);
  WriteSettings();
}
