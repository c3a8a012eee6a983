/*
 * Builds and drives the lyrics editor dialog: the constructor opens records.dbf writable, binds it
 * to a two-column song grid and hooks the shared editor, formatting toolbar, Save button and key
 * preview to it. The song shown follows the table cursor, which the grid, the search box and
 * FormKeyDown move; Editor->onLoaded and a successful Save copy the row's LFD_NR into
 * CurrentSongNr. records_ owns the table, and releaseTables detaches the editor and the grid
 * before freeing it, both on destruction and when construction fails.
 */
#include "u_lyrics.h"

#include <QApplication>
#include <QKeyEvent>
#include <QLineEdit>
#include <QPushButton>

#include "db_grid.h"
#include "dbase/table.h"
#include "editor_search.h"
#include "format_toolbar.h"
#include "group_frame.h"
#include "memo_row_editor.h"
#include "u_global.h"

using namespace u_global;

namespace {

// What the editing area shows before the first song's lyrics replace it.
QByteArray lyricsTemplate() {
  // Raw RTF bytes for LoadRichText: a bold, underlined 16-point heading padded with 38 spaces and
  // ended by '#', then three bold section titles, each followed by a 16-point '###' line.
  return "{\\rtf1\\ansi\\deff0{\\fonttbl{\\f0 Garamond;}}\\f0"
         "\\b\\ul\\fs32 Lyrics Are Not Available" +
         QByteArray(38, ' ') +
         "#\\par\\b0\\ulnone\\fs24\\par"
         "\\b Opener/Break/Closer\\b0\\par\\fs32 ###Opener\\par\\fs24\\par"
         "\\b Tag\\b0\\par\\fs32 ###Tag\\par\\fs24\\par"
         "\\b Figure\\b0\\par\\fs32 ###Figure\\par\\fs24\\par}";
}

// Tags chosen by a click on a column title of the song list.
const std::pair<const char*, const char*> kTitleTags[] = {
    {"No", "LFD_NR"}, {"Title", "TITEL"}, {"Level", "Level"}, {"Artist", "Artist"}, {"Length", "Dauer"}};

}  // namespace

// Passes the form name, memo name, caption text ID(30) and search box name to EditorWindow, then
// aliases its Memo and SearchBox under this form's names; the aliases exist before FormCreate,
// which uses them.
TF_Lyrics::TF_Lyrics(QWidget* parent)
    : EditorWindow({QStringLiteral("F_Lyrics"), QStringLiteral("RTF_Memo_Lyrics"), ID(30),
                    QStringLiteral("Edt_LyricSearch")},
                   LyricsFrame, LyricsFontParams, parent),
      RTF_Memo_Lyrics(Memo),
      Edt_LyricSearch(SearchBox) {
  // The exception is rethrown after cleanup, so the caller still sees the table error.
  try {
    FormCreate();
  } catch (...) {
    releaseTables();  // the grids must not outlive an opened table
    throw;
  }
  // Installed only after FormCreate succeeded; because it is application-wide, eventFilter must
  // check that a key press belongs to this window before handling it.
  qApp->installEventFilter(this);  // key preview
}

TF_Lyrics::~TF_Lyrics() { releaseTables(); }

// The order matters: the filter goes first so no key reaches FormKeyDown during teardown, then the
// editor and the grid drop their table pointer, and only then is the table destroyed.
void TF_Lyrics::releaseTables() {
  qApp->removeEventFilter(this);
  Editor->setTable(nullptr);
  DBGrid_Records->setTable(nullptr);
  records_.reset();
}

