// ButtonTest: the options window's test of the remote push-button.
//
// Start opens the chosen port with the test settings, raises RTS (the
// button feeds RTS back to CTS) and starts two timers:
// - Tim_Serial samples CTS every 23 ms; onIndicator(true) lights the
//   window's indicator while CTS is on and onIndicator(false) puts it out
//   when CTS drops, so a press shows however briefly the button is held;
// - Steuerleitungstimer runs at the polling interval the main window will
//   use; at each tick that follows a press seen since the last one, a short
//   tone (1000 Hz, 25 ms) sounds: what the caller hears is what the polling
//   will catch at that interval.
// Stop (and the destructor) stops both timers, drops RTS and closes the
// port. A port that cannot be opened reads CTS off: the indicator simply
// never lights.
#pragma once

#include <QObject>
#include <QString>
#include <functional>
#include <memory>

class QTimer;
class TComPort;

class ButtonTest : public QObject {
 public:
  explicit ButtonTest(QObject* parent = nullptr);
  ~ButtonTest() override;

  // ActivateComPort: a new port object on `port`, RTS on, the timers running
  // (the polling tick every `intervalMs`). A running test is stopped first.
  void start(const QString& port, int intervalMs);
  // CloseCOMPort.
  void stop();
  // The polling interval of a running test.
  void setInterval(int intervalMs);
  bool running() const { return port_ != nullptr; }
  bool portOpen() const;

  // The two ticks; the timers run them, tests call them directly.
  void Tim_SerialTimer();
  void SteuerleitungstimerTimer();

  std::function<void(bool lit)> onIndicator;

  QTimer* Tim_Serial;
  QTimer* Steuerleitungstimer;

 private:
  std::unique_ptr<TComPort> port_;
  bool lit_ = false;
  bool seen_ = false;  // a press was seen since the last polling tick
};
