/*
 * Installs one application-wide filter, owned by the application object, that turns F1 on any
 * widget into HelpViewer::show with the helpKeyword property of that widget's window.
 */
#include "help_key.h"

#include <QApplication>
#include <QKeyEvent>
#include <QWidget>

#include "help_viewer.h"

namespace {

class HelpKeyFilter : public QObject {
 public:
  using QObject::QObject;

 protected:
  // Other keys, non-widget objects and windows without the property pass through. A handled F1 is
  // consumed whether or not show succeeds.
  bool eventFilter(QObject* watched, QEvent* event) override {
    if (event->type() != QEvent::KeyPress || static_cast<QKeyEvent*>(event)->key() != Qt::Key_F1 ||
        !watched->isWidgetType())
      return false;
    const QVariant keyword = static_cast<QWidget*>(watched)->window()->property("helpKeyword");
    if (!keyword.isValid()) return false;
    HelpViewer::show(keyword.toString());
    return true;
  }
};

}  // namespace

void installHelpKey(QApplication& app) { app.installEventFilter(new HelpKeyFilter(&app)); }
