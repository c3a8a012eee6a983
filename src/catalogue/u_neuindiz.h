// TF_NeuIndiz: the reorganisation window. Packs the five tables of MDBF_Lw
// and rebuilds all their index tags (catalogue::Reorganisation) once, when it
// first becomes active, showing the program's logo and which table is being
// processed. Afterwards it says the work is finished, or shows the table
// layer's message of the table it stopped at, and offers its exit button,
// the only way out: the title bar has no close button and Escape does
// nothing while the rebuild runs.
//
// The caller creates it, shows it modally and destroys it. A caller that has
// tables of the data folder open closes them before and re-opens them after:
// the rebuild needs every table to itself.
#pragma once

#include <QDialog>

class QLabel;
class QPushButton;

class TF_NeuIndiz : public QDialog {
  Q_OBJECT
 public:
  explicit TF_NeuIndiz(QWidget* parent = nullptr);

  // True once the rebuild has done every table.
  bool succeeded() const { return succeeded_; }
  // True once the rebuild has run (successfully or not).
  bool finished() const { return finished_; }

  QLabel* Img_Logo;
  QLabel* Lbl_MDX_Missing1;
  QLabel* Lbl_MDX_Missing2;
  QPushButton* Btn_Exit;

  void FormShow();
  void FormActivate();
  void FormResize();
  void IndexNeu();
  void Btn_ExitClick();

  void reject() override;

 protected:
  void showEvent(QShowEvent* event) override;
  void resizeEvent(QResizeEvent* event) override;
  void changeEvent(QEvent* event) override;
  void closeEvent(QCloseEvent* event) override;

 private:
  bool rebuildStarted_ = false;
  bool finished_ = false;
  bool succeeded_ = false;
};
