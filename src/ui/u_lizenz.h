// TF_Lizenz: the licence window, 790 x 510, centred in the main window's
// frame. Left half: the program's licence terms (the GPL notice and the full
// GPL-3.0 text); right: the credits of the components used, the licences of
// the libraries the program ships with, the program's contact address, the
// note ID68 on the binding version of the terms, and the exit button.
// Read-only; it has no help page of its own. The caller creates it, shows
// it modally and destroys it.
#pragma once

#include <QDialog>
#include <QList>

class QLabel;
class QPlainTextEdit;
class QPushButton;

class TF_Lizenz : public QDialog {
  Q_OBJECT
 public:
  explicit TF_Lizenz(QWidget* parent = nullptr);

  void MemoLizenz();
  void FormResize();
  void Btn_ExitClick();

  QPlainTextEdit* Mem_Lizenz;
  QPlainTextEdit* Memo1;
  QLabel* Label1;              // ID69: heading of the credits
  QList<QLabel*> Lbl_Credits;  // one per component
  QLabel* Label11;             // ID70 + the development environment
  QLabel* Label13;             // the program's name
  QLabel* Lbl_Contact;
  QLabel* Label2;              // ID68
  QPushButton* Btn_Exit;

 protected:
  void showEvent(QShowEvent* event) override;
};
