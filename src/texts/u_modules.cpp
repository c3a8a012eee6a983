/*
 * Builds and drives the modules/gimmicks editor. ModulesMode, read once into modulesMode_, picks
 * records2.dbf or records4.dbf as records2_, and CurrentModuleNr or CurrentGimmickNr as the number
 * kept on the shown row. records3.dbf is opened read-only for the calls list. The editable rows
 * grid and its navigator work on records2_: navigator insert and delete go to Records2AfterInsert
 * and deleteRow, and double clicks on either grid go to pickCall. Column title clicks step
 * SortToggle members through index tags, and releaseTables detaches the editor and both grids
 * before freeing the tables.
 */
#include "u_modules.h"

#include <QApplication>
#include <QKeyEvent>
#include <QLineEdit>
#include <QMessageBox>
#include <QPushButton>

#include "db_grid.h"
#include "dbase/table.h"
#include "edit_navigator.h"
#include "editor_search.h"
#include "format_toolbar.h"
#include "group_frame.h"
#include "memo_row_editor.h"
#include "u_global.h"

using namespace u_global;

namespace {

// Mode name, used as the group caption, the naming context of the controls and the window's
// caption text.
QString kindOf(bool modules) { return modules ? QStringLiteral("Modules") : QStringLiteral("Gimmicks"); }

}  // namespace

// Each SortToggle holds a column title and two tag names for next() to choose from. levelToggle_
// and callLevelToggle_ share the title ID(5) but serve different grids.
TF_Modules::TF_Modules(QWidget* parent)
    : EditorWindow({QStringLiteral("F_Modules"), QStringLiteral("RTF_Memo_Modules"), kindOf(ModulesMode),
                    QStringLiteral("Edt_ModulesSearch")},
                   ModulesFrame, ModulesFontParams, parent),
      RTF_Memo_Modules(Memo),
      Edt_ModulesSearch(SearchBox),
      modulesMode_(ModulesMode),
      nameToggle_{ID(77), "NAME_UP", "NAME_DOWN", true},
      openerToggle_{ID(78), "Opener_UP", "Opener_DO", false},
      figureToggle_{ID(79), "FIGURE_UP", "FIGURE_DO", false},
      levelToggle_{ID(5), "LEVELVONUP", "LEVELVONDO", false},
      callLevelToggle_{ID(5), "LEVEL_UP", "LEVEL_DOWN", true},
      callToggle_{QStringLiteral("Call"), "CALL-UP", "CALL-DOWN", false} {
  try {
    FormCreate();
  } catch (...) {
    releaseTables();  // the grids must not outlive an opened table
    throw;
  }
}

TF_Modules::~TF_Modules() { releaseTables(); }

// The editor and both grids are unbound before either table is freed. This window installs no
// application-wide filter, so there is none to remove.
void TF_Modules::releaseTables() {
  Editor->setTable(nullptr);
  DBGrid_Records2->setTable(nullptr);
  DBGrid_Records3->setTable(nullptr);
  records2_.reset();
  records3_.reset();
}

// Returns a reference, so callers can both read and assign the mode's global number.
int& TF_Modules::currentNr() const { return modulesMode_ ? CurrentModuleNr : CurrentGimmickNr; }

// The rows grid edits in place: typing, the platform edit key or a click on a selected cell starts
// editing, and Tab moves between cells. The navigator gets a getter rather than a pointer because
// records2_ is opened only later, in FormCreate.
void TF_Modules::createControls() {
  const QString kind = kindOf(modulesMode_);
  GrB_Records2 = new GroupFrame(kind, this);
  nameControl(GrB_Records2, QStringLiteral("GrB_Records2"), kind);
  DBGrid_Records2 = new DBGrid(GrB_Records2->client());
  nameControl(DBGrid_Records2, QStringLiteral("DBGrid_Records2"), kind);
  DBGrid_Records2->tableModel()->setEditable(true);
  DBGrid_Records2->setEditTriggers(QAbstractItemView::AnyKeyPressed | QAbstractItemView::EditKeyPressed |
                                   QAbstractItemView::SelectedClicked);
  DBGrid_Records2->setTabKeyNavigation(true);
  DBN_Records2 = new EditNavigator([this] { return records2_.get(); }, DBGrid_Records2, EditNavigator::WithInsertAndDelete, this);
  nameControl(DBN_Records2, QStringLiteral("DBN_Records2"), kind);
  GrB_Calls = new GroupFrame(QStringLiteral("Callerlab"), this);
  nameControl(GrB_Calls, QStringLiteral("GrB_Calls"), QStringLiteral("Callerlab"));
  DBGrid_Records3 = new DBGrid(GrB_Calls->client());
  nameControl(DBGrid_Records3, QStringLiteral("DBGrid_Records3"), QStringLiteral("Callerlab"));
}

