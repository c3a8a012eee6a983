/*
 * Builds the song search boxes and the song grid inside a given window and drives the song table
 * behind them. openTable opens the table read-only and shared, hands it to the grid and registers
 * a listener. Until then every move does nothing. The listener compares record numbers so that
 * songChanged fires only when the current song or the data changes. An event filter on both boxes
 * selects each box's search tag on focus, and grid clicks are forwarded as signals for help pages,
 * playing and the playlist.
 */
#include "song_list_panel.h"

#include <QEvent>
#include <QLabel>
#include <QLineEdit>
#include <QRegularExpressionValidator>

#include "db_grid.h"
#include "dbase/table.h"
#include "group_frame.h"
#include "rtf/code_page.h"
#include "search_text.h"
#include "u_global.h"

using namespace u_global;

namespace {

// Tags chosen by a click on the title of columns 0 to 4.
const char* const kTitleTags[] = {"LFD_NR", "TITEL", "Dauer", "Level", "Artist"};

// Rows moved by Page Down and Page Up.
constexpr size_t kPageRows = 25;

QLabel* label(const QString& name, const QString& text, QWidget* parent) {
  auto* l = new QLabel(text, parent);
  nameControl(l, name, text);
  return l;
}

}  // namespace

SongListPanel::SongListPanel(QWidget* window) : QObject(window) {
  GrB_Search = new GroupFrame(ID(29), window);
  nameControl(GrB_Search, QStringLiteral("GrB_Search"), ID(29));
  Lbl_RecordSuch = label(QStringLiteral("Lbl_RecordSuch"), ID(31), GrB_Search->client());
  Edt_RecordSearch = new QLineEdit(GrB_Search->client());
  nameControl(Edt_RecordSearch, QStringLiteral("Edt_RecordSearch"), ID(31));
  Edt_RecordSearch->setMaxLength(50);
  Lbl_NoSearch = label(QStringLiteral("Lbl_NoSearch"), ID(109), GrB_Search->client());
  Edt_NoSearch = new QLineEdit(GrB_Search->client());
  nameControl(Edt_NoSearch, QStringLiteral("Edt_NoSearch"), ID(109));
  Edt_NoSearch->setMaxLength(4);
  // Together with the maximum length of 4, the validator admits only up to four digits, so an
  // empty box is the only text that fails toInt.
  Edt_NoSearch->setValidator(new QRegularExpressionValidator(QRegularExpression(QStringLiteral("[0-9]{0,4}")), Edt_NoSearch));
  Lbl_RecordSuch->setBuddy(Edt_RecordSearch);
  Lbl_NoSearch->setBuddy(Edt_NoSearch);

  GrB_Records = new GroupFrame(QStringLiteral("Songs"), window);
  nameControl(GrB_Records, QStringLiteral("GrB_Records"), QStringLiteral("Songs"));
  DBGrid_Records = new DBGrid(GrB_Records->client());
  nameControl(DBGrid_Records, QStringLiteral("DBGrid_Records"), QStringLiteral("Songs"));

  // The filter sees focus and mouse events before the boxes do and never consumes them.
  for (QLineEdit* e : {Edt_RecordSearch, Edt_NoSearch}) e->installEventFilter(this);
  connect(Edt_RecordSearch, &QLineEdit::textChanged, this, &SongListPanel::Edt_RecordSearchChange);
  connect(Edt_NoSearch, &QLineEdit::textChanged, this, &SongListPanel::Edt_NoSearchChange);
  connect(DBGrid_Records, &DBGrid::titleClicked, this, &SongListPanel::DBGrid_RecordsTitleClick);
  connect(DBGrid_Records, &DBGrid::cellClicked, this, [this] { emit helpPage(6); });
  connect(DBGrid_Records, &DBGrid::rowDoubleClicked, this, &SongListPanel::playRequested);
  connect(DBGrid_Records, &DBGrid::rightButtonPressed, this, &SongListPanel::addToPlaylistRequested);
}

SongListPanel::~SongListPanel() { closeTable(); }

void SongListPanel::openTable(const QString& tag) {
  // Closing first means a repeated open never leaves a second listener on an old table.
  closeTable();
  records_ = dbase::Table::open(MDBF_Lw.toStdString(), "records.dbf", /*readOnly=*/true, /*exclusive=*/false);
  records_->selectTag(tag.toStdString());
  records_->first();
  // Records the first song as already shown, so the listener's first report of it emits no
  // songChanged.
  shownRecno_ = records_->recno();
  listener_ = records_->addListener([this](dbase::Change c) { tableChanged(int(c)); });
  DBGrid_Records->setTable(records_.get());
  DBGridRecords();
}

void SongListPanel::closeTable() {
  if (!records_) return;
  // The grid is detached and the listener removed before the table is freed, so neither can reach
  // a deleted table.
  DBGrid_Records->setTable(nullptr);
  records_->removeListener(listener_);
  records_.reset();
  shownRecno_ = 0;
}

QString SongListPanel::currentTag() const {
  return records_ ? QString::fromStdString(records_->currentTag()) : QString();
}

int SongListPanel::currentSongNr() const {
  // Returns 0 both without a table and for an empty one.
  return records_ && !records_->isEmpty() ? int(records_->integer("LFD_NR")) : 0;
}

bool SongListPanel::locateSong(int nr) {
  return records_ && records_->locate("LFD_NR", std::to_string(nr), true, false);
}

