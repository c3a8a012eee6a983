// Clock: the date and time of day the player reads, as one interface so
// that tests can drive the count-down, the play log and midnight without
// waiting. SystemClock reads the system's local time.
#pragma once

#include <QDateTime>

class Clock {
 public:
  virtual ~Clock() = default;
  virtual QDateTime now() const = 0;
};

class SystemClock final : public Clock {
 public:
  QDateTime now() const override { return QDateTime::currentDateTime(); }
};
