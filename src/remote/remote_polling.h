// RemotePolling: the main window's watch on the remote push-button, a
// button wired to the CTS line of the serial port ComPortNr.
//
// While polling, the port is open with RTS raised, and the timer
// Tim_Steuerleitungstimer reads CTS every ComTimer milliseconds. A press
// does what the Pause button does while a song is playing or paused
// (isPlaying() true: onPause, which also resumes) and what the Play button
// does when nothing plays (onPlay).
//
// Press rule. A press counts once, at the first tick that finds CTS on
// after the line has been seen off at two consecutive ticks; holding the
// button does nothing more. Contact bounce lasts a few milliseconds, far
// less than the shortest interval (50 ms), so the sampling itself settles
// the press, and acting at the first tick keeps short taps and the
// response as quick as the interval allows. The two off ticks guard the
// release: a contact that chatters while held does not count twice. After
// ComStart the line must be seen off first, so a line that is on from the
// start (a button held, a miswired port) never counts.
//
// Settings (u_global): with ComPortNr "0" nothing happens at all: no port
// object, the timer is never enabled. With ComPortOK not set (the start-up
// test failed) the polling runs but never acts. The settings are read at
// each ComStart and tick, so a port chosen in the options window is polled
// from the next ComStart on.
//
// One port. There is never more than one port object. ComStart while
// polling keeps the open port (and restarts the timer with the current
// ComTimer); it opens the port again only when ComPortNr names another port
// or an earlier open failed. CloseCOMPort stops the timer, drops RTS,
// closes and releases the port; the destructor does the same.
//
// A port that cannot be opened is no error: CTS then reads off and no
// press is ever seen, as the red indicator of RemoteIndicator tells.
#pragma once

#include <QObject>
#include <QString>
#include <functional>
#include <memory>

class QTimer;
class TComPort;

class RemotePolling : public QObject {
 public:
  explicit RemotePolling(QObject* parent = nullptr);
  ~RemotePolling() override;

  // Activates the port unless it is already open on ComPortNr, then
  // (re)starts the polling. Nothing with ComPortNr "0".
  void ComStart();
  // Stops the polling and closes and releases the port (if any).
  void CloseCOMPort();
  // Replaces any port object by a new one, opens it (OpenCOMPort), raises
  // RTS and sets the polling interval to ComTimer. Nothing with ComPortNr "0".
  void ActivateComPort();
  // Opens the port object on ComPortNr + ":300,N,8,1"; a failure is ignored.
  void OpenCOMPort();
  // The polling tick: the timer runs it; tests call it directly.
  void Tim_SteuerleitungstimerTimer();

  // The port object, nullptr while not polling.
  TComPort* RemotePort() const { return port_.get(); }

  // Set while a press is being handled. Process-wide: the options window's
  // button test uses it to tell that the button was seen pressed; the main
  // window clears it at each activation and before a song's end runs Stop.
  static bool RemoteFlag() { return remoteFlag_; }
  static void SetRemoteFlag(bool on) { remoteFlag_ = on; }

  // ---- set by the window -------------------------------------------------------
  std::function<bool()> isPlaying;  // a song is playing or paused
  std::function<void()> onPlay;     // the Play button's handler
  std::function<void()> onPause;    // the Pause button's handler

  QTimer* Tim_Steuerleitungstimer;

 private:
  // Drops RTS, closes and destroys the port object; the press rule starts over.
  void releasePort();
  // Reads CTS and applies the press rule; true when a new press begins.
  bool pressBegins();

  std::unique_ptr<TComPort> port_;
  QString portName_;    // the ComPortNr the port object was opened on
  int offTicks_ = 0;    // consecutive ticks with CTS off, up to kOffTicksToArm
  bool armed_ = false;  // the next tick with CTS on is a press
  bool acting_ = false; // a press is being handled (its handler may run the event loop)
  static inline bool remoteFlag_ = false;
};
