/*
 * Builds the player group's controls inside a GroupFrame and keeps pointers to them in public
 * fields, which the window places and wires. Helpers in the anonymous namespace give each control
 * its object and accessible names through nameControl and its tool tip from ID. display() turns a
 * label into a black-and-lime readout, and two painters draw the level meter's scale and bar
 * pixmaps. The constructor only creates and sets up the controls. VU_Balken_Init must run
 * afterwards to put the pictures into the meter labels.
 */
#include "player_panel.h"

#include <QCheckBox>
#include <QLabel>
#include <QLinearGradient>
#include <QPainter>
#include <QPushButton>
#include <QSlider>
#include <QStyle>
#include <QToolButton>

#include "group_frame.h"
#include "u_global.h"

using namespace u_global;

namespace {

// Creates a label and names it. The accessible name falls back to the visible text when none is
// given, so picture-only labels such as the meter parts need an explicit one.
QLabel* label(const QString& name, const QString& text, QWidget* parent, const QString& accessible = {}) {
  auto* l = new QLabel(text, parent);
  nameControl(l, name, accessible.isEmpty() ? text : accessible);
  return l;
}

// The displays: bold lime text on black, centred.
QLabel* display(const QString& name, const QString& text, int tip, QWidget* parent) {
  // The tool tip text doubles as the accessible name, so a screen reader announces the readout's
  // purpose rather than its changing value.
  QLabel* l = label(name, text, parent, ID(tip));
  l->setToolTip(ID(tip));
  l->setAlignment(Qt::AlignCenter);
  // A QLabel paints its Window colour only with auto-fill on, so without this the black set below
  // would not show.
  l->setAutoFillBackground(true);
  QPalette p = l->palette();
  p.setColor(QPalette::Window, Qt::black);
  p.setColor(QPalette::WindowText, QColor(0x00, 0xFF, 0x00));
  l->setPalette(p);
  // A condensed face where there is one, so that "100%" fits its display.
  QFont f(QStringLiteral("DejaVu Sans Condensed"));
  // A pixel size, not a point size, so the text's height does not follow the screen's DPI setting.
  f.setPixelSize(19);
  f.setBold(true);
  l->setFont(f);
  return l;
}

QToolButton* pictureButton(const QString& name, QStyle::StandardPixmap icon, int tip, QWidget* parent) {
  auto* b = new QToolButton(parent);
  nameControl(b, name, ID(tip));
  b->setIcon(parent->style()->standardIcon(icon));
  b->setToolTip(ID(tip));
  b->setFocusPolicy(Qt::NoFocus);
  return b;
}

QPushButton* speedButton(const QString& name, const QString& caption, int tip, QWidget* parent) {
  auto* b = new QPushButton(caption, parent);
  nameControl(b, name, ID(tip));
  b->setToolTip(ID(tip));
  b->setFocusPolicy(Qt::NoFocus);
  return b;
}

// The level meter's scale: silver with a white grid of 12 columns of 15
// pixels in two rows, one row per channel.
QPixmap scalePicture() {
  // The pixmap is 180 by 30 pixels: two rows of 15 pixels, and 180 / 15 gives the 12 columns. The
  // loop draws 13 vertical lines, at x = 0, 15, ... 180, and the bottom line is at y = 29, the
  // last pixel row.
  QPixmap pm(180, 30);
  pm.fill(QColor(0xC0, 0xC0, 0xC0));
  QPainter p(&pm);
  p.setPen(QPen(Qt::white, 1));
  p.drawLine(0, 0, 180, 0);
  for (int x = 0; x <= 180; x += 15) p.drawLine(x, 0, x, 30);
  p.drawLine(0, 15, 185, 15);
  p.drawLine(0, 29, 180, 29);
  return pm;
}

// The bar: green to yellow to red from left to right; its shown width is the level.
QPixmap barPicture() {
  // The bar is one scale row high (15) and the scale's full width, so a bar label resized to width
  // w shows w of the 180 pixels.
  QPixmap pm(180, 15);
  QPainter p(&pm);
  QLinearGradient g(0, 0, 180, 0);
  g.setColorAt(0.0, QColor(0x00, 0xC0, 0x00));
  // Yellow sits at 70% of the width, that is x = 126 of 180.
  g.setColorAt(0.7, QColor(0xFF, 0xE0, 0x00));
  g.setColorAt(1.0, QColor(0xFF, 0x20, 0x00));
  p.fillRect(pm.rect(), g);
  return pm;
}

}  // namespace

