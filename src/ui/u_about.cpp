/*
 * Builds the fixed 410 × 410 about dialog. A faded logo fills a background label, and centred blue
 * labels for the title, the owner notice and the version sit over it. The exit button accepts the
 * dialog. All geometry is set once in the constructor. Each time the dialog is shown, it is
 * re-centred over the main window's frame, read from the frame globals.
 */
#include "u_about.h"

#include <QLabel>
#include <QPainter>
#include <QPushButton>

#include "group_frame.h"
#include "program_logo.h"
#include "u_global.h"

using namespace u_global;

namespace {

constexpr int kSide = 410;
const QString kBlue = QStringLiteral("color: #0000ff;");

// Every label gets a name and an accessible text equal to its caption, centred blue text and a
// pixel font size. The family changes only when one is given.
QLabel* textLabel(QWidget* parent, const char* name, const QString& text, int pixels, const QString& family = {}) {
  auto* l = new QLabel(text, parent);
  nameControl(l, QString::fromLatin1(name), text);
  l->setAlignment(Qt::AlignCenter);
  l->setStyleSheet(kBlue);
  QFont f = l->font();
  if (!family.isEmpty()) f.setFamily(family);
  f.setPixelSize(pixels);
  l->setFont(f);
  return l;
}

// The logo, faded, as the window's picture: the texts stay readable on it.
QPixmap background() {
  const QPixmap logo = ProgramLogo(kSide);
  // Without a logo, the null pixmap is returned unchanged and the label stays empty.
  if (logo.isNull()) return logo;
  QPixmap faded(logo.size());
  // Copying the device pixel ratio keeps the faded picture at the logo's logical size on
  // high-density screens.
  faded.setDevicePixelRatio(logo.devicePixelRatio());
  faded.fill(Qt::white);
  QPainter p(&faded);
  // Drawing the logo at 18% opacity over white gives the faded look.
  p.setOpacity(0.18);
  p.drawPixmap(0, 0, logo);
  return faded;
}

}  // namespace

void CentreInMainFrame(QWidget* window) {
  // Example: a frame at left 100 and 1000 wide, with the dialog 410 wide, gives 100 + Round(295) =
  // 395.
  window->move(MenuLinks + RoundHalfEven((MenuBreit - window->width()) * 0.5),
               MenuOben + RoundHalfEven((MenuHoehe - window->height()) * 0.5));
}

TF_About::TF_About(QWidget* parent) : QDialog(parent) {
  setObjectName(QStringLiteral("F_About"));
  setWindowFlags(Qt::Dialog | Qt::CustomizeWindowHint | Qt::WindowTitleHint | Qt::WindowMinimizeButtonHint |
                 Qt::WindowCloseButtonHint | Qt::MSWindowsFixedSizeDialogHint);
  setWindowTitle(QStringLiteral("Promenix"));
  setWindowIcon(ProgramIcon());
  setModal(true);

  Image1 = new QLabel(this);
  Image1->setObjectName(QStringLiteral("Image1"));
  Image1->setAccessibleName(QStringLiteral("Logo"));
  Image1->setPixmap(background());
  Lbl_Titel = textLabel(this, "Lbl_Titel", Titel, 32, QStringLiteral("Arial Rounded MT Bold"));
  Lbl_CopyRight = textLabel(this, "Lbl_CopyRight", OwnerNotice, 16);
  Lbl_CopyRight->setWordWrap(true);
  Lbl_Version = textLabel(this, "Lbl_Version", ID(66) + QStringLiteral(": ") + ProgVersion, 13);
  Btn_Exit = new QPushButton(ID(54), this);
  nameControl(Btn_Exit, QStringLiteral("Btn_Exit"), ID(54));
  connect(Btn_Exit, &QPushButton::clicked, this, &TF_About::Btn_ExitClick);
  Btn_Exit->setDefault(true);

  Image1->setGeometry(0, 0, kSide, kSide);
  Lbl_Titel->setGeometry(0, 30, kSide, 50);
  Lbl_CopyRight->setGeometry(10, 290, kSide - 20, 44);
  Lbl_Version->setGeometry(0, 336, kSide, 20);
  // (410 − 100) / 2 = 155 centres the button.
  Btn_Exit->setGeometry((kSide - 100) / 2, 368, 100, 25);
  setFixedSize(kSide, kSide);
}

void TF_About::FormResize() { CentreInMainFrame(this); }

void TF_About::Btn_ExitClick() { accept(); }

void TF_About::showEvent(QShowEvent* event) {
  QDialog::showEvent(event);
  // Centring after the base showEvent, on every show, follows the main frame if it has moved since
  // the last time.
  FormResize();
}
