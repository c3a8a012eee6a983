/*
 * Runs the font test dialog: a rich-text pane under a FormatToolbar, with lists for font, size and
 * zoom at fixed places beside it. The toolbar is given the pane and params_. Choosing a font or
 * size goes through the toolbar, and FontAnzeige then shows the toolbar's dialog font in two
 * labels. Each window activation runs FormActivate, which empties the pane on the first activation
 * only, then refills the font list and moves the lists to the attributes read through the toolbar.
 * resizeEvent sets every position by hand; of the pane, only its height follows the window.
 */
#include "u_fonttest.h"

#include <QComboBox>
#include <QCoreApplication>
#include <QFontDatabase>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>

#include "format_toolbar.h"
#include "group_frame.h"
#include "u_global.h"

using namespace u_global;

TF_Fonttest::TF_Fonttest(QWidget* parent) : QDialog(parent) {
  setObjectName(QStringLiteral("F_Fonttest"));
  setWindowTitle(QStringLiteral("Fonttest"));
  RTF_Memo_Lyrics = new RichTextView(this);
  nameControl(RTF_Memo_Lyrics, QStringLiteral("RTF_Memo_Lyrics"), QStringLiteral("Fonttest"));
  RTF_Memo_Lyrics->document()->setDefaultFont(editorDefaultFont());
  Toolbar = new FormatToolbar(this, RTF_Memo_Lyrics, params_,
                              {QStringLiteral("Font"), QStringLiteral("Left"), QStringLiteral("Center"),
                               QStringLiteral("Right")});
  auto combo = [this](const char* name, const QStringList& items) {
    auto* c = new QComboBox(this);
    // mid(4) drops the four-character prefix, so "Cmb_Fonts" gets the caption "Fonts".
    nameControl(c, QString::fromLatin1(name), QString::fromLatin1(name).mid(4));
    c->addItems(items);
    return c;
  };
  Cmb_Fonts = combo("Cmb_Fonts", {});
  Cmb_FontSize = combo("Cmb_FontSize", {"8", "9", "10", "11", "12", "14", "16", "17", "18", "19", "20", "22", "24",
                                        "26", "28", "36", "48", "72"});
  Cmb_FontSize->setEditable(true);
  Cmb_Zoom = combo("Cmb_Zoom", {"75%", "80%", "85%", "90%", "95%", "100%", "105%", "110%", "115%", "120%", "125%",
                                "150%", "200%", ""});
  // The zoom list is set before the currentTextChanged connection below exists, so this line does
  // not run Cmb_ZoomChange.
  Cmb_Zoom->setCurrentIndex(Cmb_Zoom->findText(QStringLiteral("100%")));  // the text's designed size
  auto label = [this](const char* name, const QString& caption) {
    auto* l = new QLabel(caption, this);
    nameControl(l, QString::fromLatin1(name), caption);
    return l;
  };
  Lbl_FontName = label("Lbl_FontName", QString());
  Lbl_FontSize = label("Lbl_FontSize", QString());
  Label1 = label("Label1", QStringLiteral("Label1"));
  // Captions only.
  int row = 0;
  for (const char* caption : {"FontColor", "FontStyle", "Label2", "Label3", "Label4", "Anfang", "Ende", "Laenge"})
    label(caption, QString::fromLatin1(caption))->setGeometry(700, 200 + 25 * row++, 200, 20);
  Btn_Ende = new QPushButton(QStringLiteral("Ende"), this);
  nameControl(Btn_Ende, QStringLiteral("Btn_Ende"), QStringLiteral("Ende"));
  // Without autoDefault, Enter in the dialog's lists does not press Ende and close the dialog.
  Btn_Ende->setAutoDefault(false);

  connect(Btn_Ende, &QPushButton::clicked, this, &QDialog::close);
  connect(Cmb_Fonts, &QComboBox::activated, this, &TF_Fonttest::Cmb_FontsSelect);
  connect(Cmb_FontSize, &QComboBox::activated, this, &TF_Fonttest::Cmb_FontSizeSelect);
  connect(Cmb_FontSize->lineEdit(), &QLineEdit::editingFinished, this, &TF_Fonttest::Cmb_FontSizeSelect);
  connect(Cmb_Zoom, &QComboBox::currentTextChanged, this, &TF_Fonttest::Cmb_ZoomChange);
  connect(Toolbar->Btn_Font, &QPushButton::clicked, this, &TF_Fonttest::FontAnzeige);
  resize(959, 753);
}

