/*
 * Shows a PlaylistEntries list in a table widget and drives it from the panel's buttons. Each
 * handler changes the list first, then redraws with showList, showButtons or showSelection, and
 * ends in selectionMoved, which hands the selected entry to the window's onSelectSong callback.
 * The showing_ flag is set while the panel itself changes the grid, so the currentCellChanged
 * those changes emit is not taken for a user's choice. Mouse presses and context menus on the
 * frame and the grid viewport call onHelpPage with kHelpPage.
 */
#include "playlist_panel.h"

#include <QEvent>
#include <QHeaderView>
#include <QPushButton>
#include <QStyle>
#include <QTableWidget>
#include <QToolButton>
#include <algorithm>

#include "group_frame.h"
#include "playlist_cell_delegate.h"
#include "u_global.h"

using namespace u_global;

namespace {
constexpr int kHelpPage = 8;
constexpr int kFirstDataColumn = 1;  // column 0 is the hidden fixed column
}  // namespace

PlaylistPanel::PlaylistPanel(QWidget* window) : QObject(window) {
  GrB_PlayList1 = new GroupFrame(QStringLiteral("PlayList"), window);
  nameControl(GrB_PlayList1, QStringLiteral("GrB_PlayList1"), QStringLiteral("PlayList"));
  QWidget* c = GrB_PlayList1->client();

  // The table starts with no rows and four columns: the hidden column 0 and the data columns 1 to
  // 3.
  StrG_PlayList1 = new QTableWidget(0, 4, c);
  nameControl(StrG_PlayList1, QStringLiteral("StrG_PlayList1"), QStringLiteral("PlayList"));
  StrG_PlayList1->setColumnHidden(0, true);  // the fixed column has no width
  StrG_PlayList1->verticalHeader()->setVisible(false);
  // The cells are display-only; entries change only through the handlers below.
  StrG_PlayList1->setEditTriggers(QAbstractItemView::NoEditTriggers);
  StrG_PlayList1->setSelectionBehavior(QAbstractItemView::SelectRows);
  // One selected entry: what is highlighted is what the buttons act on.
  StrG_PlayList1->setSelectionMode(QAbstractItemView::SingleSelection);
  StrG_PlayList1->verticalHeader()->setSectionResizeMode(QHeaderView::Interactive);
  StrG_PlayList1->setItemDelegate(new PlaylistCellDelegate(StrG_PlayList1));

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
  // This button is a QPushButton with an icon and no caption, unlike the other two transport
  // buttons.
  BitBtn_StopPlayList = button(QStringLiteral("BitBtn_StopPlayList"), QString(), ID(15));
  BitBtn_StopPlayList->setIcon(c->style()->standardIcon(QStyle::SP_MediaStop));
  BitBtn_StopPlayList->setToolTip(ID(15));
  Btn_MoveUp = button(QStringLiteral("Btn_MoveUp"), QStringLiteral("↑"), QStringLiteral("↑"));
  Btn_MoveDown = button(QStringLiteral("Btn_MoveDown"), QStringLiteral("↓"), QStringLiteral("↓"));
  Btn_DelRow = button(QStringLiteral("Btn_DelRow"), ID(101) + QLatin1Char(' ') + ID(102),
                      ID(101) + QLatin1Char(' ') + ID(102));
  Btn_DeletePlayList1 = button(QStringLiteral("Btn_DeletePlayList1"), ID(101) + QStringLiteral(" Playlist"),
                               ID(101) + QStringLiteral(" Playlist"));

  // The slot takes only the new row from the signal. The row is -1 when the grid loses its current
  // cell, and that case is skipped.
  connect(StrG_PlayList1, &QTableWidget::currentCellChanged, this, [this](int row) {
    if (!showing_ && row >= 0) StrG_PlayList1AfterSelection();
  });
  connect(Btn_DelRow, &QPushButton::clicked, this, &PlaylistPanel::Btn_DelRowClick);
  connect(Btn_MoveUp, &QPushButton::clicked, this, &PlaylistPanel::Btn_MoveUpClick);
  connect(Btn_MoveDown, &QPushButton::clicked, this, &PlaylistPanel::Btn_MoveDownClick);
  connect(Btn_DeletePlayList1, &QPushButton::clicked, this, &PlaylistPanel::Btn_DeletePlayList1Click);
  // The callbacks are optional; while one is unset, its button does nothing.
  connect(BitBtn_Play_PlayList1, &QToolButton::clicked, this, [this] { if (onPlay) onPlay(); });
  connect(BitBtn_PLayListPause, &QToolButton::clicked, this, [this] { if (onPause) onPause(); });
  connect(BitBtn_StopPlayList, &QPushButton::clicked, this, [this] { if (onStop) onStop(); });
  GrB_PlayList1->installEventFilter(this);
  StrG_PlayList1->viewport()->installEventFilter(this);
  // The panel starts empty, so showButtons hides every button until an entry arrives.
  reset();
}

