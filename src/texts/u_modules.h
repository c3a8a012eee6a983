// TF_Modules: the modules and gimmicks editor. ModulesMode, when the
// window is created, decides whether it edits the modules (records2.dbf,
// CurrentModuleNr) or the gimmicks (records4.dbf, CurrentGimmickNr); the
// other table is never touched.
//
// The left half edits the current row's text under the formatting toolbar
// (MemoRowEditor: Save stores it; unsaved changes are never dropped without
// a question). The right half has a search box by name, the editable grid
// of the rows with its ten-button navigator, and the read-only calls list
// (records3.dbf) in the group "Callerlab": a double click copies the
// current call's number and sub-number into the current row's BIS and
// BIS_SUBNR. A new row (navigator insert, or the Insert key in the grid)
// gets the highest number in use plus one, its kind's template name and the
// template file's text, and is stored at once. Column titles switch the
// order (text_rows.h, SortToggle).
//
// The window opens on the mode's current number and keeps it on the row
// shown. The caller creates it, shows it modally (exec) and destroys it;
// ModulesFrame keeps its frame, ModulesFontParams the toolbar's font
// parameters from one opening to the next.
//
// Errors: a table that cannot be opened throws dbase::Error out of the
// constructor; later table errors and a missing template are reported
// through Notify and lose nothing.
#pragma once

#include <memory>

#include "editor_window.h"
#include "text_rows.h"

class DBGrid;
class EditNavigator;

namespace dbase {
class Table;
}

inline TFontParams ModulesFontParams;

class TF_Modules : public EditorWindow {
 public:
  explicit TF_Modules(QWidget* parent = nullptr);
  ~TF_Modules() override;

  RichTextView* const RTF_Memo_Modules;
  QLineEdit* const Edt_ModulesSearch;
  GroupFrame* GrB_Records2;
  DBGrid* DBGrid_Records2;
  EditNavigator* DBN_Records2;
  GroupFrame* GrB_Calls;
  DBGrid* DBGrid_Records3;

  dbase::Table* Records2() const { return records2_.get(); }
  dbase::Table* Records3() const { return records3_.get(); }

  void FormActivate() override;
  void FormResize();
  void ModulDaten();
  void Records2AfterInsert();
  void DBN_Records2Click(const QString& button);
  void DBGrid_Records2DblClick();
  void DBGrid_Records2TitleClick(int column);
  void DBGrid_Records3TitleClick(int column);
  void Edt_ModulesSearchChange();
  void Btn_SaveClick();

 protected:
  bool eventFilter(QObject* watched, QEvent* event) override;
  void resizeEvent(QResizeEvent* event) override;
  bool tablesOpen() const override { return records2_ != nullptr; }
  void releaseTables() override;

 private:
  void FormCreate();
  void createControls();
  int& currentNr() const;
  void deleteRow();

  const bool modulesMode_;
  std::unique_ptr<dbase::Table> records2_;
  std::unique_ptr<dbase::Table> records3_;
  SortToggle nameToggle_, openerToggle_, figureToggle_, levelToggle_, callLevelToggle_, callToggle_;
};
