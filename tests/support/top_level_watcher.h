// TopLevelWatcher: lets a GUI test answer a modal window that the code under
// test opens and waits on (QDialog::exec). Every 20 ms, while the test's
// code runs its nested event loop, `handle` is offered each visible
// top-level widget; it returns true when it has dealt with one (for example
// recorded what it shows and clicked its exit button).
#pragma once

#include <QApplication>
#include <QTimer>
#include <QWidget>
#include <functional>

class TopLevelWatcher {
 public:
  explicit TopLevelWatcher(std::function<bool(QWidget*)> handle) : handle_(std::move(handle)) {
    QObject::connect(&timer_, &QTimer::timeout, [this] {
      for (QWidget* w : QApplication::topLevelWidgets())
        if (w->isVisible() && handle_(w)) ++handled_;
    });
    timer_.start(20);
  }
  int handled() const { return handled_; }

 private:
  std::function<bool(QWidget*)> handle_;
  QTimer timer_;
  int handled_ = 0;
};