// Runs once, from the constructor. Opening the table and letting the grid follow its cursor can
// rewrite CurrentSongNr, so the number is saved before the open and written back after
// followCursor.
void TF_Lyrics::FormCreate() {
  RTF_Memo_Lyrics->LoadRichText(lyricsTemplate());
  GrB_Record = new GroupFrame(QStringLiteral("Lyrics"), this);
  nameControl(GrB_Record, QStringLiteral("GrB_Record"), QStringLiteral("Lyrics"));
  DBGrid_Records = new DBGrid(GrB_Record->client());
  nameControl(DBGrid_Records, QStringLiteral("DBGrid_Records"), QStringLiteral("Lyrics"));

  // Opening the table moves the list, which would change the number.
  const int remembered = CurrentSongNr;
  records_ = dbase::Table::open(MDBF_Lw.toStdString(), "records.dbf", /*readOnly=*/false, /*exclusive=*/false);
  records_->selectTag("LFD_NR");
  // Looks up the row whose LFD_NR equals the remembered number, under the LFD_NR order selected
  // just before.
  records_->locate("LFD_NR", std::to_string(remembered), false, false);
  DBGrid_Records->setTable(records_.get());
  // Leaves only model columns 0 and 1 visible (number and title, set below); column 2 and every
  // later one is hidden.
  for (int c = 0; c < DBGrid_Records->tableModel()->columnCount(); ++c) DBGrid_Records->setColumnHidden(c, c > 1);
  DBGrid_Records->setColumn(0, QStringLiteral("No"), 35);
  DBGrid_Records->setColumn(1, QStringLiteral("Title"), 240);
  DBGrid_Records->followCursor();
  CurrentSongNr = remembered;

  // Runs after the editor has loaded a row's text; an empty table leaves CurrentSongNr unchanged.
  Editor->onLoaded = [this] {
    if (records_ && !records_->isEmpty()) CurrentSongNr = int(records_->integer("LFD_NR"));
  };

  connect(Btn_Save, &QPushButton::clicked, this, &TF_Lyrics::Btn_SaveClick);
  connect(Edt_LyricSearch, &QLineEdit::textChanged, this, &TF_Lyrics::Edt_LyricSearchChange);
  connect(DBGrid_Records, &DBGrid::titleClicked, this, &TF_Lyrics::DBGrid_RecordsTitleClick);
  connect(DBGrid_Records, &DBGrid::cellClicked, this, [this] { setHelpPage(13); });
  // Save appears only when the document's modified flag is set, so text changes that leave the
  // flag clear do not show it.
  connect(RTF_Memo_Lyrics, &QTextEdit::textChanged, this, [this] {
    if (RTF_Memo_Lyrics->document()->isModified()) Btn_Save->show();
  });
  Toolbar->onFormatted = [this] { Btn_Save->show(); };
  // These children are filtered as well, for the memo's FocusOut and for mouse presses that choose
  // the help page. The viewport is listed apart from the memo because mouse presses reach the
  // viewport.
  for (QWidget* w : {static_cast<QWidget*>(RTF_Memo_Lyrics), RTF_Memo_Lyrics->viewport(),
                     static_cast<QWidget*>(Edt_LyricSearch), static_cast<QWidget*>(GRB_Search),
                     static_cast<QWidget*>(GrB_Record)})
    w->installEventFilter(this);
}

// On each activation it restores the saved frame and binds the editor to the table, which loads
// the current song. It then flushes pending events before the toolbar font is preset and hides
// Save, since nothing has been edited yet.
void TF_Lyrics::FormActivate() {
  restoreFrame();
  DBGrid_Records->viewport()->update();
  LyricDaten();
  QCoreApplication::processEvents();
  presetFont();
  setHelpPage(13);
  Btn_Save->hide();
}

void TF_Lyrics::LyricDaten() { Editor->setTable(records_.get()); }

void TF_Lyrics::resizeEvent(QResizeEvent* event) {
  QDialog::resizeEvent(event);
  FormResize();
}

// The record group sits under the search group and is a quarter of MenuBreit plus 30 wide:
// MenuBreit 1000 gives quarter 250 and width 280. Its height is the memo's bottom edge minus the
// search group's height minus 30. Save and Exit sit to its right, aligned with its bottom edge.
void TF_Lyrics::FormResize() {
  placeEditingArea(ID(30));
  const int quarter = RoundHalfEven(MenuBreit * 0.25);
  const QRect memo = RTF_Memo_Lyrics->geometry();
  GrB_Record->setGeometry(GRB_Search->x(), GRB_Search->y() + GRB_Search->height(), quarter + 30,
                          memo.top() + memo.height() - GRB_Search->height() - 30);
  // The grid starts at the group client's top-left and is 23 pixels shorter than the group.
  DBGrid_Records->setGeometry(0, 0, quarter + 30, GrB_Record->height() - 23);
  Btn_Save->setGeometry(GrB_Record->x() + GrB_Record->width() + 20, GrB_Record->y() + GrB_Record->height() - 25, 75,
                        25);
  Btn_Exit->setGeometry(Btn_Save->x() + Btn_Save->width() + 10, Btn_Save->y(), 75, 25);
}

