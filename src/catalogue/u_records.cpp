/*
 * A modal window for editing the song catalogue. It opens records.dbf for writing and exclusively,
 * in an editable grid with a navigator, a delete button and an exit button. Each time the window
 * becomes active it asks RecordingImport for waiting recordings, and if there are any it offers
 * them in a panel. While that panel is up, the window's own buttons are hidden, so the user has to
 * answer before leaving. Accepting an import prepares each file on a worker thread while a local
 * event loop keeps the window alive, then writes the row on this thread. The window writes the
 * shared CurrentSongNr on posts, title clicks and deletions, and writes RecordsFrame on every
 * resize, move and exit.
 */
#include "u_records.h"

#include <QCloseEvent>
#include <QCoreApplication>
#include <QEventLoop>
#include <QFile>
#include <QFrame>
#include <QLabel>
#include <QPushButton>
#include <QThread>

#include "db_grid.h"
#include "dbase/table.h"
#include "edit_navigator.h"
#include "group_frame.h"
#include "program_logo.h"
#include "recording_import.h"
#include "rounding.h"
#include "rtf/code_page.h"
#include "song_file.h"
#include "u_global.h"

using namespace u_global;
using catalogue::RecordingImport;

namespace {

constexpr int kNavigatorWidth = 245, kNavigatorHeight = 25;
constexpr int kPanelWidth = 260, kPanelHeight = 180;
constexpr int kAnswerWidth = 75, kAnswerHeight = 25, kAnswerLeft = 35, kAnswerTop = 135;

void setCaption(QLabel* label, const QString& text) {
  label->setText(text);
  label->setAccessibleName(text);
}

// Both question panels start hidden. The caption is 75 pixels high (kAnswerTop - 60), so it ends
// above the progress label at y 90 and the answer buttons at y 135.
QFrame* panel(QWidget* parent, const QString& name, QLabel** caption, const char* captionName) {
  auto* frame = new QFrame(parent);
  frame->setFrameStyle(QFrame::Box | QFrame::Plain);
  frame->setAutoFillBackground(true);
  nameControl(frame, name, name);
  *caption = new QLabel(frame);
  (*caption)->setObjectName(QString::fromLatin1(captionName));
  (*caption)->setAlignment(Qt::AlignHCenter | Qt::AlignTop);
  (*caption)->setWordWrap(true);
  (*caption)->setGeometry(10, 10, kPanelWidth - 20, kAnswerTop - 60);
  frame->hide();
  return frame;
}

QPushButton* button(QWidget* parent, const QString& name, const QString& caption) {
  auto* b = new QPushButton(caption, parent);
  nameControl(b, name, caption);
  b->setAutoDefault(false);  // Enter belongs to the grid's cell editor
  return b;
}

}  // namespace

TF_Records::TF_Records(QWidget* parent) : QDialog(parent) {
  setObjectName(QStringLiteral("F_Records"));
  setWindowIcon(ProgramIcon());
  setModal(true);
  FormCreate();
}

// Child widgets are deleted by the QObject base destructor, after records_ is gone, so the grid is
// detached first to keep it from holding a dangling table.
TF_Records::~TF_Records() {
  DBGrid_Records->setTable(nullptr);
  records_.reset();
}