// records2_ is ordered by NAME_UP and positioned by NR; records3_ is ordered by CALL_UP and starts
// on its first row.
void TF_Modules::FormCreate() {
  createControls();
  // Opening the table moves the grid, which would change the number.
  const int remembered = currentNr();
  const std::string folder = MDBF_Lw.toStdString();
  records2_ = dbase::Table::open(folder, modulesMode_ ? "records2.dbf" : "records4.dbf", false, false);
  records2_->selectTag("NAME_UP");
  records2_->locate("NR", std::to_string(remembered), false, false);
  DBGrid_Records2->setTable(records2_.get());
  // Model columns 1 to 6 are shown with these titles and widths; the loop below keeps column 0 and
  // any column past 6 hidden.
  const struct { int column; QString title; int width; } columns2[] = {
      {1, ID(5), 35}, {2, ID(77), 230}, {3, ID(78), 45}, {4, ID(79), 45}, {5, ID(87), 50}, {6, QStringLiteral("_"), 25}};
  for (int c = 0; c < DBGrid_Records2->tableModel()->columnCount(); ++c) DBGrid_Records2->setColumnHidden(c, true);
  for (const auto& [column, title, width] : columns2) {
    DBGrid_Records2->setColumnHidden(column, false);
    DBGrid_Records2->setColumn(column, title, width);
  }
  DBGrid_Records2->followCursor();
  currentNr() = remembered;

  // The calls are only read.
  records3_ = dbase::Table::open(folder, "records3.dbf", true, false);
  // Opened read-only, so the calls grid is bound without an editor or navigator.
  records3_->selectTag("CALL_UP");
  records3_->first();
  DBGrid_Records3->setTable(records3_.get());
  // Only the titles and widths of columns 0 to 3 are set here, and column 1 gets an empty title;
  // no calls column is hidden.
  const struct { int column; QString title; int width; } columns3[] = {
      {0, ID(2), 35}, {1, QString(), 20}, {2, QStringLiteral("Call"), 280}, {3, ID(5), 35}};
  for (const auto& [column, title, width] : columns3) DBGrid_Records3->setColumn(column, title, width);

  // Keeps the mode's number on the row just loaded; an empty table leaves it unchanged.
  Editor->onLoaded = [this] {
    if (records2_ && !records2_->isEmpty()) currentNr() = int(records2_->integer("NR"));
  };

  connect(Btn_Save, &QPushButton::clicked, this, &TF_Modules::Btn_SaveClick);
  connect(Edt_ModulesSearch, &QLineEdit::textChanged, this, &TF_Modules::Edt_ModulesSearchChange);
  connect(DBGrid_Records2, &DBGrid::titleClicked, this, &TF_Modules::DBGrid_Records2TitleClick);
  connect(DBGrid_Records3, &DBGrid::titleClicked, this, &TF_Modules::DBGrid_Records3TitleClick);
  // Both grids' double clicks go to the same slot, which checks the rows grid's current column and
  // the calls grid's current index.
  connect(DBGrid_Records2, &DBGrid::rowDoubleClicked, this, &TF_Modules::DBGrid_Records2DblClick);
  connect(DBGrid_Records3, &DBGrid::rowDoubleClicked, this, &TF_Modules::DBGrid_Records2DblClick);
  connect(DBGrid_Records3, &DBGrid::cellClicked, this, [this] { setHelpPage(15); });
  // The navigator hands insert, delete and refresh to this window; refresh rebinds the rows grid
  // to records2_.
  DBN_Records2->onInsert = [this] { Records2AfterInsert(); };
  DBN_Records2->onDelete = [this] { deleteRow(); };
  DBN_Records2->onRefresh = [this] { DBGrid_Records2->setTable(records2_.get()); };
  connect(DBN_Records2, &EditNavigator::clicked, this, &TF_Modules::DBN_Records2Click);
  // The memo's viewport (not the memo itself), the search box, both groups and the rows grid are
  // filtered, for help pages and for the grid's Insert key.
  for (QWidget* w : {static_cast<QWidget*>(RTF_Memo_Modules->viewport()), static_cast<QWidget*>(Edt_ModulesSearch),
                     static_cast<QWidget*>(GRB_Search), static_cast<QWidget*>(GrB_Calls),
                     static_cast<QWidget*>(DBGrid_Records2)})
    w->installEventFilter(this);
}