// The panel is parented to the window, so it is deleted with the window. Every control is a child
// of the frame's client widget.
PlayerPanel::PlayerPanel(QWidget* window) : QObject(window) {
  GrB_Player = new GroupFrame(QString(), window);
  nameControl(GrB_Player, QStringLiteral("GrB_Player"), QStringLiteral("Player"));
  QWidget* c = GrB_Player->client();

  Lbl_RestzeitAnzeige = display(QStringLiteral("Lbl_RestzeitAnzeige"), QStringLiteral("00:00"), 9, c);
  Lbl_Laenge = display(QStringLiteral("Lbl_Laenge"), QStringLiteral("00:00"), 10, c);
  Lbl_Loop = display(QStringLiteral("Lbl_Loop"), ID(24), 11, c);
  Lbl_Speed = display(QStringLiteral("Lbl_Speed"), QStringLiteral("100%"), 12, c);
  Lbl_RestText = label(QStringLiteral("Lbl_RestText"), ID(26), c);
  Lbl_LaengeText = label(QStringLiteral("Lbl_LaengeText"), ID(4), c);
  Lbl_LoopText = label(QStringLiteral("Lbl_LoopText"), ID(27), c);
  Lbl_SpeedText = label(QStringLiteral("Lbl_SpeedText"), ID(28), c);
  for (QLabel* l : {Lbl_RestText, Lbl_LaengeText, Lbl_LoopText, Lbl_SpeedText}) l->setAlignment(Qt::AlignCenter);

  BitBtn_Play = pictureButton(QStringLiteral("BitBtn_Play"), QStyle::SP_MediaPlay, 13, c);
  BitBtn_Pause = pictureButton(QStringLiteral("BitBtn_Pause"), QStyle::SP_MediaPause, 14, c);
  BitBtn_Stop = pictureButton(QStringLiteral("BitBtn_Stop"), QStyle::SP_MediaStop, 15, c);
  BitBtn_Loop = pictureButton(QStringLiteral("BitBtn_Loop"), QStyle::SP_BrowserReload, 16, c);
  Btn_SpeedUp2 = speedButton(QStringLiteral("Btn_SpeedUp2"), QStringLiteral("++"), 17, c);
  Btn_SpeedUp1 = speedButton(QStringLiteral("Btn_SpeedUp1"), QStringLiteral("+"), 18, c);
  Btn_SpeedNorm = speedButton(QStringLiteral("Btn_SpeedNorm"), QStringLiteral("0"), 19, c);
  Btn_SpeedDown1 = speedButton(QStringLiteral("Btn_SpeedDown1"), QStringLiteral("-"), 20, c);
  Btn_SpeedDown2 = speedButton(QStringLiteral("Btn_SpeedDown2"), QStringLiteral("--"), 21, c);

  LS_Regler = new QSlider(Qt::Horizontal, c);
  nameControl(LS_Regler, QStringLiteral("LS_Regler"), QStringLiteral("Volume"));
  LS_Regler->setRange(0, 100);
  LS_Regler->setTickPosition(QSlider::TicksBelow);
  LS_Regler->setTickInterval(5);
  LS_Regler->setFocusPolicy(Qt::NoFocus);
  Lbl_LS_ReglerText = label(QStringLiteral("Lbl_LS_ReglerText"), QStringLiteral("Volume:"), c);
  Lbl_Lautstaerke = label(QStringLiteral("Lbl_Lautstaerke"), QStringLiteral("100"), c, QStringLiteral("Volume"));

  Chk_AutoPitch = new QCheckBox(QStringLiteral("Autopitch"), c);
  nameControl(Chk_AutoPitch, QStringLiteral("Chk_AutoPitch"), QStringLiteral("Autopitch"));
  Chk_AutoPitch->setChecked(true);
  Chk_AutoPitch->setFocusPolicy(Qt::NoFocus);
  PitchRegler = new QSlider(Qt::Horizontal, c);
  nameControl(PitchRegler, QStringLiteral("PitchRegler"), QStringLiteral("Pitch"));
  // The slider has 13 positions, 0 to 12, and starts at the middle one, 6. A page step of 1 makes
  // a click beside the handle move one position. It starts disabled, while the Autopitch box
  // starts checked.
  PitchRegler->setRange(0, 12);
  PitchRegler->setPageStep(1);
  PitchRegler->setValue(6);
  PitchRegler->setEnabled(false);
  PitchRegler->setFocusPolicy(Qt::NoFocus);
  Lbl_Pitch = label(QStringLiteral("Lbl_Pitch"), QStringLiteral("0"), c, QStringLiteral("Pitch"));
  Lbl_PitchSkala = label(QStringLiteral("Lbl_PitchSkala"), QStringLiteral("0"), c);
  Lbl_PitchSkala->setAlignment(Qt::AlignCenter);

  Img_VU_Komplett = label(QStringLiteral("Img_VU_Komplett"), QString(), c, QStringLiteral("Level"));
  Balken_Links = label(QStringLiteral("Balken_Links"), QString(), c, QStringLiteral("Level L"));
  Balken_Rechts = label(QStringLiteral("Balken_Rechts"), QString(), c, QStringLiteral("Level R"));
  // Left-top alignment anchors the pixmap at the label's left edge. Narrowing the label then cuts
  // the bar from the right, so the label's width becomes the shown level.
  for (QLabel* bar : {Balken_Links, Balken_Rechts}) bar->setAlignment(Qt::AlignLeft | Qt::AlignTop);
  Lbl_Links = label(QStringLiteral("Lbl_Links"), QStringLiteral("L"), c);
  Lbl_Rechts = label(QStringLiteral("Lbl_Rechts"), QStringLiteral("R"), c);
}

void PlayerPanel::VU_Balken_Init() {
  Img_VU_Komplett->setPixmap(scalePicture());
  const QPixmap bar = barPicture();
  for (QLabel* b : {Balken_Links, Balken_Rechts}) {
    b->setPixmap(bar);
    // Width 0 hides the whole bar until a level resizes it; 15 is the bar pixmap's height.
    b->resize(0, 15);
  }
}

void PlayerPanel::setVolumePosition(int percent) {
  LS_Regler->setValue(percent);
  // QSlider::setValue emits valueChanged when the value changes, so any handler the window
  // connected runs too. The label shows the number exactly as passed in.
  Lbl_Lautstaerke->setText(QString::number(percent));
}