void TF_Records::FormCreate() {
  DBGrid_Records = new DBGrid(this);
  nameControl(DBGrid_Records, QStringLiteral("DBGrid_Records"), ID(31));
  DBGrid_Records->setEditable(true);
  // The navigator reads the table through the lambda on each use, so it sees records_ become null
  // after exit.
  DBN_Records = new EditNavigator([this] { return records_.get(); }, DBGrid_Records, EditNavigator::EditOnly, this);
  nameControl(DBN_Records, QStringLiteral("DBN_Records"), QStringLiteral("Navigator"));
  Btn_DelRecord = button(this, QStringLiteral("Btn_DelRecord"), ID(47));
  Btn_RecordsExit = button(this, QStringLiteral("Btn_RecordsExit"), ID(54));

  Pan_RecFound = panel(this, QStringLiteral("Pan_RecFound"), &Lbl_RecFound, "Lbl_RecFound");
  Lbl_RecProgress = new QLabel(Pan_RecFound);
  Lbl_RecProgress->setObjectName(QStringLiteral("Lbl_RecProgress"));
  Lbl_RecProgress->setAlignment(Qt::AlignCenter);
  Lbl_RecProgress->setGeometry(10, kAnswerTop - 45, kPanelWidth - 20, 40);
  Lbl_RecProgress->setWordWrap(true);
  Btn_RecYes = button(Pan_RecFound, QStringLiteral("Btn_RecYes"), ID(51));
  Btn_RecNo = button(Pan_RecFound, QStringLiteral("Btn_RecNo"), ID(52));
  Pan_RecDel = panel(this, QStringLiteral("Pan_RecDel"), &Lbl_RecDel, "Lbl_RecDel");
  Btn_DelYes = button(Pan_RecDel, QStringLiteral("Btn_DelYes"), ID(51));
  Btn_DelNo = button(Pan_RecDel, QStringLiteral("Btn_DelNo"), ID(52));
  Btn_DelNo->setStyleSheet(QStringLiteral("color: red"));

  connect(Btn_RecYes, &QPushButton::clicked, this, &TF_Records::Btn_RecYesClick);
  connect(Btn_RecNo, &QPushButton::clicked, this, &TF_Records::Btn_RecNoClick);
  connect(Btn_DelRecord, &QPushButton::clicked, this, &TF_Records::Btn_DelRecordClick);
  connect(Btn_DelYes, &QPushButton::clicked, this, &TF_Records::Btn_DelYesClick);
  connect(Btn_DelNo, &QPushButton::clicked, this, &TF_Records::Btn_DelNoClick);
  connect(Btn_RecordsExit, &QPushButton::clicked, this, &TF_Records::Btn_RecordsExitClick);
  connect(DBGrid_Records, &DBGrid::titleClicked, this, &TF_Records::DBGrid_RecordsTitleClick);
  // CurrentSongNr takes the edited row's LFD_NR just before the row is written.
  connect(DBGrid_Records->tableModel(), &DbTableModel::aboutToPost, this, &TF_Records::Dsc_RecordsUpdateData);

  // Throws while another handle holds the table; the caller reports it.
  records_ = dbase::Table::open(MDBF_Lw.toStdString(), "records.dbf", /*readOnly=*/false, /*exclusive=*/true);
  records_->selectTag("Lfd_Nr");
  DBGrid_Records->setTable(records_.get());
  const int widths[] = {35, 240, 55, 38, 200, 70, 120, 240};
  for (int column = 0; column < 8; ++column)
    DBGrid_Records->setColumn(column, column < 7 ? ID(2 + column) : QStringLiteral("Recordname"), widths[column]);
  DBGrid_Records->setColumnHidden(8, true);
  records_->locate("LFD_NR", std::to_string(CurrentSongNr), false, false);

  setCaption(Lbl_RecFound, ID(48));
  setCaption(Lbl_RecDel, ID(46));
  // The window reopens where it was last stored.
  setGeometry(RecordsFrame.Left, RecordsFrame.Top, RecordsFrame.Width, RecordsFrame.Height);
  FormResize();
}

// ---- activation and layout ------------------------------------------------------

void TF_Records::FormActivate() {
  // The question about new recordings is asked once at a time; an import in
  // progress has its list already.
  if (importing_ || Pan_RecFound->isVisible()) return;
  // Checks for waiting recordings again on each activation, unless an import or its question is
  // already under way.
  setGeometry(RecordsFrame.Left, RecordsFrame.Top, RecordsFrame.Width, RecordsFrame.Height);
  setProperty("helpKeyword", Help_Prefix + QStringLiteral("promenix_hilfe.pdf#page=11"));
  NeuePlatten();
}