// When Editor->save fails, the button stays visible so the text can be saved again; on success the
// shown row's number is recorded.
void TF_Lyrics::Btn_SaveClick() {
  if (!Editor->save()) return;
  if (records_ && !records_->isEmpty()) CurrentSongNr = int(records_->integer("LFD_NR"));
  Btn_Save->hide();
}

// When searchText yields nothing, no search is run. Otherwise the list switches to title order and
// locateName moves the cursor by RECORDNAME.
void TF_Lyrics::Edt_LyricSearchChange() {
  const std::optional<QString> text = searchText();
  if (!text) return;
  setHelpPage(4);
  if (!records_) return;
  records_->selectTag("TITEL");
  locateName(*records_, "RECORDNAME", *text);
  // Text kept after the question about it (cancelled) can still be saved.
  Btn_Save->setVisible(Editor->modified());
}

// Records the current number before the order changes, then matches the clicked header's text
// against kTitleTags; clicking "Title", for example, selects the tag TITEL. A header not in that
// table changes nothing.
void TF_Lyrics::DBGrid_RecordsTitleClick(int column) {
  if (!records_) return;
  if (!records_->isEmpty()) CurrentSongNr = int(records_->integer("LFD_NR"));
  const QString title = DBGrid_Records->tableModel()->headerData(column, Qt::Horizontal).toString();
  for (auto [caption, tag] : kTitleTags) {
    if (title == QLatin1String(caption)) {
      records_->selectTag(tag);
      DBGrid_Records->viewport()->update();
      return;
    }
  }
}

// Ignored while the search box or the memo has the focus. Page Up/Down step 25 rows and return
// stepRows' result, so a step refused at the list's end is not consumed and reaches the grid.
// Home, End, Up, Down and every other key count as consumed. processEvents lets the grid and the
// editor follow the move before the function returns.
bool TF_Lyrics::FormKeyDown(int key) {
  if (Edt_LyricSearch->hasFocus() || RTF_Memo_Lyrics->hasFocus() || !records_) return false;
  bool consumed = true;
  switch (key) {
    case Qt::Key_PageUp: consumed = stepRows(*records_, -25); break;
    case Qt::Key_PageDown: consumed = stepRows(*records_, 25); break;
    case Qt::Key_End: records_->last(); break;
    case Qt::Key_Home: records_->first(); break;
    case Qt::Key_Up: records_->prior(); break;
    case Qt::Key_Down: records_->next(); break;
    default: break;
  }
  QCoreApplication::processEvents();
  return consumed;
}

// Key presses are taken only for widgets whose top-level window is this dialog. When the memo
// loses focus, Save is shown. A mouse press chooses help page 12 for the search area and 13 for
// the record group or the memo viewport. Every event then also reaches the base filter, unless a
// key was consumed.
bool TF_Lyrics::eventFilter(QObject* watched, QEvent* event) {
  switch (event->type()) {
    case QEvent::KeyPress: {
      auto* w = qobject_cast<QWidget*>(watched);
      if (w && w->window() == this) {
        // Modifier keys alone and the window's own keys go on unhandled.
        const int key = static_cast<QKeyEvent*>(event)->key();
        if (key != Qt::Key_Shift && key != Qt::Key_Control && key != Qt::Key_Alt && FormKeyDown(key)) return true;
      }
      break;
    }
    case QEvent::FocusOut:
      if (watched == RTF_Memo_Lyrics) Btn_Save->show();
      break;
    case QEvent::MouseButtonPress:
      if (watched == GRB_Search || watched == Edt_LyricSearch) setHelpPage(12);
      if (watched == GrB_Record || watched == RTF_Memo_Lyrics->viewport()) setHelpPage(13);
      break;
    default: break;
  }
  return QDialog::eventFilter(watched, event);
}

