// The system serial driver behind TComPort, over Qt SerialPort.
#include <QSerialPort>
#include <QSerialPortInfo>
#include <algorithm>

#include "com_line.h"

namespace {

// Holds one QSerialPort for the object's whole life. The flags word is kept in flags_ because
// QSerialPort stores no such field: readSettings hands back the Flags of the last fully successful
// writeSettings.
class QtComLine final : public ComLine {
 public:
  // Any device opened earlier is closed first, so open may be called again on the same object. The
  // result is -1 on failure; on success it is the native handle, raised to at least 1, so
  // TComPort's Handle > 0 test always reads a successful open as open.
  int open(const std::string& device) override {
    port_.close();
    port_.setPortName(QString::fromStdString(device));
    if (!port_.open(QIODevice::ReadWrite)) return -1;
    return std::max<int>(1, int(port_.handle()));
  }
  void close() override { port_.close(); }

  bool readSettings(TDCB& dcb) override {
    if (!port_.isOpen()) return false;
    dcb.BaudRate = uint32_t(port_.baudRate());
    // Codes 0..4 follow the order of BuildDCB's "NOEMS" letters. Any other Qt parity reads as 0.
    switch (port_.parity()) {
      case QSerialPort::OddParity: dcb.Parity = 1; break;
      case QSerialPort::EvenParity: dcb.Parity = 2; break;
      case QSerialPort::MarkParity: dcb.Parity = 3; break;
      case QSerialPort::SpaceParity: dcb.Parity = 4; break;
      default: dcb.Parity = 0; break;
    }
    // Codes 0, 1 and 2 stand for one, one and a half and two stop bits, as in BuildDCB.
    dcb.StopBits = port_.stopBits() == QSerialPort::TwoStop          ? 2
                   : port_.stopBits() == QSerialPort::OneAndHalfStop ? 1
                                                                     : 0;
    dcb.ByteSize = uint8_t(port_.dataBits());
    dcb.Flags = flags_;
    return true;
  }

  bool writeSettings(const TDCB& dcb) override {
    // QSerialPort's DataBits values equal the bit counts 5..8, so the cast below needs this range.
    // TComPort's SetByteSize passes 1..4, which are refused here.
    if (!port_.isOpen() || dcb.ByteSize < 5 || dcb.ByteSize > 8) return false;
    static const QSerialPort::Parity kParity[] = {QSerialPort::NoParity, QSerialPort::OddParity,
                                                  QSerialPort::EvenParity, QSerialPort::MarkParity,
                                                  QSerialPort::SpaceParity};
    static const QSerialPort::StopBits kStop[] = {QSerialPort::OneStop, QSerialPort::OneAndHalfStop,
                                                  QSerialPort::TwoStop};
    // Every setter runs even after an earlier one failed: ok stands last in each &&, so
    // short-circuiting never skips a call.
    bool ok = port_.setBaudRate(qint32(dcb.BaudRate));
    // Codes above the table take its last entry: Parity 7 gives SpaceParity, and StopBits 5 gives
    // TwoStop.
    ok = port_.setParity(kParity[std::min<int>(dcb.Parity, 4)]) && ok;
    ok = port_.setDataBits(QSerialPort::DataBits(dcb.ByteSize)) && ok;
    ok = port_.setStopBits(kStop[std::min<int>(dcb.StopBits, 2)]) && ok;
    // The button works the modem lines by hand: never let the driver do flow control.
    ok = port_.setFlowControl(QSerialPort::NoFlowControl) && ok;
    // Flags are kept only when every setting was accepted.
    if (ok) flags_ = dcb.Flags;
    return ok;
  }

  bool setRTS(bool on) override { return port_.isOpen() && port_.setRequestToSend(on); }

  // A failed pin read shows only in error(). The error is cleared so that the next poll starts
  // without it. Only the CTS bit is reported.
  bool modemStatus(uint32_t& bits) override {
    if (!port_.isOpen()) return false;
    const QSerialPort::PinoutSignals s = port_.pinoutSignals();
    if (port_.error() != QSerialPort::NoError) {
      port_.clearError();
      return false;
    }
    bits = (s & QSerialPort::ClearToSendSignal) ? MS_CTS_ON : 0;
    return true;
  }

  // On Windows the plain name is given, elsewhere the full path. TComPort::DeviceName passes both
  // through unchanged.
  std::vector<std::string> presentDevices() override {
    std::vector<std::string> devices;
    for (const QSerialPortInfo& info : QSerialPortInfo::availablePorts()) {
#ifdef _WIN32
      devices.push_back(info.portName().toStdString());  // "COM3"
#else
      devices.push_back(info.systemLocation().toStdString());  // "/dev/ttyUSB0"
#endif
    }
    return devices;
  }

 private:
  QSerialPort port_;
  uint32_t flags_ = 0;
};

}  // namespace

// TComPort uses this driver whenever no factory is installed.
std::unique_ptr<ComLine> MakeSystemComLine() { return std::make_unique<QtComLine>(); }