void TF_Records::FormResize() {
  storeFrame();
  setWindowTitle(Titel + ID(53));
  const int w = width(), h = height();
  // Example: at 800 × 600 the grid is 720 wide at x 40 and 550 high. The navigator row is then at
  // y 565.
  const int gridWidth = RoundHalfEven(w * 0.9);
  const int gridHeight = h - kNavigatorHeight - 25;
  DBGrid_Records->setGeometry(RoundHalfEven((w - gridWidth) * 0.5), 10, gridWidth, gridHeight);
  const int navTop = 10 + gridHeight + 5;
  const int navLeft = RoundHalfEven((w - kNavigatorWidth) * 0.5);
  DBN_Records->setGeometry(navLeft, navTop, kNavigatorWidth, kNavigatorHeight);
  Btn_DelRecord->setGeometry(navLeft + kNavigatorWidth + 20, navTop, 105, kNavigatorHeight);
  // right() is left + width - 1, so the + 1 + 20 leaves a 20-pixel gap.
  Btn_RecordsExit->setGeometry(Btn_DelRecord->geometry().right() + 1 + 20, navTop, 75, kNavigatorHeight);
  // Both panels share one centred rectangle; at 800 × 600 that is (270, 210). The no button sits
  // at 260 - 35 - 75 = 150, mirroring the yes button.
  const QRect panelFrame(RoundHalfEven((w - kPanelWidth) * 0.5), RoundHalfEven((h - kPanelHeight) * 0.5), kPanelWidth,
                         kPanelHeight);
  const int noLeft = kPanelWidth - kAnswerLeft - kAnswerWidth;
  for (auto [frame, yes, no] : {std::tuple{Pan_RecDel, Btn_DelYes, Btn_DelNo},
                                std::tuple{Pan_RecFound, Btn_RecYes, Btn_RecNo}}) {
    frame->setGeometry(panelFrame);
    yes->setGeometry(kAnswerLeft, kAnswerTop, kAnswerWidth, kAnswerHeight);
    no->setGeometry(noLeft, kAnswerTop, kAnswerWidth, kAnswerHeight);
  }
}

void TF_Records::storeFrame() { RecordsFrame = TFrame{x(), y(), width(), height()}; }

// ---- new recordings --------------------------------------------------------------

void TF_Records::NeuePlatten() {
  // With nothing waiting, the window stays as it is.
  newRecordings_ = RecordingImport(NewRec_Lw, Music_Lw).waiting();
  if (newRecordings_.isEmpty()) return;
  setCaption(Lbl_RecFound, ID(48));
  setCaption(Lbl_RecProgress, QString());
  Btn_RecYes->show();
  Btn_RecNo->show();
  Pan_RecFound->show();
  Pan_RecFound->raise();
  // Hides exit, navigator and delete, so the question has to be answered.
  showAnswerButtons(false);
}

void TF_Records::showAnswerButtons(bool show) {
  Btn_RecordsExit->setVisible(show);
  DBN_Records->setVisible(show);
  Btn_DelRecord->setVisible(show);
}

void TF_Records::Btn_RecNoClick() {
  Pan_RecFound->hide();
  newRecordings_.clear();
  showAnswerButtons(true);
}

void TF_Records::Btn_RecYesClick() {
  // importing_ is set first because loop.exec below dispatches events. Activation, Escape and
  // close must find it set and leave the import alone.
  importing_ = true;
  setCaption(Lbl_RecFound, QStringLiteral("Please wait ..."));
  Btn_RecYes->hide();
  Btn_RecNo->hide();
  DBGrid_Records->setEnabled(false);  // no edits while rows are added; it still shows them
  const RecordingImport import(NewRec_Lw, Music_Lw);
  // exchange empties newRecordings_, so no later activation sees a list that has already been
  // handled.
  const QStringList names = std::exchange(newRecordings_, {});
  for (int i = 0; i < names.size(); ++i) {
    setCaption(Lbl_RecProgress, QStringLiteral("%1 / %2\n%3").arg(i + 1).arg(names.size()).arg(names[i]));
    // The file work (tags, copy) runs beside the event loop; the row is
    // written here, where the table lives.
    RecordingImport::Item item;
    QEventLoop loop;
    // The lambda takes item and names[i] by reference. This works because loop.exec returns only
    // after the thread has finished, and wait makes sure it has fully stopped before the delete.
    QThread* worker = QThread::create([&] { item = import.prepare(names[i]); });
    connect(worker, &QThread::finished, &loop, &QEventLoop::quit);
    worker->start();
    loop.exec();
    worker->wait();
    delete worker;
    item = import.finish(*records_, item);
    // A table failure reports the table layer's message; any other status that isn't Imported
    // reports the file's path.
    if (item.status == RecordingImport::Status::TableFailed)
      Notify(true, ID(49), item.message, ID(50));
    else if (item.status != RecordingImport::Status::Imported)
      Notify(true, ID(49), item.path, ID(50));
  }
  // The rows in stored order: the new songs at the end.
  records_->selectTag("");
  Pan_RecFound->hide();
  setCaption(Lbl_RecFound, ID(48));
  setCaption(Lbl_RecProgress, QString());
  showAnswerButtons(true);
  DBGrid_Records->setEnabled(true);
  importing_ = false;
}

