/*
 * Builds the play-log dialog and runs its handlers. One cursor on the play-log table is opened at
 * creation and shown in an editable grid with a navigator that can delete rows. Every control is
 * laid out for the fixed 740 by 730 size. Emptying or packing closes the cursor, runs the file
 * operation and reopens the table, then sets the buttons again. The export box is a hidden group
 * raised over the grid. The cursor is closed on Zurück, on close and in the destructor.
 */
#include "u_playlist.h"

#include <QCloseEvent>
#include <QCoreApplication>
#include <QDir>
#include <QPushButton>
#include <QRadioButton>
#include <QTimer>

#include "db_grid.h"
#include "dbase/table.h"
#include "group_frame.h"
#include "play_log_export.h"
#include "play_log_file.h"
#include "u_global.h"

using namespace u_global;

namespace {

// The dialog's fixed size and the export box's size; FormResize centres the box with them.
constexpr int kWidth = 740, kHeight = 730;
constexpr int kBoxWidth = 230, kBoxHeight = 190;

QPushButton* button(QWidget* parent, const char* name, const QString& caption) {
  auto* b = new QPushButton(caption, parent);
  nameControl(b, QString::fromLatin1(name), caption);
  return b;
}

// The tag a click on column `column`'s title selects; empty: none.
const char* tagForColumn(int column) {
  // Columns 3 and 5 select the same tag. Column 4 is hidden and, like any column past 6, gets an
  // empty tag, so a click on its title leaves the order as it is.
  switch (column) {
    case 0: return "TITEL";
    case 1: return "INTERPRETE";
    case 2: return "BSTNR";
    case 3:
    case 5: return "DATBEG";
    case 6: return "DAUER";
    default: return "";
  }
}

}  // namespace

TF_Playlist::TF_Playlist(QWidget* parent) : QDialog(parent) {
  setObjectName(QStringLiteral("F_Playlist"));
  setWindowTitle(QStringLiteral("Playlist"));
  setModal(true);
  setFixedSize(kWidth, kHeight);  // a fixed border: the layout is for this size only

  DBGrid_Records5 = new DBGrid(this);
  nameControl(DBGrid_Records5, QStringLiteral("DBGrid_Records5"), QStringLiteral("Playlist"));
  DBGrid_Records5->setEditable(true);
  // The navigator reaches the table through this lambda rather than a fixed pointer, so each call
  // sees the current records5_, also after emptying or packing has replaced it.
  DBN_Playlist = new EditNavigator([this] { return records5_.get(); }, DBGrid_Records5, EditNavigator::WithDelete, this);
  nameControl(DBN_Playlist, QStringLiteral("DBN_Playlist"), QStringLiteral("Navigator"));
  Btn_DelPlaylist = button(this, "Btn_DelPlaylist", QStringLiteral("Delete Playlist"));
  Btn_Export = button(this, "Btn_Export", QStringLiteral("Export"));
  Btn_Zurueck = button(this, "Btn_Zurueck", QStringLiteral("Zurück"));
  GrB_Export = new GroupFrame(QStringLiteral("Export"), this);
  nameControl(GrB_Export, QStringLiteral("GrB_Export"), QStringLiteral("Export"));
  GrB_Export->setAutoFillBackground(true);  // drawn over the grid
  // The filter lets a press on the box switch the help page; see eventFilter.
  GrB_Export->installEventFilter(this);
  RG_Format = new GroupFrame(QStringLiteral("Format"), GrB_Export->client());
  nameControl(RG_Format, QStringLiteral("RG_Format"), QStringLiteral("Format"));
  RB_Csv = new QRadioButton(RG_Format->client());
  RB_Text = new QRadioButton(RG_Format->client());
  Btn_Export2 = button(GrB_Export->client(), "Btn_Export2", QStringLiteral("Export"));
  Btn_ZurueckExport = button(GrB_Export->client(), "Btn_ZurueckExport", QString());

  connect(DBGrid_Records5, &DBGrid::titleClicked, this, &TF_Playlist::DBGrid_Records5TitleClick);
  connect(DBN_Playlist, &EditNavigator::clicked, this, &TF_Playlist::DBN_PlaylistClick);
  connect(Btn_DelPlaylist, &QPushButton::clicked, this, &TF_Playlist::Btn_DelPlaylistClick);
  connect(Btn_Export, &QPushButton::clicked, this, &TF_Playlist::Btn_ExportClick);
  connect(Btn_Export2, &QPushButton::clicked, this, &TF_Playlist::Btn_Export2Click);
  connect(Btn_ZurueckExport, &QPushButton::clicked, this, &TF_Playlist::Btn_ZurueckExportClick);
  connect(Btn_Zurueck, &QPushButton::clicked, this, &TF_Playlist::Btn_ZurueckClick);
  FormCreate();
}

