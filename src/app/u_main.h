// TF_Main: the start window, the first window of the process; the program
// ends when it closes.
//
// Its creation (FormCreate) checks that every table and memo file of the data
// folder exists (a missing one sets StartAbort: the window is never shown and
// the program ends) and that every index file exists (a missing one opens the
// reorganisation window, which rebuilds them). The Start button checks that
// every song's music file exists, showing the wait panel and, for a long
// check, how far it has got; then it hides the window, calls ShowMainWindow
// and closes the window when that returns. A missing music file is reported
// with the song's running number and path, and the program ends.
#pragma once

#include <QWidget>
#include <functional>

class QLabel;
class QPushButton;
class QFrame;

class TF_Main : public QWidget {
  Q_OBJECT
 public:
  explicit TF_Main(QWidget* parent = nullptr);

  // Creates the main window, shows it modally and destroys it when it
  // closes. Set by the start-up sequence; Start calls it once the song check
  // has passed (nothing happens when it is empty).
  std::function<void()> ShowMainWindow;

  QLabel* Lbl_Titel;
  QLabel* Lbl_CopyRight;
  QLabel* Lbl_Version;
  QLabel* Img_Logo;
  QPushButton* Btn_Start;
  QPushButton* Btn_Fonttest;
  QFrame* Pan_Warten;
  QLabel* Lbl_BitteWarten;
  QLabel* Lbl_IchPruefe;
  QLabel* Lbl_Fortschritt;  // "n / N" while a long song check runs

  void FormCreate();
  void FormActivate();
  void FormResize();
  void Btn_StartClick();
  void Btn_FonttestClick();
  void ProgEnde();

 protected:
  void resizeEvent(QResizeEvent* event) override;
  void showEvent(QShowEvent* event) override;
  void changeEvent(QEvent* event) override;

 private:
  void buildControls();
  void showWaitPanel(bool shown);
};