bool TF_Fonttest::event(QEvent* event) {
  // The base class handles the event first; every activation then reruns FormActivate.
  const bool result = QDialog::event(event);
  if (event->type() == QEvent::WindowActivate) FormActivate();
  return result;
}

void TF_Fonttest::FormActivate() {
  if (!opened_) {
    opened_ = true;
    // Only the first activation empties the pane; later ones leave the formatted text as it is.
    RTF_Memo_Lyrics->LoadRichText(QByteArray());
  }
  QCoreApplication::processEvents();
  AddFontsToComboList();
}

void TF_Fonttest::AddFontsToComboList() {
  Cmb_Fonts->clear();
  Cmb_Fonts->addItems(QFontDatabase::families());
  // The font list's selection follows params_.Name as it stands after Btn_GetAttribClick. findText
  // gives -1 for a name that is not listed, which leaves no entry selected.
  Toolbar->Btn_GetAttribClick();
  Cmb_Fonts->setCurrentIndex(Cmb_Fonts->findText(params_.Name));
  // The point size is rounded before the lookup: 10.6 points looks for "11". A size missing from
  // the list, such as 13, gives -1.
  Cmb_FontSize->setCurrentIndex(Cmb_FontSize->findText(QString::number(qRound(Toolbar->dialogFont().pointSizeF()))));
}

void TF_Fonttest::Cmb_FontSizeSelect() {
  bool ok = false;
  // Spaces around the number are allowed, so " 14 " gives 14. "14.5" or an empty field fails, and
  // nothing is applied.
  const int size = Cmb_FontSize->currentText().trimmed().toInt(&ok);
  if (!ok) {
    Notify(true, QStringLiteral("\"%1\" is an invalid integer").arg(Cmb_FontSize->currentText()), QString(), QString());
    return;
  }
  Toolbar->applySize(size);
  FontAnzeige();
  // The label shows the text position nearest the pane's top-left corner after the new size has
  // reflowed the text.
  Label1->setText(QString::number(RTF_Memo_Lyrics->CharIndexAt(QPoint(1, 1))));
}

void TF_Fonttest::Cmb_ZoomChange() { RTF_Memo_Lyrics->SetZoomFactor(zoomFromText(Cmb_Zoom->currentText())); }

void TF_Fonttest::Cmb_FontsSelect() {
  Toolbar->applyFontName(Cmb_Fonts->currentText());
  FontAnzeige();
}

void TF_Fonttest::FontAnzeige() {
  Lbl_FontName->setText(Toolbar->dialogFont().family());
  Lbl_FontSize->setText(QString::number(qRound(Toolbar->dialogFont().pointSizeF())));
}

void TF_Fonttest::resizeEvent(QResizeEvent* event) {
  QDialog::resizeEvent(event);
  Toolbar->place(5, 3);
  // Only the pane's height and the Ende button follow the window. At the starting size of 959 by
  // 753, the pane is 713 high and Ende sits at 869, 718.
  RTF_Memo_Lyrics->setGeometry(5, 30, 680, height() - 40);
  Cmb_Fonts->setGeometry(700, 30, 240, 25);
  Cmb_FontSize->setGeometry(700, 60, 80, 25);
  Cmb_Zoom->setGeometry(790, 60, 80, 25);
  Lbl_FontName->setGeometry(700, 95, 240, 20);
  Lbl_FontSize->setGeometry(700, 120, 240, 20);
  Label1->setGeometry(700, 145, 240, 20);
  Btn_Ende->setGeometry(width() - 90, height() - 35, 75, 25);
}
