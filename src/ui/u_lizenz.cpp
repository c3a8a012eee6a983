/*
 * Builds the fixed 790 × 510 licence dialog. On the left is a read-only, wrapping memo with the
 * program's terms. On the right is a column of credits, the development-environment line, a
 * non-wrapping memo with the library licences, the program name and contact, a note and the exit
 * button. FormResize sets the title, centres the dialog and stacks the right column with a running
 * offset, so each extra credit pushes everything below it down 40 pixels. FormResize runs from the
 * constructor and again on every show.
 */
#include "u_lizenz.h"

#include <QLabel>
#include <QPlainTextEdit>
#include <QPushButton>

#include "group_frame.h"
#include "licence_texts.h"
#include "program_logo.h"
#include "u_about.h"
#include "u_global.h"

using namespace u_global;

namespace {

constexpr int kWidth = 790, kHeight = 510;
// 406 + 376 = 782 leaves an 8-pixel margin at the right edge of the 790-wide window.
constexpr int kRight = 406, kRightWidth = 376;  // the right column
constexpr int kCreditHeight = 40;

// The accessible name is set apart from the text, so rich-text captions can get a plain name.
QLabel* smallLabel(QWidget* parent, const QString& name, const QString& text, const QString& accessible) {
  auto* l = new QLabel(text, parent);
  nameControl(l, name, accessible);
  QFont f = l->font();
  f.setPixelSize(11);
  l->setFont(f);
  return l;
}

QPlainTextEdit* memo(QWidget* parent, const char* name, const QString& accessible) {
  auto* m = new QPlainTextEdit(parent);
  nameControl(m, QString::fromLatin1(name), accessible);
  m->setReadOnly(true);
  QFont f = m->font();
  f.setPixelSize(11);
  m->setFont(f);
  // Fixes black text on white, whatever the current style's palette is.
  QPalette p = m->palette();
  p.setColor(QPalette::Base, Qt::white);
  p.setColor(QPalette::Text, Qt::black);
  m->setPalette(p);
  return m;
}

}  // namespace

TF_Lizenz::TF_Lizenz(QWidget* parent) : QDialog(parent) {
  setObjectName(QStringLiteral("F_Lizenz"));
  setWindowFlags(Qt::Dialog | Qt::CustomizeWindowHint | Qt::WindowTitleHint | Qt::WindowMinimizeButtonHint |
                 Qt::WindowCloseButtonHint | Qt::MSWindowsFixedSizeDialogHint);
  setWindowIcon(ProgramIcon());
  setModal(true);

  Mem_Lizenz = memo(this, "Mem_Lizenz", ID(67));
  Mem_Lizenz->setVerticalScrollBarPolicy(Qt::ScrollBarAsNeeded);
  Mem_Lizenz->setLineWrapMode(QPlainTextEdit::WidgetWidth);
  MemoLizenz();

  Label1 = smallLabel(this, QStringLiteral("Label1"), ID(69), ID(69));
  QFont heading = Label1->font();
  heading.setUnderline(true);
  heading.setBold(true);
  Label1->setFont(heading);
  for (const licence::Credit& c : licence::Credits()) {
    // Each credit is three lines: the underlined name, then authors and licence, then the web
    // address. Every field is HTML-escaped, so a "<" or "&" in it shows as written.
    const QString text = QStringLiteral("<u>%1</u><br>%2 - %3<br>%4")
                             .arg(c.name.toHtmlEscaped(), c.authors.toHtmlEscaped(), c.licence.toHtmlEscaped(),
                                  c.web.toHtmlEscaped());
    // Each credit's object name carries the credit's name after "Lbl_Credit_".
    Lbl_Credits << smallLabel(this, QStringLiteral("Lbl_Credit_") + c.name, text, c.name);
  }
  Label11 = smallLabel(this, QStringLiteral("Label11"), ID(70) + QStringLiteral(" ") + licence::DevelopmentEnvironment(),
                       ID(70));
  Memo1 = memo(this, "Memo1", QStringLiteral("Libraries"));
  Memo1->setLineWrapMode(QPlainTextEdit::NoWrap);
  Memo1->setVerticalScrollBarPolicy(Qt::ScrollBarAlwaysOn);
  Memo1->setHorizontalScrollBarPolicy(Qt::ScrollBarAlwaysOn);
  Memo1->setPlainText(licence::LibraryTerms().join(QLatin1Char('\n')));
  Label13 = smallLabel(this, QStringLiteral("Label13"), QStringLiteral("<b>Promenix</b>"), QStringLiteral("Promenix"));
  Lbl_Contact = smallLabel(this, QStringLiteral("Lbl_Contact"), licence::ContactAddress(), licence::ContactAddress());
  Label2 = smallLabel(this, QStringLiteral("Label2"), ID(68), ID(68));
  Label2->setWordWrap(true);
  Btn_Exit = new QPushButton(ID(54), this);
  nameControl(Btn_Exit, QStringLiteral("Btn_Exit"), ID(54));
  Btn_Exit->setDefault(true);
  connect(Btn_Exit, &QPushButton::clicked, this, &TF_Lizenz::Btn_ExitClick);

  setFixedSize(kWidth, kHeight);
  FormResize();
}

void TF_Lizenz::MemoLizenz() {
  Mem_Lizenz->clear();
  Mem_Lizenz->setPlainText(licence::ProgramTerms().join(QLatin1Char('\n')));
}

void TF_Lizenz::FormResize() {
  setWindowTitle(ID(67));
  CentreInMainFrame(this);
  // Half of the 790-pixel width is 395, so the memo spans 8–402, 4 pixels before the right column.
  Mem_Lizenz->setGeometry(8, 8, RoundHalfEven(width() * 0.5), 456);
  Label1->setGeometry(kRight, 8, kRightWidth, 18);
  // Example with three credits: they sit at 30, 70 and 110. Label11 goes at 150, the library memo
  // at 170 (176 high), the name and contact at 350, and Label2 at 368.
  int top = 30;
  for (QLabel* credit : Lbl_Credits) {
    credit->setGeometry(kRight, top, kRightWidth, kCreditHeight);
    top += kCreditHeight;
  }
  Label11->setGeometry(kRight, top, kRightWidth, 16);
  Memo1->setGeometry(kRight, top + 20, kRightWidth, 176);
  top += 20 + 176 + 4;
  Label13->setGeometry(kRight, top, 70, 16);
  Lbl_Contact->setGeometry(kRight + 70, top, kRightWidth - 70, 16);
  Label2->setGeometry(kRight, top + 18, kRightWidth, 28);
  // The button is right-aligned with the column and 8 pixels above the bottom, at y 477.
  Btn_Exit->setGeometry(kRight + kRightWidth - 100, kHeight - 8 - 25, 100, 25);
}

void TF_Lizenz::Btn_ExitClick() { accept(); }

void TF_Lizenz::showEvent(QShowEvent* event) {
  QDialog::showEvent(event);
  // Re-running FormResize on each show re-centres the dialog over the main frame's current place
  // and refreshes the title.
  FormResize();
}