// ---- editing and order ---------------------------------------------------------------

void TF_Records::Dsc_RecordsUpdateData() { CurrentSongNr = int(records_->integer("LFD_NR")); }

// The current song number is kept before the order changes, even for columns that have no tag.
// Only columns 0 to 4 pick a tag.
void TF_Records::DBGrid_RecordsTitleClick(int column) {
  if (!records_->isEmpty()) CurrentSongNr = int(records_->integer("LFD_NR"));
  static const char* const tags[] = {"LFD_NR", "TITEL", "Dauer", "Level", "Artist"};
  if (column < 0 || column > 4) return;
  records_->selectTag(tags[column]);
  DBGrid_Records->viewport()->update();
}

// ---- deleting ------------------------------------------------------------------------------

void TF_Records::Btn_DelRecordClick() {
  Pan_RecDel->show();
  Pan_RecDel->raise();
  Tone(880, 250);
  setCaption(Lbl_RecDel, ID(46));
}

void TF_Records::Btn_DelNoClick() { Pan_RecDel->hide(); }

// The panel closes first, and an empty table deletes nothing.
void TF_Records::Btn_DelYesClick() {
  Pan_RecDel->hide();
  if (records_->isEmpty()) return;
  const QString name =
      rtf::decodeCp1252String(records_->text("RECORDNAME"));
  // songFilePath gives no path for a name that resolves outside Music_Lw.
  const std::optional<QString> file = songFilePath(Music_Lw, name);
  if (!file) {
    // A name that reaches outside the music folder: nothing is deleted.
    Notify(true, QStringLiteral("File #%1 \"%2\"").arg(records_->integer("LFD_NR")).arg(name), QString(), ID(23));
    return;
  }
  try {
    QFile::remove(*file);  // a missing file is no error
    // remove marks the row, and pack takes it out for good. A table-layer error is reported, and
    // the steps after the catch still run.
    records_->remove();
    records_->pack();  // also rebuilds every tag
  } catch (const dbase::Error& e) {
    Notify(true, QString::fromLocal8Bit(e.what()), QString(), QString());
  }
  // Example: song 1 becomes 2 and song 7 becomes 6.
  CurrentSongNr = CurrentSongNr == 1 ? 2 : CurrentSongNr - 1;
  DBGrid_Records->viewport()->update();
  // After every delete, any records_1 .dbf, .dbt and .mdx files in the data folder are removed.
  for (const char* ext : {".dbf", ".dbt", ".mdx"})
    QFile::remove(MDBF_Lw + QStringLiteral("/records_1") + QLatin1String(ext));
}

// ---- leaving -----------------------------------------------------------------------------

void TF_Records::Btn_RecordsExitClick() {
  // The table is closed on the way out, which frees the exclusive handle for others.
  storeFrame();
  DBGrid_Records->setTable(nullptr);
  records_.reset();
  accept();
}

void TF_Records::reject() {
  // Escape leaves like the exit button, but never while an answer is due.
  if (Btn_RecordsExit->isVisible() && !importing_) Btn_RecordsExitClick();
}

// Closing is refused during an import, or while a question panel has hidden the exit button.
void TF_Records::closeEvent(QCloseEvent* event) {
  if (importing_ || !Btn_RecordsExit->isVisible()) {
    event->ignore();
    return;
  }
  storeFrame();
  DBGrid_Records->setTable(nullptr);
  records_.reset();
  QDialog::closeEvent(event);
}

// The first show starts FormActivate directly. Later activations go through changeEvent, which
// waits for shown_.
void TF_Records::showEvent(QShowEvent* event) {
  QDialog::showEvent(event);
  if (!shown_) {
    shown_ = true;
    FormActivate();
  }
}

void TF_Records::changeEvent(QEvent* event) {
  QDialog::changeEvent(event);
  if (event->type() == QEvent::ActivationChange && isActiveWindow() && shown_) FormActivate();
}

void TF_Records::resizeEvent(QResizeEvent* event) {
  QDialog::resizeEvent(event);
  FormResize();
}

// RecordsFrame follows every move, so the stored position is never stale.
void TF_Records::moveEvent(QMoveEvent* event) {
  QDialog::moveEvent(event);
  storeFrame();
}
