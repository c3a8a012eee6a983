/*
 * Creates the formatting buttons on the parent widget and routes each click to the RichTextView.
 * Attributes read from the view are kept in params_ (a reference to the owner's TFontParams),
 * dialogFont_ and dialogColor_. Every action that changes the text ends in formatted, which calls
 * onFormatted. chooseFont and chooseColor default to the Qt font and colour dialogs and return
 * nothing when the user cancels; because they are members, they can be replaced.
 */
#include "format_toolbar.h"

#include <QColorDialog>
#include <QCoreApplication>
#include <QFontDialog>
#include <QPushButton>
#include <QStyle>
#include <QTextCharFormat>
#include <QTextCursor>

#include "group_frame.h"

// XOR flips only the given style bit, so toggling twice restores the original.
TFontParams toggledStyle(TFontParams params, TFontStyle style) {
  params.Style ^= style;
  return params;
}

// "125 %" gives 1.25. Text that does not parse as an integer gives 1.0.
double zoomFromText(QString text) {
  text.remove(QLatin1Char('%'));
  bool ok = false;
  const int percent = text.trimmed().toInt(&ok);
  return (ok ? percent : 100) / 100.0;
}


FormatToolbar::FormatToolbar(QWidget* parent, RichTextView* view, TFontParams& params, const Captions& captions)
    : QObject(parent), view_(view), params_(params) {
  auto button = [parent](const QString& name, const QString& caption, const QString& accessible) {
    auto* b = new QPushButton(caption, parent);
    nameControl(b, name, accessible);
    b->setFocusPolicy(Qt::NoFocus);  // the editing area keeps its selection and focus
    return b;
  };
  Btn_Font = button(QStringLiteral("Btn_Font"), captions.font, captions.font);
  Btn_Bold = button(QStringLiteral("Btn_Bold"), QStringLiteral("B"), QStringLiteral("B"));
  Btn_UnderLine = button(QStringLiteral("Btn_UnderLine"), QStringLiteral("U"), QStringLiteral("U"));
  Btn_Italic = button(QStringLiteral("Btn_Italic"), QStringLiteral("I"), QStringLiteral("I"));
  Btn_StrikeOut = button(QStringLiteral("Btn_StrikeOut"), QStringLiteral("S"), QStringLiteral("S"));
  Btn_Color = button(QStringLiteral("Btn_Color"), QStringLiteral("A"), QStringLiteral("Color"));
  Btn_Left = button(QStringLiteral("Btn_Left"), captions.left, captions.left);
  Btn_Center = button(QStringLiteral("Btn_Center"), captions.center, captions.center);
  Btn_Right = button(QStringLiteral("Btn_Right"), captions.right, captions.right);
  Btn_Undo = button(QStringLiteral("Btn_Undo"), QString(), QStringLiteral("Undo"));
  Btn_Redo = button(QStringLiteral("Btn_Redo"), QString(), QStringLiteral("Redo"));
  Btn_Undo->setIcon(parent->style()->standardIcon(QStyle::SP_ArrowBack));
  Btn_Redo->setIcon(parent->style()->standardIcon(QStyle::SP_ArrowForward));
  Btn_Undo->setToolTip(QStringLiteral("Undo"));
  Btn_Redo->setToolTip(QStringLiteral("Redo"));
  Btn_Color->setToolTip(QStringLiteral("Color"));
  // Each style button shows its caption in its own style.
  const std::pair<QPushButton*, TFontStyle> styles[] = {
      {Btn_Bold, fsBold}, {Btn_UnderLine, fsUnderline}, {Btn_Italic, fsItalic}, {Btn_StrikeOut, fsStrikeOut}};
  for (auto [b, style] : styles) {
    QFont f = b->font();
    f.setBold(style == fsBold);
    f.setUnderline(style == fsUnderline);
    f.setItalic(style == fsItalic);
    f.setStrikeOut(style == fsStrikeOut);
    b->setFont(f);
    connect(b, &QPushButton::clicked, this, [this, style] { toggle(style); });
  }
  connect(Btn_Font, &QPushButton::clicked, this, &FormatToolbar::Btn_FontClick);
  connect(Btn_Color, &QPushButton::clicked, this, &FormatToolbar::Btn_ColorClick);
  connect(Btn_Left, &QPushButton::clicked, this, [this] { align(paLeft); });
  connect(Btn_Center, &QPushButton::clicked, this, [this] { align(paCenter); });
  connect(Btn_Right, &QPushButton::clicked, this, [this] { align(paRight); });
  connect(Btn_Undo, &QPushButton::clicked, this, &FormatToolbar::Btn_UndoClick);
  connect(Btn_Redo, &QPushButton::clicked, this, &FormatToolbar::Btn_RedoClick);

  chooseFont = [parent](const QFont& initial) -> std::optional<QFont> {
    bool ok = false;
    const QFont font = QFontDialog::getFont(&ok, initial, parent);
    return ok ? std::optional<QFont>(font) : std::nullopt;
  };
  chooseColor = [parent](const QColor& initial) -> std::optional<QColor> {
    const QColor color = QColorDialog::getColor(initial, parent);
    return color.isValid() ? std::optional<QColor>(color) : std::nullopt;
  };
}

