/*
 * Builds the left text area: a tab control whose lyrics page holds a read-only pane with its own
 * zoom buttons, plus two TextListTab objects for the modules and gimmicks pages, each tied to its
 * own zoom and selection number. openTables opens the two list tabs' cursors with the calls cursor
 * between them; closeTables and the destructor release all three. A tab change loads the newly
 * shown list tab's text and reports a help page through onHelpPage, which both list tabs also use
 * for their grid clicks. The window feeds lyrics in through showLyrics and pushes all three zoom
 * values at once through applyZoom.
 */
#include "text_panes.h"

#include <QLabel>
#include <QPushButton>
#include <QTabWidget>

#include "dbase/table.h"
#include "group_frame.h"
#include "memo_text.h"
#include "rich_text_view.h"
#include "u_global.h"

using namespace u_global;

TextPanes::TextPanes(QWidget* window) : QObject(window) {
  PaC_Texte = new QTabWidget(window);
  nameControl(PaC_Texte, QStringLiteral("PaC_Texte"), ID(30));
  // The pages are created without a parent; addTab hands them to the tab control, which then owns
  // them.
  TaS_Lyrics = new QWidget;
  nameControl(TaS_Lyrics, QStringLiteral("TaS_Lyrics"), ID(30));
  TaS_Modules = new QWidget;
  nameControl(TaS_Modules, QStringLiteral("TaS_Modules"), ID(32));
  Tas_Gimmicks = new QWidget;
  nameControl(Tas_Gimmicks, QStringLiteral("Tas_Gimmicks"), ID(33));
  PaC_Texte->addTab(TaS_Lyrics, ID(30));
  PaC_Texte->addTab(TaS_Modules, ID(32));
  PaC_Texte->addTab(Tas_Gimmicks, ID(33));

  RTF_Memo_Lyrics = new RichTextView(TaS_Lyrics);
  nameControl(RTF_Memo_Lyrics, QStringLiteral("RTF_Memo_Lyrics"), ID(30));
  RTF_Memo_Lyrics->setReadOnly(true);
  Btn_ZoomMinus = new QPushButton(QStringLiteral("-"), TaS_Lyrics);
  nameControl(Btn_ZoomMinus, QStringLiteral("Btn_ZoomMinus"), QStringLiteral("Zoom -"));
  Btn_ZoomPlus = new QPushButton(QStringLiteral("+"), TaS_Lyrics);
  nameControl(Btn_ZoomPlus, QStringLiteral("Btn_ZoomPlus"), QStringLiteral("Zoom +"));
  Lbl_ZoomLyrics = new QLabel(QStringLiteral("Zoom"), TaS_Lyrics);
  nameControl(Lbl_ZoomLyrics, QStringLiteral("Lbl_ZoomLyrics"), QStringLiteral("Zoom"));
  Lbl_ZoomLyrics->setAlignment(Qt::AlignCenter);
  // NoFocus keeps a click on a zoom button from taking the focus away from where it was.
  for (QPushButton* b : {Btn_ZoomMinus, Btn_ZoomPlus}) b->setFocusPolicy(Qt::NoFocus);
  connect(Btn_ZoomPlus, &QPushButton::clicked, this, &TextPanes::Btn_ZoomPlusClick);
  connect(Btn_ZoomMinus, &QPushButton::clicked, this, &TextPanes::Btn_ZoomMinusClick);

  Modules = std::make_unique<TextListTab>(
      TaS_Modules,
      TextListTab::Names{"RTF_Memo_Modules", "GrB_Modules", "DBGrid_Modules", "DBN_Modules", "Btn_ZoomModulesPlus",
                         "Btn_ZoomModulesMinus", "Lbl_ZoomModules", 1, "records2.dbf", 14},
      ModulesZoom, CurrentModuleNr);
  Gimmicks = std::make_unique<TextListTab>(
      Tas_Gimmicks,
      TextListTab::Names{"RTF_Memo_Gimmicks", "Grb_Gimmicks", "DBGrid_Gimmicks", "DBN_Gimmicks",
                         "Btn_ZoomGimmicksPlus", "Btn_ZoomGimmicksMinus", "Lbl_ZoomGimmicks", 94, "records4.dbf", 17},
      GimmicksZoom, CurrentGimmickNr);
  // One lambda serves both tabs. helpPage checks onHelpPage first, so clicks that come before the
  // window sets it do nothing.
  Modules->onHelpPage = Gimmicks->onHelpPage = [this](int page) { helpPage(page); };
  connect(PaC_Texte, &QTabWidget::currentChanged, this, &TextPanes::PaC_TexteChange);
}

TextPanes::~TextPanes() { closeTables(); }

void TextPanes::openTables() {
  // Closing first makes a repeated call reopen all three cursors rather than keep the old ones.
  closeTables();
  Modules->openTable();
  calls_ = dbase::Table::open(MDBF_Lw.toStdString(), "records3.dbf", true, false);
  calls_->selectTag("Call");
  Gimmicks->openTable();
}

void TextPanes::closeTables() {
  Modules->closeTable();
  calls_.reset();
  Gimmicks->closeTable();
}

void TextPanes::showLyrics(dbase::Table& songs) {
  // An empty song cursor clears the pane instead of reading a memo.
  if (songs.isEmpty())
    RTF_Memo_Lyrics->LoadRichText(QByteArray());
  else
    LoadMemoText(songs, *RTF_Memo_Lyrics);
  RTF_Memo_Lyrics->SetZoomFactor(LyricsZoom);
}

void TextPanes::PaC_TexteChange() {
  QWidget* showing = PaC_Texte->currentWidget();
  if (showing == TaS_Modules) {
    Modules->show();
    // These help pages match the ones the list tabs report for their grid clicks (14 and 17); any
    // other tab, which is the lyrics page, reports 6.
    helpPage(14);
  } else if (showing == Tas_Gimmicks) {
    Gimmicks->show();
    helpPage(17);
  } else {
    helpPage(6);
  }
}

void TextPanes::zoomShowing(bool in) {
  QWidget* showing = PaC_Texte->currentWidget();
  // Uses the same factors as the buttons, and the lyrics pane goes through the button handlers, so
  // keys and clicks change LyricsZoom alike. The factors do not cancel exactly: 1.0 × 1.05 × 0.95
  // gives 0.9975.
  if (showing == TaS_Modules)
    Modules->zoomBy(in ? 1.05 : 0.95);
  else if (showing == Tas_Gimmicks)
    Gimmicks->zoomBy(in ? 1.05 : 0.95);
  else
    in ? Btn_ZoomPlusClick() : Btn_ZoomMinusClick();
}

void TextPanes::Btn_ZoomPlusClick() {
  // LyricsZoom has no limit here; the view keeps any factor and clamps only what it displays.
  LyricsZoom *= 1.05;
  RTF_Memo_Lyrics->SetZoomFactor(LyricsZoom);
}

void TextPanes::Btn_ZoomMinusClick() {
  LyricsZoom *= 0.95;
  RTF_Memo_Lyrics->SetZoomFactor(LyricsZoom);
}

// There is no tab check: every pane gets its value, whether it is showing or not.
void TextPanes::applyZoom() {
  RTF_Memo_Lyrics->SetZoomFactor(LyricsZoom);
  Modules->applyZoom();
  Gimmicks->applyZoom();
}

// If another tab was showing, currentChanged runs PaC_TexteChange, which reports the lyrics help
// page.
void TextPanes::showLyricsTab() { PaC_Texte->setCurrentWidget(TaS_Lyrics); }

void TextPanes::helpPage(int page) {
  if (onHelpPage) onHelpPage(page);
}
