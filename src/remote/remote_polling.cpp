/*
 * Polls the remote button. A QTimer owned by this object calls Tim_SteuerleitungstimerTimer, which
 * samples CTS through the single TComPort held in port_. When pressBegins reports a new press, the
 * tick runs the window's onPause or onPlay callback. ComStart and ActivateComPort create or reuse
 * the port, and OpenCOMPort opens it at 300 baud. releasePort is shared by CloseCOMPort, the
 * destructor and ActivateComPort, and resets the press state together with the port.
 */
#include "remote_polling.h"

#include <QTimer>

#include "u_COMPort.h"
#include "u_global.h"

using namespace u_global;

namespace {
constexpr int kDesignInterval = 150;
constexpr int kOffTicksToArm = 2;

// The comparison is on text, so only exactly "0" means no remote.
bool noRemote() { return ComPortNr == QStringLiteral("0"); }
}  // namespace

RemotePolling::RemotePolling(QObject* parent) : QObject(parent) {
  Tim_Steuerleitungstimer = new QTimer(this);
  Tim_Steuerleitungstimer->setObjectName(QStringLiteral("Tim_Steuerleitungstimer"));
  Tim_Steuerleitungstimer->setInterval(kDesignInterval);
  connect(Tim_Steuerleitungstimer, &QTimer::timeout, this, &RemotePolling::Tim_SteuerleitungstimerTimer);
}

RemotePolling::~RemotePolling() { CloseCOMPort(); }

void RemotePolling::ComStart() {
  if (noRemote()) return;
  // A port object opened on another ComPortNr is replaced, not reopened.
  if (!port_ || portName_ != ComPortNr) {
    ActivateComPort();
  } else if (!port_->IsOpen()) {
    OpenCOMPort();
    port_->SetRTS(true);
  }
  Tim_Steuerleitungstimer->setInterval(ComTimer);
  Tim_Steuerleitungstimer->start();
}

void RemotePolling::ActivateComPort() {
  if (noRemote()) return;
  releasePort();  // never a second object on the same port
  port_ = std::make_unique<TComPort>(0);
  OpenCOMPort();
  port_->SetRTS(true);
  Tim_Steuerleitungstimer->setInterval(ComTimer);
}

void RemotePolling::OpenCOMPort() {
  if (!port_ || noRemote()) return;
  portName_ = ComPortNr;
  port_->Open(ComPortNr + QStringLiteral(":300,N,8,1"));
}

void RemotePolling::CloseCOMPort() {
  Tim_Steuerleitungstimer->stop();
  releasePort();
}

void RemotePolling::releasePort() {
  armed_ = false;
  offTicks_ = 0;
  if (!port_) return;
  port_->SetRTS(false);
  port_->Close();
  port_.reset();
  portName_.clear();
}

bool RemotePolling::pressBegins() {
  if (!port_->GetCTS()) {
    // Worked: CTS off, off, on gives offTicks 1, then 2 (armed), then a press. Off, on, off, on
    // never arms. The count is capped, so a long idle time cannot overflow it.
    if (++offTicks_ >= kOffTicksToArm) {
      offTicks_ = kOffTicksToArm;
      armed_ = true;
    }
    return false;
  }
  offTicks_ = 0;
  if (!armed_) return false;
  armed_ = false;
  return true;
}

void RemotePolling::Tim_SteuerleitungstimerTimer() {
  // acting_ drops any tick that arrives while a handler still runs, for instance inside a nested
  // event loop, so one press never acts twice.
  if (!ComPortOK || !port_ || acting_) return;
  if (!pressBegins()) return;
  acting_ = true;
  remoteFlag_ = true;
  // Each callback is checked before use. With none set, the press is used up without effect.
  if (isPlaying && isPlaying()) {
    if (onPause) onPause();
  } else if (onPlay) {
    onPlay();
  }
  remoteFlag_ = false;
  acting_ = false;
}
