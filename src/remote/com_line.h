// ComLine: the serial driver under TComPort, one open port at a time.
//
// TComPort does the settings text parsing and the order of calls; a ComLine
// only opens a device exclusively, reads and writes the line settings and
// works the modem-control lines. The real one drives Qt SerialPort; tests
// install a fake whose CTS they can raise.
#pragma once

#include <cstdint>
#include <functional>
#include <memory>
#include <string>
#include <vector>

// The line settings of a port, named as the Windows device-control block
// names them, since the program's settings and tests speak in these terms.
struct TDCB {
  static constexpr uint32_t fBinary = 0x0001;
  static constexpr uint32_t fParity = 0x0002;
  static constexpr uint32_t fOutxCtsFlow = 0x0004;
  static constexpr uint32_t fRtsControlEnable = 0x1000;

  uint32_t BaudRate = 9600;
  uint8_t Parity = 0;    // 0 none, 1 odd, 2 even, 3 mark, 4 space
  uint8_t StopBits = 0;  // 0 one, 1 one and a half, 2 two
  uint8_t ByteSize = 8;  // data bits
  uint32_t Flags = 0;
  bool operator==(const TDCB&) const = default;
};

inline constexpr uint32_t MS_CTS_ON = 0x0010;

class ComLine {
 public:
  virtual ~ComLine() = default;
  // Opens `device` for reading and writing, not shared. Returns a handle
  // greater than 0, or -1 when the port does not exist or is in use.
  virtual int open(const std::string& device) = 0;
  virtual void close() = 0;
  virtual bool readSettings(TDCB& dcb) = 0;
  virtual bool writeSettings(const TDCB& dcb) = 0;
  virtual bool setRTS(bool on) = 0;
  // Modem status bits (MS_CTS_ON, ...); false when they cannot be read.
  virtual bool modemStatus(uint32_t& bits) = 0;
  // The serial devices this driver finds on the system, as names open()
  // takes; whether each is free shows only when it is opened.
  virtual std::vector<std::string> presentDevices() = 0;
};

using ComLineFactory = std::function<std::unique_ptr<ComLine>()>;

// The serial driver of this machine (Qt SerialPort).
std::unique_ptr<ComLine> MakeSystemComLine();
