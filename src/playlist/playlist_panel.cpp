#include "playlist_panel.h"

#include <QHeaderView>
#include <QPushButton>
#include <QStyle>
#include <QTableWidget>
#include <QToolButton>

#include "group_frame.h"
#include "u_global.h"

using namespace u_global;

PlaylistPanel::PlaylistPanel(QWidget* window) : QObject(window) {
  GrB_PlayList1 = new GroupFrame(QStringLiteral("PlayList"), window);
  nameControl(GrB_PlayList1, QStringLiteral("GrB_PlayList1"), QStringLiteral("PlayList"));
  QWidget* c = GrB_PlayList1->client();

  StrG_PlayList1 = new QTableWidget(0, 4, c);
  nameControl(StrG_PlayList1, QStringLiteral("StrG_PlayList1"), QStringLiteral("PlayList"));
  StrG_PlayList1->setColumnHidden(0, true);  // the fixed column has no width
  StrG_PlayList1->verticalHeader()->setVisible(false);
  StrG_PlayList1->setEditTriggers(QAbstractItemView::NoEditTriggers);
  StrG_PlayList1->setSelectionBehavior(QAbstractItemView::SelectRows);
  StrG_PlayList1->setSelectionMode(QAbstractItemView::ContiguousSelection);
  StrG_PlayList1->verticalHeader()->setSectionResizeMode(QHeaderView::Interactive);

  auto picture = [c](const QString& name, QStyle::StandardPixmap icon, int tip) {
    auto* b = new QToolButton(c);
    nameControl(b, name, ID(tip));
    b->setIcon(c->style()->standardIcon(icon));
    b->setToolTip(ID(tip));
    b->setFocusPolicy(Qt::NoFocus);
    return b;
  };
  auto button = [c](const QString& name, const QString& caption, const QString& accessible) {
    auto* b = new QPushButton(caption, c);
    nameControl(b, name, accessible);
    b->setFocusPolicy(Qt::NoFocus);
    return b;
  };
  BitBtn_Play_PlayList1 = picture(QStringLiteral("BitBtn_Play_PlayList1"), QStyle::SP_MediaPlay, 13);
  BitBtn_PLayListPause = picture(QStringLiteral("BitBtn_PLayListPause"), QStyle::SP_MediaPause, 14);
  BitBtn_StopPlayList = button(QStringLiteral("BitBtn_StopPlayList"), QString(), ID(15));
  BitBtn_StopPlayList->setIcon(c->style()->standardIcon(QStyle::SP_MediaStop));
  BitBtn_StopPlayList->setToolTip(ID(15));
  Btn_MoveUp = button(QStringLiteral("Btn_MoveUp"), QStringLiteral("↑"), QStringLiteral("↑"));
  Btn_MoveDown = button(QStringLiteral("Btn_MoveDown"), QStringLiteral("↓"), QStringLiteral("↓"));
  Btn_DelRow = button(QStringLiteral("Btn_DelRow"), ID(101) + QLatin1Char(' ') + ID(102),
                      ID(101) + QLatin1Char(' ') + ID(102));
  Btn_DeletePlayList1 = button(QStringLiteral("Btn_DeletePlayList1"), ID(101) + QStringLiteral(" Playlist"),
                               ID(101) + QStringLiteral(" Playlist"));
  reset();
}

void PlaylistPanel::setColumns(const QString& nr, int nrWidth, const QString& title, int titleWidth,
                               const QString& length, int lengthWidth) {
  StrG_PlayList1->setHorizontalHeaderLabels({QString(), nr, title, length});
  StrG_PlayList1->setColumnWidth(1, nrWidth);
  StrG_PlayList1->setColumnWidth(2, titleWidth);
  StrG_PlayList1->setColumnWidth(3, lengthWidth);
}

void PlaylistPanel::reset() {
  StrG_PlayList1->setRowCount(0);
  for (QWidget* b : std::initializer_list<QWidget*>{BitBtn_Play_PlayList1, BitBtn_PLayListPause, BitBtn_StopPlayList,
                                                    Btn_DelRow, Btn_DeletePlayList1, Btn_MoveUp, Btn_MoveDown})
    b->hide();
}
