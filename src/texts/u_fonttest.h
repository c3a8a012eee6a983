// TF_Fonttest: a test bench for the rich-text control's character handling,
// reached only from the start window's hidden Fonttest button. A text area
// under the formatting toolbar, the list of the system's fonts, a list of
// sizes and a zoom list; labels show the font dialog's font and the
// character index at the text area's top-left corner.
//
// Activation (each time the window becomes active): the font list is filled
// anew with the system's fonts, and the lists show the font at the caret.
// The text area starts empty when the window opens; later activations (after
// the font dialog, for instance) leave the text as it is, so that what was
// just formatted can be looked at.
#pragma once

#include <QDialog>

#include "rich_text_view.h"

class FormatToolbar;
class QComboBox;
class QLabel;
class QPushButton;

class TF_Fonttest : public QDialog {
 public:
  explicit TF_Fonttest(QWidget* parent = nullptr);

  RichTextView* RTF_Memo_Lyrics;
  FormatToolbar* Toolbar;
  QComboBox* Cmb_Fonts;
  QComboBox* Cmb_FontSize;
  QComboBox* Cmb_Zoom;
  QLabel* Lbl_FontName;
  QLabel* Lbl_FontSize;
  QLabel* Label1;
  QPushButton* Btn_Ende;

  void FormActivate();
  void AddFontsToComboList();
  void Cmb_FontSizeSelect();
  void Cmb_ZoomChange();
  void Cmb_FontsSelect();
  void FontAnzeige();

 protected:
  bool event(QEvent* event) override;
  void resizeEvent(QResizeEvent* event) override;

 private:
  TFontParams params_;
  bool opened_ = false;
};
