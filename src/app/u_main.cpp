#include "u_main.h"

#include <QFont>

#include "u_global.h"

using namespace u_global;

TF_Main::TF_Main(QWidget* parent) : QWidget(parent) {
  setObjectName(QStringLiteral("F_Main"));
  setWindowTitle(Titel);
  resize(600, 360);
  Lbl_Titel = new QLabel(Titel, this);
  QFont big = Lbl_Titel->font();
  big.setPixelSize(48);
  big.setBold(true);
  Lbl_Titel->setFont(big);
  Lbl_Titel->setAlignment(Qt::AlignCenter);
  Lbl_Version = new QLabel(ID(66) + QStringLiteral(": ") + ProgVersion, this);
  Lbl_Version->setAlignment(Qt::AlignCenter);
  Lbl_Owner = new QLabel(OwnerNotice, this);
  Lbl_Owner->setAlignment(Qt::AlignCenter);
  Btn_Exit = new QPushButton(ID(35), this);
  connect(Btn_Exit, &QPushButton::clicked, this, &QWidget::close);
  FormResize();
}

void TF_Main::resizeEvent(QResizeEvent* event) {
  QWidget::resizeEvent(event);
  FormResize();
}

void TF_Main::FormResize() {
  const int w = width(), h = height();
  Lbl_Titel->setGeometry(10, 40, w - 20, 70);
  Lbl_Version->setGeometry(10, 130, w - 20, 24);
  Lbl_Owner->setGeometry(10, 160, w - 20, 24);
  Btn_Exit->setGeometry(w / 2 - 60, h - 60, 120, 32);
}
