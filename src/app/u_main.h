// TF_Main: the start window. Shows the program's title and version; its
// creation runs the start-up file checks, which may set StartAbort.
#pragma once

#include <QLabel>
#include <QPushButton>
#include <QWidget>

class TF_Main : public QWidget {
  Q_OBJECT
 public:
  explicit TF_Main(QWidget* parent = nullptr);

  QLabel* Lbl_Titel;
  QLabel* Lbl_Version;
  QLabel* Lbl_Owner;
  QPushButton* Btn_Exit;

 protected:
  void resizeEvent(QResizeEvent* event) override;

 private:
  void FormResize();
};
