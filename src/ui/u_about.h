// TF_About: the about window, 410 x 410, centred in the main window's frame:
// the program's logo behind its title, the maker line and the version
// (ID66 + ": " + ProgVersion), and the exit button. Read-only; it has no
// help page of its own. The caller creates it, shows it modally and
// destroys it.
#pragma once

#include <QDialog>

class QLabel;
class QPushButton;

class TF_About : public QDialog {
  Q_OBJECT
 public:
  explicit TF_About(QWidget* parent = nullptr);

  void FormResize();
  void Btn_ExitClick();

  QLabel* Image1;
  QLabel* Lbl_Titel;
  QLabel* Lbl_CopyRight;
  QLabel* Lbl_Version;
  QPushButton* Btn_Exit;

 protected:
  void showEvent(QShowEvent* event) override;
};

// Moves `window` to the centre of the main window's frame (MenuLinks,
// MenuOben, MenuBreit, MenuHoehe), halves rounded to the even neighbour.
void CentreInMainFrame(QWidget* window);
