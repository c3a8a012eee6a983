// TComPort: the remote button's serial port.
//
// Opens a port by a settings text such as "COM3:9600,N,8,1" (name, baud,
// parity N/O/E/M/S, data bits, stop bits 1/1.5/2), raises or drops RTS, reads
// CTS, and on Close leaves the port at 150 baud, no parity, 8 data bits, one
// stop bit. No data is ever sent or received, and no operation raises an
// error: failures show only in Open's result and in GetCTS reading false.
//
// Port names: "COMn" (any case) names the system's n-th serial device
// (/dev/ttyS<n-1> on Linux, COMn itself on Windows); a full device path such
// as /dev/ttyUSB0 is taken as it is. The whole name before ':' counts, so
// COM12 opens the twelfth port.
#pragma once

#include <QString>
#include <cstdint>
#include <memory>
#include <string>
#include <vector>

#include "com_line.h"

class TComPort {
 public:
  // 1 opens COM1 and 2 opens COM2 (without line settings); any other number
  // leaves the object closed. The program passes 0.
  explicit TComPort(int portNumber = 0);
  // Destroy: closes the port when it is open.
  virtual ~TComPort();
  TComPort(const TComPort&) = delete;
  TComPort& operator=(const TComPort&) = delete;

  // Opens the port the settings text names, closing an open one first, and
  // applies the settings with only the fBinary flag (no flow control, no
  // parity check). True when the settings could be written.
  bool Open(const QString& settings);
  void Close();
  void SetRTS(bool on);
  bool GetCTS();
  void SetParity(int parity);      // 0..4, others ignored; only when open
  void SetBaudRate(uint16_t baud); // only when open
  void SetStopBits(int stopBits);  // 0..2, others ignored
  void SetByteSize(int byteSize);  // 1..8, others ignored

  bool IsOpen() const { return Handle > 0; }

  int32_t Handle = 0;  // > 0 open; -1 after a failed open
  TDCB DCB;            // the settings as last read or written

  // The device a port name stands for on this system.
  static std::string DeviceName(const std::string& portName);
  // Applies the line-settings part of a settings text ("COM3:9600,N,8,1" or
  // "9600,N,8,1") to `dcb`. False (and `dcb` unchanged) when it is malformed.
  static bool BuildDCB(const std::string& settings, TDCB& dcb);
  // The serial ports present on this system (through the installed driver),
  // by names Open takes, in the driver's order.
  static std::vector<std::string> PortsPresent();
  // Installs the serial driver used by ports created afterwards (tests
  // install a fake); returns the previous one. An empty factory restores
  // the system's driver.
  static ComLineFactory SetLineFactory(ComLineFactory factory);

 private:
  bool ReadSettings();
  bool WriteSettings();
  void OpenDevice(const std::string& name);

  std::unique_ptr<ComLine> line_;
};