TF_Playlist::~TF_Playlist() { closeRecords5(); }

void TF_Playlist::FormCreate() {
  openRecords5();
  // Each entry is a text ID and a width for grid columns 0 to 6. Column 4 has text 0, so the loop
  // skips it and it is hidden below.
  const struct {
    int text;
    int width;
  } columns[] = {{3, 240}, {6, 200}, {7, 70}, {106, 55}, {0, 0}, {104, 65}, {4, 55}};
  for (int c = 0; c < 7; ++c)
    if (columns[c].text) DBGrid_Records5->setColumn(c, ID(columns[c].text), columns[c].width);
  DBGrid_Records5->setColumnHidden(4, true);
  RB_Csv->setText(QStringLiteral("CSV - Komma separated"));
  RB_Text->setText(ID(105));
  nameControl(RB_Csv, QStringLiteral("RB_Csv"), RB_Csv->text());
  nameControl(RB_Text, QStringLiteral("RB_Text"), RB_Text->text());
  RB_Csv->setChecked(true);
  GrB_Export->hide();
  Btn_ZurueckExport->setText(ID(54));
  Btn_ZurueckExport->setAccessibleName(ID(54));
  // Delete Playlist and Export show only when the table opened and holds rows.
  showLogButtons();
}

void TF_Playlist::openRecords5() {
  try {
    // When opening throws, records5_ keeps its value, which is null both at creation and after
    // closeRecords5, so the grid below gets no table and shows empty.
    records5_ = openPlayLogTable(MDBF_Lw.toStdString());
  } catch (const dbase::Error& e) {
    Notify(true, QString::fromLocal8Bit(e.what()), QString(), QString());
  }
  DBGrid_Records5->setTable(records5_.get());
}

void TF_Playlist::closeRecords5() {
  // The grid lets go of the table before the table object is destroyed.
  DBGrid_Records5->setTable(nullptr);
  records5_.reset();
}

void TF_Playlist::showLogButtons() {
  const bool rows = records5_ && !records5_->isEmpty();
  Btn_DelPlaylist->setVisible(rows);
  Btn_Export->setVisible(rows);
}

void TF_Playlist::setHelpPage(int page) {
  // Points the dialog's helpKeyword at the help file with a page anchor: 9 for the window, 10 for
  // the export box.
  setProperty("helpKeyword", Help_Prefix + QStringLiteral("promenix_hilfe.pdf#page=") + QString::number(page));
}

// ---- activation and layout -----------------------------------------------------

void TF_Playlist::showEvent(QShowEvent* event) {
  QDialog::showEvent(event);
  // FormActivate runs only at the first show of this window object, since activated_ is never
  // reset.
  if (!activated_) {
    activated_ = true;
    FormActivate();
  }
}

void TF_Playlist::FormActivate() {
  // A saved frame with a width restores the last position; the size stays fixed.
  if (PlaylistFrame.Width > 0) move(PlaylistFrame.Left, PlaylistFrame.Top);
  setHelpPage(9);
  FormResize();
}

void TF_Playlist::resizeEvent(QResizeEvent* event) {
  QDialog::resizeEvent(event);
  FormResize();
}

void TF_Playlist::FormResize() {
  // The frame is stored only while visible, so a layout run before the window is shown does not
  // overwrite the saved position.
  if (isVisible()) PlaylistFrame = {x(), y(), width(), height()};
  // Everything hangs off the grid rectangle. The navigator row sits at y = 10 + 630 + 20 = 660,
  // and the navigator is centred at x = 10 + (720 - 240) / 2 = 250.
  const QRect grid(10, 10, 720, 630);
  DBGrid_Records5->setGeometry(grid);
  const int navWidth = 240, navHeight = 25;
  const int navTop = grid.y() + grid.height() + 20;
  DBN_Playlist->setGeometry(grid.x() + RoundHalfEven((grid.width() - navWidth) * 0.5), navTop, navWidth, navHeight);
  Btn_DelPlaylist->setGeometry(grid.x(), navTop, 80, navHeight);
  // Export and Zurück align with the grid's right edge at x = 10 + 720 - 75 = 655, one at y 650
  // and the other at 685.
  const int exportLeft = grid.x() + grid.width() - 75;
  const int exportTop = grid.y() + grid.height() + 10;
  Btn_Export->setGeometry(exportLeft, exportTop, 75, navHeight);
  Btn_Zurueck->setGeometry(exportLeft, exportTop + navHeight + 10, 75, navHeight);
  // The export box is centred on the dialog at ((740 - 230) / 2, (730 - 190) / 2) = (255, 270).
  // The geometry below is relative to the box's and the format frame's client areas.
  GrB_Export->setGeometry(RoundHalfEven((width() - kBoxWidth) * 0.5), RoundHalfEven((height() - kBoxHeight) * 0.5),
                          kBoxWidth, kBoxHeight);
  const QRect format(15, 10, 200, 100);
  RG_Format->setGeometry(format);
  const int rowHeight = 30;
  RB_Csv->setGeometry(8, 8, format.width() - 16, rowHeight);
  RB_Text->setGeometry(8, 8 + rowHeight, format.width() - 16, rowHeight);
  const int buttonsTop = format.y() + format.height() + 10;
  Btn_Export2->setGeometry(format.x(), buttonsTop, 75, 25);
  Btn_ZurueckExport->setGeometry(format.x() + format.width() - 75, buttonsTop, 75, 25);
}

