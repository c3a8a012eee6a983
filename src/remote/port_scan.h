// The serial ports offered in the options window.
//
// ScanPorts lists the ports present on the system (TComPort::PortsPresent)
// that can be opened now with the test settings (9600 baud, no parity, 8
// data bits, 1 stop bit): a port that another program holds, or that fails
// to open, is left out. Each port is closed again at once. The list is in
// natural order of their trailing numbers (COM2 before COM10).
//
// FindPort matches a configured port name against the list by the device
// it stands for, so a configured "COM3" finds the entry /dev/ttyS2 on Linux.
#pragma once

#include <QString>
#include <QStringList>

// The test settings appended to a port name when a port is opened here.
inline const QString kTestPortSettings = QStringLiteral(":9600,N,8,1");

QStringList ScanPorts();
// The index of the entry of `ports` that names the same device as
// `configured`, or -1.
int FindPort(const QStringList& ports, const QString& configured);
