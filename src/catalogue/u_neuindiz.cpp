#include "u_neuindiz.h"

#include <QCloseEvent>
#include <QCoreApplication>
#include <QLabel>
#include <QPushButton>
#include <QTimer>

#include "program_logo.h"
#include "reorganisation.h"
#include "rounding.h"
#include "u_global.h"

using namespace u_global;

namespace {

constexpr int kWidth = 460, kHeight = 390;
constexpr int kLogoSide = 220;
constexpr int kStatusTop = 265, kStatusHeight = 25;
constexpr int kFailureHeight = 62;  // three lines of the table layer's message
constexpr int kExitWidth = 100, kExitHeight = 25, kExitTop = 340;

QLabel* statusLabel(QWidget* parent, const char* name) {
  auto* label = new QLabel(parent);
  label->setObjectName(QString::fromLatin1(name));
  label->setAlignment(Qt::AlignCenter);
  QFont font = label->font();
  font.setPixelSize(16);
  label->setFont(font);
  return label;
}

}  // namespace

TF_NeuIndiz::TF_NeuIndiz(QWidget* parent) : QDialog(parent) {
  setObjectName(QStringLiteral("F_NeuIndiz"));
  // A frame with only a minimise button: the exit button is the way out.
  setWindowFlags(Qt::Dialog | Qt::CustomizeWindowHint | Qt::WindowTitleHint | Qt::WindowMinimizeButtonHint);
  setWindowIcon(ProgramIcon());
  setModal(true);

  Img_Logo = new QLabel(this);
  Img_Logo->setObjectName(QStringLiteral("Img_Logo"));
  Img_Logo->setPixmap(ProgramLogo(kLogoSide));
  Img_Logo->setAccessibleName(QStringLiteral("Logo"));
  Lbl_MDX_Missing1 = statusLabel(this, "Lbl_MDX_Missing1");
  Lbl_MDX_Missing1->setWordWrap(true);
  Lbl_MDX_Missing2 = statusLabel(this, "Lbl_MDX_Missing2");
  Btn_Exit = new QPushButton(ID(54), this);
  Btn_Exit->setObjectName(QStringLiteral("Btn_Exit"));
  Btn_Exit->setAccessibleName(ID(54));
  Btn_Exit->hide();
  connect(Btn_Exit, &QPushButton::clicked, this, &TF_NeuIndiz::Btn_ExitClick);

  resize(kWidth, kHeight);
  FormResize();
}

void TF_NeuIndiz::FormShow() {
  move(MenuLinks + RoundHalfEven((MenuBreit - width()) * 0.5), MenuOben + RoundHalfEven((MenuHoehe - height()) * 0.5));
  resize(kWidth, kHeight);
}

void TF_NeuIndiz::FormResize() {
  setWindowTitle(Titel + QStringLiteral(" - ") + ID(60));
  if (isVisible()) FormShow();
  const int w = width();
  Img_Logo->setGeometry(RoundHalfEven((w - kLogoSide) * 0.5), 10, kLogoSide, kLogoSide);
  // After a failure the first line carries the table layer's message, which
  // may need up to three lines.
  const bool failed = finished_ && !succeeded_;
  Lbl_MDX_Missing1->setGeometry(0, kStatusTop, w, failed ? kFailureHeight : kStatusHeight);
  Lbl_MDX_Missing2->setGeometry(0, kStatusTop + kStatusHeight, w, kStatusHeight);
  Btn_Exit->setGeometry(RoundHalfEven((w - kExitWidth) * 0.5), kExitTop, kExitWidth, kExitHeight);
}

void TF_NeuIndiz::FormActivate() {
  if (rebuildStarted_) return;  // the rebuild runs once per opening
  rebuildStarted_ = true;
  setProperty("helpKeyword", Help_Prefix + QStringLiteral("promenix_hilfe.pdf#page=17"));
  Btn_Exit->hide();
  Lbl_MDX_Missing1->setText(ID(61));
  Lbl_MDX_Missing1->setAccessibleName(ID(61));
  Lbl_MDX_Missing2->setText(ID(62));
  Lbl_MDX_Missing2->setAccessibleName(ID(62));
  Lbl_MDX_Missing2->show();
  IndexNeu();
  if (succeeded_) {
    WaitMs(2000);  // leave the finished rebuild in view for a moment
    Lbl_MDX_Missing2->hide();
    Lbl_MDX_Missing1->setText(ID(76));
  }
  Lbl_MDX_Missing1->setAccessibleName(Lbl_MDX_Missing1->text());
  Btn_Exit->setText(ID(54));
  Btn_Exit->show();
  Btn_Exit->setDefault(true);
  Btn_Exit->setFocus();
  FormResize();
}

void TF_NeuIndiz::IndexNeu() {
  QCoreApplication::processEvents();  // draw the window and its status texts first
  catalogue::Reorganisation reorganisation(MDBF_Lw.toStdString());
  succeeded_ = reorganisation.run([this](const catalogue::Reorganisation::Step& step) {
    Lbl_MDX_Missing2->setText(QStringLiteral("%1  %2 (%3 / %4)")
                                  .arg(ID(62), QString::fromStdString(step.fileName))
                                  .arg(step.index + 1)
                                  .arg(step.count));
    Lbl_MDX_Missing2->setAccessibleName(Lbl_MDX_Missing2->text());
    QCoreApplication::processEvents();
  });
  finished_ = true;
  if (!succeeded_) {
    // The user sees what stopped the rebuild in the window and in a message.
    const QString message = QString::fromStdString(reorganisation.failure());
    Lbl_MDX_Missing2->hide();
    Lbl_MDX_Missing1->setText(message);
    Lbl_MDX_Missing1->setToolTip(message);
    Notify(true, message, QString(), QString());
  }
}

void TF_NeuIndiz::Btn_ExitClick() { accept(); }

void TF_NeuIndiz::reject() {
  // Escape leaves the window only when the exit button is offered.
  if (Btn_Exit->isVisible()) QDialog::reject();
}

void TF_NeuIndiz::showEvent(QShowEvent* event) {
  QDialog::showEvent(event);
  FormShow();
  // Activation normally starts the rebuild; a platform that never activates
  // the window must not leave the user waiting.
  QTimer::singleShot(0, this, &TF_NeuIndiz::FormActivate);
}

void TF_NeuIndiz::resizeEvent(QResizeEvent* event) {
  QDialog::resizeEvent(event);
  FormResize();
}

void TF_NeuIndiz::changeEvent(QEvent* event) {
  QDialog::changeEvent(event);
  if (event->type() == QEvent::ActivationChange && isActiveWindow())
    QTimer::singleShot(0, this, &TF_NeuIndiz::FormActivate);
}

void TF_NeuIndiz::closeEvent(QCloseEvent* event) {
  if (Btn_Exit->isVisible())
    QDialog::closeEvent(event);
  else
    event->ignore();
}
