// GroupFrame: a group box whose controls are placed in a client area below
// its title, so that the windows' computed coordinates inside a group start
// under the caption whatever the style draws there.
#pragma once

#include <QGroupBox>
#include <QStyle>

class GroupFrame : public QGroupBox {
 public:
  explicit GroupFrame(const QString& title = {}, QWidget* parent = nullptr);
  // The parent for the group's controls; it fills the area below the title.
  QWidget* client() const { return client_; }

 protected:
  void resizeEvent(QResizeEvent* event) override;

 private:
  QWidget* client_;
};

// Names a control for the program and for screen readers: its object name
// and the accessible name (its caption, or its label's text).
void nameControl(QWidget* control, const QString& objectName, const QString& accessibleName);

// A picture button of the player (play, pause, stop, loop): the style's
// icon, the hint as tool tip and accessible name; it takes no keyboard focus,
// so that the window's keys stay with the window.
class QToolButton;
QToolButton* pictureButton(const QString& objectName, QStyle::StandardPixmap icon, const QString& hint,
                           QWidget* parent);
