/*
 * Backs one list tab. The constructor builds the read-only pane, the group with grid, navigator
 * and zoom controls, and wires the grid's signals to the tab. openTable opens the cursor in
 * "NAME_UP" order and attaches it to the grid. Each change of current row then stores the row's NR
 * through the currentNr reference and reloads the pane through show, which ends by applying the
 * zoom held through the zoom reference. Both values are held by reference, so what the tab writes
 * is what the rest of the program reads.
 */
#include "text_list_tab.h"

#include <QLabel>
#include <QPushButton>

#include "db_grid.h"
#include "db_navigator.h"
#include "dbase/table.h"
#include "group_frame.h"
#include "memo_text.h"
#include "rich_text_view.h"
#include "u_global.h"

using namespace u_global;

TextListTab::TextListTab(QWidget* page, Names names, double& zoom, int& currentNr)
    : names_(std::move(names)), zoom_(zoom), currentNr_(currentNr) {
  Memo = new RichTextView(page);
  nameControl(Memo, names_.memo, ID(names_.groupTitle));
  Memo->setReadOnly(true);
  Group = new GroupFrame(ID(names_.groupTitle), page);
  nameControl(Group, names_.group, ID(names_.groupTitle));
  Grid = new DBGrid(Group->client());
  nameControl(Grid, names_.grid, ID(names_.groupTitle));
  // The navigator gets a function rather than the cursor, so it sees each cursor that openTable
  // creates, and null after closeTable.
  Navigator = new DBNavigator([this] { return table_.get(); }, Group->client());
  nameControl(Navigator, names_.navigator, ID(names_.groupTitle));
  ZoomPlus = new QPushButton(QStringLiteral("+"), Group->client());
  nameControl(ZoomPlus, names_.zoomPlus, QStringLiteral("Zoom +"));
  ZoomMinus = new QPushButton(QStringLiteral("-"), Group->client());
  nameControl(ZoomMinus, names_.zoomMinus, QStringLiteral("Zoom -"));
  ZoomLabel = new QLabel(ID(80), Group->client());
  nameControl(ZoomLabel, names_.zoomLabel, ID(80));
  for (QPushButton* b : {ZoomPlus, ZoomMinus}) b->setFocusPolicy(Qt::NoFocus);

  // Memo is the context object, so these connections end when the pane is destroyed. Each click
  // multiplies the zoom by its factor: two plus clicks take 1.0 to 1.1025.
  QObject::connect(ZoomPlus, &QPushButton::clicked, Memo, [this] { zoomBy(1.05); });
  QObject::connect(ZoomMinus, &QPushButton::clicked, Memo, [this] { zoomBy(0.95); });
  QObject::connect(Grid, &DBGrid::titleClicked, Memo, [this] { titleClick(); });
  QObject::connect(Grid, &DBGrid::cellClicked, Memo, [this] { if (onHelpPage) onHelpPage(names_.helpPage); });
  QObject::connect(Grid->tableModel(), &DbTableModel::currentRowChanged, Memo, [this] { rowChanged(); });
}

TextListTab::~TextListTab() { closeTable(); }

void TextListTab::openTable() {
  // Closing first means a second openTable replaces the cursor instead of keeping two open.
  closeTable();
  table_ = dbase::Table::open(MDBF_Lw.toStdString(), names_.fileName.toStdString(), true, false);
  table_->selectTag("NAME_UP");
  table_->first();
  nameUp_ = true;
  Grid->setTable(table_.get());
  // Each entry gives a table column, the interface text of its title and its width. Every column
  // is hidden first, and only these four are shown again.
  const struct { int column; int title; int width; } shown[] = {{1, 5, 36}, {2, 77, 225}, {3, 78, 48}, {4, 79, 46}};
  for (int c = 0; c < Grid->tableModel()->columnCount(); ++c) Grid->setColumnHidden(c, true);
  for (auto [column, title, width] : shown) {
    Grid->setColumnHidden(column, false);
    Grid->setColumn(column, ID(title), width);
  }
  Grid->followCursor();
}

void TextListTab::closeTable() {
  if (!table_) return;
  // The grid lets go of the cursor before the cursor is destroyed.
  Grid->setTable(nullptr);
  table_.reset();
}

bool TextListTab::locateNr(int nr) { return table_ && table_->locate("NR", std::to_string(nr), true, false); }

void TextListTab::rowChanged() {
  // With no cursor or no rows, the pane is cleared and the selection number keeps its last value.
  if (!table_ || table_->isEmpty()) {
    Memo->LoadRichText(QByteArray());
    return;
  }
  currentNr_ = int(table_->integer("NR"));
  show();
}

void TextListTab::show() {
  if (table_ && !table_->isEmpty())
    LoadMemoText(*table_, *Memo);
  else
    Memo->LoadRichText(QByteArray());
  applyZoom();
}

void TextListTab::titleClick() {
  if (!table_) return;
  // nameUp_ is true after openTable, so the first click selects the order already in use; only the
  // second click shows "NAME_DOWN".
  table_->selectTag(nameUp_ ? "NAME_UP" : "NAME_DOWN");
  nameUp_ = !nameUp_;
}

void TextListTab::zoomBy(double factor) {
  zoom_ *= factor;
  applyZoom();
}

void TextListTab::applyZoom() { Memo->SetZoomFactor(zoom_); }
