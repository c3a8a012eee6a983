/*
 * Lists the serial ports that can be opened right now, in natural order, and finds the configured
 * port in such a list.
 */
#include "port_scan.h"

#include <QCoreApplication>
#include <algorithm>

#include "u_COMPort.h"

QStringList ScanPorts() {
  QStringList found;
  for (const std::string& device : TComPort::PortsPresent()) {
    const QString name = QString::fromStdString(device);
    TComPort port(0);
    // A device counts only when it opens with the test settings; one that is in use or absent is
    // left out.
    if (port.Open(name + kTestPortSettings)) {
      port.Close();
      found << name;
    }
    QCoreApplication::processEvents();  // a slow driver must not freeze the window
  }
  // Natural order by the trailing number: /dev/ttyS2 before /dev/ttyS10.
  auto key = [](const QString& name) {
    qsizetype digits = name.size();
    while (digits > 0 && name[digits - 1].isDigit()) --digits;
    // "/dev/ttyS10" gives ("/dev/ttyS", 10); a name with no trailing digits gets 0.
    return std::make_pair(name.left(digits), name.mid(digits).toULongLong());
  };
  std::sort(found.begin(), found.end(), [&](const QString& a, const QString& b) { return key(a) < key(b); });
  return found;
}

int FindPort(const QStringList& ports, const QString& configured) {
  // Both sides go through DeviceName, so two spellings that name the same device match. The result
  // is -1 when no entry matches.
  const std::string device = TComPort::DeviceName(configured.toStdString());
  for (int i = 0; i < ports.size(); ++i)
    if (TComPort::DeviceName(ports[i].toStdString()) == device) return i;
  return -1;
}
