// RemoteIndicator: the main window's "Remote" group with its 10 x 10
// indicator: lime when the serial port of the push-button passed the
// start-up test (ComPortOK), red when not (AnzeigeCom).
#pragma once

#include <QObject>

class GroupFrame;
class QWidget;

class RemoteIndicator : public QObject {
 public:
  explicit RemoteIndicator(QWidget* window);
  void AnzeigeCom();

  GroupFrame* GrB_Remote;
  QWidget* Pan_Remote;
};
