/*
 * Runs the remote-button test with two timers over one port object. The fast timer samples CTS,
 * reports each change to the indicator and latches any press in seen_. The slow timer, at the
 * polling interval, consumes that latch and sounds a tone.
 */
#include "button_test.h"

#include <QTimer>

#include "port_scan.h"
#include "u_COMPort.h"
#include "u_global.h"

ButtonTest::ButtonTest(QObject* parent) : QObject(parent) {
  Tim_Serial = new QTimer(this);
  Tim_Serial->setObjectName(QStringLiteral("Tim_Serial"));
  Tim_Serial->setInterval(23);
  connect(Tim_Serial, &QTimer::timeout, this, &ButtonTest::Tim_SerialTimer);
  Steuerleitungstimer = new QTimer(this);
  Steuerleitungstimer->setObjectName(QStringLiteral("Steuerleitungstimer"));
  Steuerleitungstimer->setInterval(100);
  connect(Steuerleitungstimer, &QTimer::timeout, this, &ButtonTest::SteuerleitungstimerTimer);
}

ButtonTest::~ButtonTest() { stop(); }

void ButtonTest::start(const QString& port, int intervalMs) {
  // Stopping first closes any earlier port, so a restart on another port leaves only one open.
  stop();
  port_ = std::make_unique<TComPort>(0);
  port_->Open(port + kTestPortSettings);
  port_->SetRTS(true);
  setInterval(intervalMs);
  Tim_Serial->start();
  Steuerleitungstimer->start();
}

void ButtonTest::stop() {
  Tim_Serial->stop();
  Steuerleitungstimer->stop();
  if (port_) {
    port_->SetRTS(false);
    port_->Close();
    port_.reset();
  }
  seen_ = false;
  if (lit_) {
    lit_ = false;
    // A lit indicator is put out, so the window is not left lit after the test.
    if (onIndicator) onIndicator(false);
  }
}

void ButtonTest::setInterval(int intervalMs) { Steuerleitungstimer->setInterval(intervalMs); }

bool ButtonTest::portOpen() const { return port_ && port_->IsOpen(); }

void ButtonTest::Tim_SerialTimer() {
  if (!port_) return;
  const bool on = port_->GetCTS();
  // seen_ stays set until the next polling tick, so a press between two ticks is kept; at 100 ms,
  // about four 23 ms samples fall within each tick.
  seen_ = seen_ || on;
  if (on != lit_) {
    lit_ = on;
    if (onIndicator) onIndicator(on);
  }
}

void ButtonTest::SteuerleitungstimerTimer() {
  if (!seen_) return;
  seen_ = false;
  u_global::Tone(1000, 25);
}