void PlaylistPanel::setColumns(const QString& nr, int nrWidth, const QString& title, int titleWidth,
                               const QString& length, int lengthWidth) {
  // Column 0 gets an empty header label and no width, since it is hidden.
  StrG_PlayList1->setHorizontalHeaderLabels({QString(), nr, title, length});
  StrG_PlayList1->setColumnWidth(1, nrWidth);
  StrG_PlayList1->setColumnWidth(2, titleWidth);
  StrG_PlayList1->setColumnWidth(3, lengthWidth);
}

void PlaylistPanel::reset() {
  entries_.clear();
  showList();
  showButtons();
}

// ---- handlers ----------------------------------------------------------------------

void PlaylistPanel::FillPlayList1(const PlaylistEntry& entry) {
  helpPage();
  entries_.add(entry);
  showList();
  showButtons();
  // add() selects the new entry, so it is reported to the window at once.
  selectionMoved();
}

void PlaylistPanel::StrG_PlayList1AfterSelection() {
  // select() refuses an out-of-range row, and then nothing is reported.
  if (entries_.select(StrG_PlayList1->currentRow())) selectionMoved();
}

void PlaylistPanel::Btn_DelRowClick() {
  helpPage();
  if (!entries_.removeSelected()) return;
  showList();
  showButtons();
  // After the last entry goes, nothing is selected and nothing is reported.
  if (!entries_.isEmpty()) selectionMoved();
}

void PlaylistPanel::Btn_MoveUpClick() {
  helpPage();
  if (!entries_.moveUp()) return;
  showList();
  // The moved entry is still selected and is reported again.
  selectionMoved();
}

void PlaylistPanel::Btn_MoveDownClick() {
  helpPage();
  if (!entries_.moveDown()) return;
  showList();
  selectionMoved();
}

void PlaylistPanel::Btn_DeletePlayList1Click() {
  helpPage();
  // reset() clears the list and redraws it, which hides the buttons.
  reset();
}

void PlaylistPanel::selectNext() {
  // The list itself is unchanged, so the grid's current cell is only moved, not refilled.
  if (!entries_.selectNext()) return;
  showSelection();
  selectionMoved();
}

// ---- showing -----------------------------------------------------------------------

void PlaylistPanel::showList() {
  showing_ = true;
  // setRowCount drops the items of removed rows. Existing items are reused and only their texts
  // are set.
  StrG_PlayList1->setRowCount(entries_.count());
  for (int row = 0; row < entries_.count(); ++row) {
    const PlaylistEntry& e = entries_.at(row);
    const QString texts[] = {e.nr, e.name, e.length};
    for (int i = 0; i < 3; ++i) {
      QTableWidgetItem* item = StrG_PlayList1->item(row, kFirstDataColumn + i);
      if (!item) {
        item = new QTableWidgetItem;
        // The flags lack ItemIsEditable, which keeps the cells read-only.
        item->setFlags(Qt::ItemIsSelectable | Qt::ItemIsEnabled);
        StrG_PlayList1->setItem(row, kFirstDataColumn + i, item);
      }
      item->setText(texts[i]);
    }
  }
  showing_ = false;
  showSelection();
}

void PlaylistPanel::showSelection() {
  showing_ = true;
  const int row = entries_.selectedIndex();
  if (row == PlaylistEntries::kNone) {
    // (-1, -1) leaves the grid with no current cell.
    StrG_PlayList1->setCurrentCell(-1, -1);
  } else {
    // Keep the caller's column when the grid has one; the row is what counts.
    const int column = std::max(StrG_PlayList1->currentColumn(), kFirstDataColumn);
    StrG_PlayList1->setCurrentCell(row, column);
  }
  showing_ = false;
}

void PlaylistPanel::showButtons() {
  const int n = entries_.count();
  // Play, pause, stop and both delete buttons need one entry; the move buttons need two.
  for (QWidget* b : std::initializer_list<QWidget*>{BitBtn_Play_PlayList1, BitBtn_PLayListPause, BitBtn_StopPlayList,
                                                    Btn_DelRow, Btn_DeletePlayList1})
    b->setVisible(n >= 1);
  Btn_MoveUp->setVisible(n >= 2);
  Btn_MoveDown->setVisible(n >= 2);
}

void PlaylistPanel::selectionMoved() {
  // Nothing is reported when the list is empty or no callback is set.
  if (const PlaylistEntry* e = entries_.selected(); e && onSelectSong) onSelectSong(*e);
}

void PlaylistPanel::helpPage() {
  if (onHelpPage) onHelpPage(kHelpPage);
}

bool PlaylistPanel::eventFilter(QObject* watched, QEvent* event) {
  if (event->type() == QEvent::MouseButtonPress || event->type() == QEvent::ContextMenu) helpPage();
  // The base call returns false, so the event still reaches the frame or the viewport.
  return QObject::eventFilter(watched, event);
}