// Restores the frame, binds the editor (loading the current row) and presets the font. The help
// page is 14 for modules and 17 for gimmicks.
void TF_Modules::FormActivate() {
  restoreFrame();
  DBGrid_Records2->viewport()->update();
  ModulDaten();
  QCoreApplication::processEvents();
  presetFont();
  setHelpPage(modulesMode_ ? 14 : 17);
}

void TF_Modules::ModulDaten() { Editor->setTable(records2_.get()); }

void TF_Modules::resizeEvent(QResizeEvent* event) {
  QDialog::resizeEvent(event);
  FormResize();
}

// The rows group takes the search group's width and half of the remaining height: memo bottom 700
// and search height 100 give (700-100-80)*0.5 = 260. The navigator sits 2 pixels under it at
// 245x25. The calls group follows at three quarters of the rows group's width minus 23, and Save
// and Exit sit to its right, aligned with its bottom.
void TF_Modules::FormResize() {
  placeEditingArea(ID(modulesMode_ ? 32 : 33));
  const QRect memo = RTF_Memo_Modules->geometry();
  GrB_Records2->setGeometry(GRB_Search->x(), GRB_Search->y() + GRB_Search->height(), GRB_Search->width(),
                            RoundHalfEven((memo.top() + memo.height() - GRB_Search->height() - 80) * 0.5));
  DBGrid_Records2->setGeometry(0, 0, GrB_Records2->width() - 3, GrB_Records2->height() - 23);
  DBN_Records2->setGeometry(GrB_Records2->x(), GrB_Records2->y() + GrB_Records2->height() + 2, 245, 25);
  const QRect nav = DBN_Records2->geometry();
  GrB_Calls->setGeometry(GrB_Records2->x(), nav.top() + nav.height(), RoundHalfEven(GrB_Records2->width() * 0.75) - 23,
                         memo.height() - nav.top() - nav.height() + 30);
  DBGrid_Records3->setGeometry(0, 0, GrB_Calls->width() - 2, GrB_Calls->height() - 20);
  Btn_Save->setGeometry(GrB_Calls->x() + GrB_Calls->width() + 5, GrB_Calls->y() + GrB_Calls->height() - 25, 75, 25);
  Btn_Exit->setGeometry(Btn_Save->x() + Btn_Save->width() + 5, Btn_Save->y(), 75, 25);
}

// Does nothing without records2_, or when confirmLeave refuses to leave unsaved text. A template
// that cannot be read is reported, yet the row is still appended with whatever text readTemplate
// returned, the mode's template name and nextTextRowNr. Table errors are reported and not
// rethrown.
void TF_Modules::Records2AfterInsert() {
  if (!records2_ || !Editor->confirmLeave()) return;
  const QString name = templateName(modulesMode_);
  const TemplateText text = readTemplate(Res_Lw + QLatin1Char('/') + name);
  if (!text.error.isEmpty()) Notify(true, QStringLiteral("File handling error occurred. Details: "), text.error, QString());
  try {
    appendTextRow(*records2_, nextTextRowNr(*records2_), name, text.text);
  } catch (const std::exception& e) {
    Notify(true, QString::fromLocal8Bit(e.what()), QString(), QString());
  }
}

