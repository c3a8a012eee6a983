// FormatToolbar: the row of formatting buttons above a rich-text editing
// area, shared by the lyrics editor, the modules and gimmicks editor and the
// font test window.
//
// Buttons, from the left: Btn_Font (font dialog: name, size, style),
// Btn_Bold, Btn_UnderLine, Btn_Italic, Btn_StrikeOut, Btn_Color (text
// colour, in the slot of the invisible Btn_GetAttrib), Btn_Left, Btn_Center,
// Btn_Right, Btn_Undo, Btn_Redo. Each acts on the view's selection (SelStart,
// SelLength):
//   - a style button reads the attributes at SelStart into the window's
//     font parameters, toggles that one style (set when the first character
//     lacks it, cleared when it has it) and applies the parameters to the
//     whole selection, so the whole selection takes the first character's
//     font, size, colour and other styles;
//   - the font and colour buttons preset their dialog from the attributes at
//     SelStart and apply the confirmed choice to the selection; a cancelled
//     dialog changes nothing;
//   - alignment acts on every paragraph the selection touches.
// Size and zoom are offered as operations for windows that show lists of
// them (the font test window).
//
// The font parameters live with the caller (an editor keeps them from one
// opening to the next); the toolbar reads and writes them.
#pragma once

#include <QColor>
#include <QFont>
#include <QObject>
#include <QString>
#include <functional>
#include <optional>

#include "rich_text_view.h"

class QPushButton;
class QWidget;

// The style bits of `params` with `style` switched.
TFontParams toggledStyle(TFontParams params, TFontStyle style);
// The zoom factor a zoom list's text gives: "150%" -> 1.5; a text that is
// not a whole number (after removing every "%") gives 1.0.
double zoomFromText(QString text);

class FormatToolbar : public QObject {
 public:
  // Creates the buttons on `parent` for `view`; `params` is the window's
  // font parameters (EditorFontParams). Captions: the interface texts of
  // the editors (font, left, centre, right), given by the window.
  struct Captions {
    QString font, left, center, right;
  };
  FormatToolbar(QWidget* parent, RichTextView* view, TFontParams& params, const Captions& captions);

  // Places the row with its top-left corner at (left, top): every button 25
  // high; Btn_Font 80 wide; the style buttons 25 wide, 10 right of
  // Btn_Font and 2 apart; the colour button 10 further; the alignment
  // buttons 60 wide, 10 further and 2 apart; undo and redo 25 wide, 10
  // further and 2 apart.
  void place(int left, int top);

  // ---- actions (the buttons' handlers) ------------------------------------
  void Btn_FontClick();
  void Btn_ColorClick();
  void toggle(TFontStyle style);
  void align(TParaAlignment alignment);
  void Btn_UndoClick();
  void Btn_RedoClick();
  // Reads the attributes at SelStart into the font parameters and presets
  // the dialog's font from them.
  void Btn_GetAttribClick();
  // The same for the character at `pos`.
  void readAttributesAt(int pos);
  // Applies `points` as the size of the dialog's font to the selection.
  void applySize(int points);
  // Applies `name` as the font name of the selection (other attributes stay).
  void applyFontName(const QString& name);

  // The font dialog's current font and colour (preset from the text).
  const QFont& dialogFont() const { return dialogFont_; }
  const QColor& dialogColor() const { return dialogColor_; }

  // Seams for the dialogs (tests answer instead of a person).
  std::function<std::optional<QFont>(const QFont& initial)> chooseFont;
  std::function<std::optional<QColor>(const QColor& initial)> chooseColor;
  // Runs after every change of the text's formatting made here.
  std::function<void()> onFormatted;

  QPushButton* Btn_Font;
  QPushButton* Btn_Bold;
  QPushButton* Btn_UnderLine;
  QPushButton* Btn_Italic;
  QPushButton* Btn_StrikeOut;
  QPushButton* Btn_Color;
  QPushButton* Btn_Left;
  QPushButton* Btn_Center;
  QPushButton* Btn_Right;
  QPushButton* Btn_Undo;
  QPushButton* Btn_Redo;

 private:
  void formatted();

  RichTextView* view_;
  TFontParams& params_;
  QFont dialogFont_;
  QColor dialogColor_;
};