// ---- the grid and its navigator ---------------------------------------------------

void TF_Playlist::DBGrid_Records5TitleClick(int column) {
  const char* tag = tagForColumn(column);
  // Without a table, or for a column with an empty tag, the click does nothing.
  if (!records5_ || !*tag) return;
  records5_->selectTag(tag);
  DBGrid_Records5->viewport()->update();
}

void TF_Playlist::DBN_PlaylistClick(const QString& button) {
  if (button == QLatin1String("Delete")) {
    DBGrid_Records5->viewport()->update();
    // Once the last row is deleted, the table is packed, so the deleted records leave the file.
    if (records5_ && records5_->isEmpty()) Records5ZapPack(ZapPackMode::Pack);
  } else if (button == QLatin1String("Refresh")) {
    DBGrid_Records5->viewport()->update();
  }
}

void TF_Playlist::Btn_DelPlaylistClick() { Records5ZapPack(ZapPackMode::Empty); }

void TF_Playlist::Records5ZapPack(ZapPackMode mode) {
  // The cursor is closed first, since emptying and packing need the table alone. Pending events
  // then run before the file work starts.
  closeRecords5();
  QCoreApplication::processEvents();
  try {
    emptyOrPackPlayLog(MDBF_Lw.toStdString(), mode == ZapPackMode::Empty ? PlayLogCleanup::Empty : PlayLogCleanup::Pack);
  } catch (const dbase::Error& e) {
    Notify(true, QString::fromLocal8Bit(e.what()), QString(), QString());
  }
  // The table is reopened even when the operation failed, and the buttons follow the row count it
  // now has.
  openRecords5();
  showLogButtons();
}

// ---- export ---------------------------------------------------------------------

void TF_Playlist::Btn_ExportClick() {
  GrB_Export->show();
  // Raising keeps the box above the grid, which it overlaps.
  GrB_Export->raise();
  setHelpPage(10);
}

void TF_Playlist::GrB_ExportClick() { setHelpPage(10); }

void TF_Playlist::Btn_ZurueckExportClick() { GrB_Export->hide(); }

void TF_Playlist::Btn_Export2Click() {
  const bool written = RB_Csv->isChecked() ? CSV_Export() : TXT_Export();
  if (!written) return;
  // The button blinks as a sign that the file was written.
  Btn_Export2->hide();
  WaitMs(500);
  Btn_Export2->show();
}

bool TF_Playlist::CSV_Export() { return exportAs(PlayLogFormat::Csv); }

bool TF_Playlist::TXT_Export() { return exportAs(PlayLogFormat::Text); }

bool TF_Playlist::exportAs(PlayLogFormat f) {
  // Without a table nothing is written and no message appears.
  if (!records5_) return false;
  QString error;
  bool written = false;
  try {
    // The file goes to the current working directory under the name playLogFileName gives for the
    // format. An error reported by the export and one thrown both end in the same Notify.
    written = exportPlayLog(*records5_, f, QDir::current().filePath(playLogFileName(f)), &error);
  } catch (const dbase::Error& e) {
    error = QString::fromLocal8Bit(e.what());
  }
  if (!written) Notify(true, error, QString(), QString());
  return written;
}

void TF_Playlist::Btn_ZurueckClick() {
  // The frame is saved for the next window. The table is closed before accept so the caller can
  // reopen its own cursors.
  PlaylistFrame = {x(), y(), width(), height()};
  closeRecords5();
  accept();
}

void TF_Playlist::closeEvent(QCloseEvent* event) {
  // closeRecords5 also runs from Zurück and from the destructor.
  closeRecords5();
  QDialog::closeEvent(event);
}

bool TF_Playlist::eventFilter(QObject* watched, QEvent* event) {
  // A press on the export box switches the help to its page. The event is not consumed and goes on
  // to the base class.
  if (watched == GrB_Export && event->type() == QEvent::MouseButtonPress) GrB_ExportClick();
  return QDialog::eventFilter(watched, event);
}