// An empty table, or any answer but Yes, leaves the row in place.
void TF_Modules::deleteRow() {
  if (!records2_ || records2_->isEmpty()) return;
  if (QMessageBox::question(this, windowTitle(), QStringLiteral("Delete record?")) != QMessageBox::Yes) return;
  // The text of a deleted row has nowhere to go: it is not asked about.
  RTF_Memo_Modules->document()->setModified(false);
  records2_->remove();
}

// Runs after every navigator button. After Delete the grid is repainted, the number follows
// whichever row is now current, and the editor reloads only when no edit is pending.
void TF_Modules::DBN_Records2Click(const QString& button) {
  setHelpPage(14);
  if (button == QLatin1String("Delete")) DBGrid_Records2->viewport()->update();
  if (records2_ && !records2_->isEmpty()) currentNr() = int(records2_->integer("NR"));
  // A move has loaded its row's text already; unsaved changes stay.
  if (!Editor->modified()) ModulDaten();
}

// Copies only when both tables are open and either the rows grid's current column is 5 or 6 or the
// calls grid has a current cell. A double click in column 2 with no call selected, for example,
// does nothing. pickCall errors are reported and not thrown.
void TF_Modules::DBGrid_Records2DblClick() {
  const int column = DBGrid_Records2->currentIndex().column();
  if (!records2_ || !records3_ || (column != 5 && column != 6 && !DBGrid_Records3->currentIndex().isValid())) return;
  try {
    pickCall(*records2_, *records3_);
  } catch (const std::exception& e) {
    Notify(true, QString::fromLocal8Bit(e.what()), QString(), QString());
  }
}

// The first of the four row toggles whose title equals the header advances and selects the tag it
// returns. An unmatched title only repaints.
void TF_Modules::DBGrid_Records2TitleClick(int column) {
  if (!records2_) return;
  if (!records2_->isEmpty()) currentNr() = int(records2_->integer("NR"));
  const QString title = DBGrid_Records2->tableModel()->headerData(column, Qt::Horizontal).toString();
  for (SortToggle* t : {&nameToggle_, &openerToggle_, &figureToggle_, &levelToggle_})
    if (title == t->title) {
      records2_->selectTag(t->next());
      break;
    }
  DBGrid_Records2->viewport()->update();
}

// The ID(2) and ID(5) headers (columns 0 and 3) share callLevelToggle_, and the Call header drives
// callToggle_; column 1, whose title is empty, changes nothing.
void TF_Modules::DBGrid_Records3TitleClick(int column) {
  if (!records3_) return;
  const QString title = DBGrid_Records3->tableModel()->headerData(column, Qt::Horizontal).toString();
  if (title == ID(5) || title == ID(2))
    records3_->selectTag(callLevelToggle_.next());
  else if (title == callToggle_.title)
    records3_->selectTag(callToggle_.next());
  DBGrid_Records3->viewport()->update();
}

// When locateName finds no name, the search text is reported with ID(23).
void TF_Modules::Edt_ModulesSearchChange() {
  const std::optional<QString> text = searchText();
  if (!text) return;
  setHelpPage(4);
  if (records2_ && !locateName(*records2_, "NAME", *text)) Notify(true, *text, ID(23), QString());
}

void TF_Modules::Btn_SaveClick() { Editor->save(); }

// A mouse press chooses the help page by area: 14 for the memo, 13 for the search box and 15 for
// the search group or the calls group.
bool TF_Modules::eventFilter(QObject* watched, QEvent* event) {
  if (event->type() == QEvent::MouseButtonPress) {
    if (watched == RTF_Memo_Modules->viewport()) setHelpPage(14);
    if (watched == Edt_ModulesSearch) setHelpPage(13);
    if (watched == GRB_Search || watched == GrB_Calls) setHelpPage(15);
  }
  // The grid's own insert key (a cell being edited has the key itself).
  if (event->type() == QEvent::KeyPress && watched == DBGrid_Records2 &&
      static_cast<QKeyEvent*>(event)->key() == Qt::Key_Insert) {
    // Handled here and consumed, so the grid itself never sees Insert.
    Records2AfterInsert();
    return true;
  }
  return QDialog::eventFilter(watched, event);
}