void FormatToolbar::place(int left, int top) {
  constexpr int h = 25;
  Btn_Font->setGeometry(left, top, 80, h);
  // With left = 5, the font button spans 5..85 and the four style buttons start at 95, 122, 149
  // and 176. Colour is at 211, the three alignment buttons at 246, 308 and 370, and undo and redo
  // at 440 and 467.
  int x = left + 80 + 10;
  for (QPushButton* b : {Btn_Bold, Btn_UnderLine, Btn_Italic, Btn_StrikeOut}) {
    b->setGeometry(x, top, 25, h);
    x += 25 + 2;
  }
  x += 10 - 2;
  Btn_Color->setGeometry(x, top, 25, h);
  x += 25 + 10;
  for (QPushButton* b : {Btn_Left, Btn_Center, Btn_Right}) {
    b->setGeometry(x, top, 60, h);
    x += 60 + 2;
  }
  x += 10 - 2;
  for (QPushButton* b : {Btn_Undo, Btn_Redo}) {
    b->setGeometry(x, top, 25, h);
    x += 25 + 2;
  }
}

void FormatToolbar::Btn_GetAttribClick() { readAttributesAt(view_->SelStart()); }

void FormatToolbar::readAttributesAt(int pos) {
  // Overwrites the owner's TFontParams through the params_ reference. dialogFont_ and dialogColor_
  // are derived from it.
  params_ = view_->GetTextAttributes(pos);
  dialogFont_ = fontOfParams(params_);
  // An unset colour opens the dialog on black.
  dialogColor_ = params_.Color.isValid() ? params_.Color : QColor(Qt::black);
}

void FormatToolbar::Btn_FontClick() {
  // Reads the attributes at the selection start first, so the dialog opens on them. Cancelling
  // leaves the text unchanged, but params_ has already been updated.
  Btn_GetAttribClick();
  const std::optional<QFont> chosen = chooseFont(dialogFont_);
  if (!chosen) return;
  dialogFont_ = *chosen;
  view_->SetTextAttributes(view_->SelStart(), view_->SelLength(), dialogFont_);
  formatted();
}

void FormatToolbar::Btn_ColorClick() {
  Btn_GetAttribClick();
  const std::optional<QColor> chosen = chooseColor(dialogColor_);
  if (!chosen) return;
  dialogColor_ = *chosen;
  params_.Color = dialogColor_;
  // Only the colour changes: every other attribute of each character stays.
  QTextCursor c = view_->textCursor();
  QTextCharFormat f;
  f.setForeground(dialogColor_);
  if (c.hasSelection())
    c.mergeCharFormat(f);
  else
    view_->mergeCurrentCharFormat(f);
  formatted();
}

void FormatToolbar::toggle(TFontStyle style) {
  // The toggle starts from the character at the selection start, not from params_, and the whole
  // selection gets that one result: if the first character is bold, all of the selection becomes
  // non-bold.
  params_ = toggledStyle(view_->GetTextAttributes(view_->SelStart()), style);
  view_->SetTextAttributes(view_->SelStart(), view_->SelLength(), params_);
  formatted();
}

void FormatToolbar::align(TParaAlignment alignment) {
  view_->SetParaAlignment(view_->SelStart(), view_->SelLength(), alignment);
  formatted();
}

void FormatToolbar::Btn_UndoClick() {
  view_->Undo();
  QCoreApplication::processEvents();
}

void FormatToolbar::Btn_RedoClick() {
  view_->Redo();
  QCoreApplication::processEvents();
}

void FormatToolbar::applySize(int points) {
  // Uses dialogFont_ as last read or chosen, without reading it again, so family and style come
  // from that earlier state.
  dialogFont_.setPointSize(points);
  view_->SetTextAttributes(view_->SelStart(), view_->SelLength(), dialogFont_);
  formatted();
}

void FormatToolbar::applyFontName(const QString& name) {
  Btn_GetAttribClick();
  // Reads the attributes again, then changes only the name, so the size and style at the selection
  // start are applied together with it.
  params_.Name = name;
  dialogFont_.setFamily(name);
  view_->SetTextAttributes(view_->SelStart(), view_->SelLength(), params_);
  formatted();
}

void FormatToolbar::formatted() {
  if (onFormatted) onFormatted();
}