void SongListPanel::DBGridRecords() {
  const struct { int title; int width; } columns[] = {{2, 35}, {3, 240}, {4, 55}, {5, 38}, {6, 200}, {7, 70}, {8, 120}};
  // Only the first seven columns get titles and widths from the list, and every column after them
  // is hidden.
  for (int c = 0; c < 7; ++c) DBGrid_Records->setColumn(c, ID(columns[c].title), columns[c].width);
  for (int c = 7; c < DBGrid_Records->tableModel()->columnCount(); ++c) DBGrid_Records->setColumnHidden(c, true);
}

void SongListPanel::tableChanged(int change) {
  // A move or a re-sort that keeps the same song needs no new lyrics; a
  // change of the data may have changed them.
  const uint32_t recno = records_->recno();
  // A move back onto the shown song emits nothing, while a data change emits even when the record
  // number stays the same.
  if (change == int(dbase::Change::DataChanged) || recno != shownRecno_) {
    shownRecno_ = recno;
    emit songChanged();
  }
}

// ---- moves --------------------------------------------------------------------

void SongListPanel::first() { if (records_) records_->first(); }
void SongListPanel::last() { if (records_) records_->last(); }
void SongListPanel::next() { if (records_) records_->next(); }
void SongListPanel::prior() { if (records_) records_->prior(); }

// A page is one move, not 25 steps: the songs passed over never become
// current, so their lyrics and song files are not read on the way. The
// result and the end flags are those the 25 steps would leave.
bool SongListPanel::pageDown() {
  // The example traces assume 30 rows, so the last position is 29. At position 5, 5 + 25 = 30
  // passes the end, so the move goes to row 29 and then steps past it. It returns true because the
  // 25th step is exactly that step. At position 10 it returns false.
  if (!records_ || records_->eof()) return false;
  const size_t pos = records_->position(), last = records_->rowCount() - 1;
  if (pos + kPageRows <= last) {
    records_->moveTo(pos + kPageRows);
    return true;
  }
  if (pos != last) records_->moveTo(last);
  records_->next();  // the step past the last row
  return pos + kPageRows == last + 1;  // that step was the last of the page
}

bool SongListPanel::pageUp() {
  // With fewer than 25 rows above, the move goes to row 0 and steps before it. It returns true
  // only from position 24, where the 25th step is that step.
  if (!records_ || records_->bof()) return false;
  const size_t pos = records_->position();
  if (pos >= kPageRows) {
    records_->moveTo(pos - kPageRows);
    return true;
  }
  if (pos != 0) records_->moveTo(0);
  records_->prior();  // the step before the first row
  return pos + 1 == kPageRows;
}

// ---- handlers -------------------------------------------------------------------

void SongListPanel::DBGrid_RecordsTitleClick(int column) {
  emit helpPage(5);
  // The help page is requested even for a column that has no tag. Columns 5 and beyond only do
  // that.
  if (!records_ || column < 0 || column >= int(std::size(kTitleTags))) return;
  CurrentSongNr = currentSongNr();
  records_->selectTag(kTitleTags[column]);  // the same song stays current
  DBGrid_Records->viewport()->update();
}

void SongListPanel::Edt_RecordSearchEnter() {
  if (records_) records_->selectTag("TITEL");
  SearchFocus = true;
}

void SongListPanel::Edt_RecordSearchExit() { SearchFocus = false; }

void SongListPanel::Edt_RecordSearchChange() {
  const SearchText s = takeVolumeKeys(Edt_RecordSearch->text());
  if (s.changed) {
    // Setting the text emits textChanged again. That nested call removes any further "+" or "-"
    // and emits its own step, so every key pressed gives one step.
    Edt_RecordSearch->setText(s.text);  // runs this handler again with the clean text
    Edt_RecordSearch->setCursorPosition(int(s.text.size()));
    if (s.volumeSteps != 0) emit volumeStep(s.volumeSteps);
    return;
  }
  emit helpPage(4);
  // The box's text is turned into code page 1252 bytes, the form in which the table stores
  // recording names.
  if (records_) records_->locate("RECORDNAME", rtf::encodeCp1252String(s.text).toStdString(), true, true);
}

void SongListPanel::Edt_NoSearchEnter() {
  if (records_) records_->selectTag("Lfd_Nr");
  SearchFocus = true;
}

void SongListPanel::Edt_NoSearchExit() { SearchFocus = false; }

void SongListPanel::Edt_NoSearchChange() {
  bool ok = false;
  const int nr = Edt_NoSearch->text().toInt(&ok);
  // A cleared box fails toInt, so the current row stays where it was.
  if (ok && records_) records_->locate("LFD_NR", std::to_string(nr), true, true);
}

bool SongListPanel::eventFilter(QObject* watched, QEvent* event) {
  // Only the two boxes are filtered, so any event not from the record search box is from the
  // number box.
  const bool text = watched == Edt_RecordSearch;
  if (event->type() == QEvent::FocusIn) {
    text ? Edt_RecordSearchEnter() : Edt_NoSearchEnter();
  } else if (event->type() == QEvent::FocusOut) {
    text ? Edt_RecordSearchExit() : Edt_NoSearchExit();
  } else if (event->type() == QEvent::MouseButtonPress) {
    emit helpPage(4);
  }
  return QObject::eventFilter(watched, event);
}
