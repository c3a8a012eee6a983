// The modules and gimmicks editor: new rows (numbers, templates, a missing
// template), the order chosen by column titles, picking a call, the search
// box, gimmicks mode leaving the modules alone, and the menu that opens it.
#include <QAction>
#include <QCryptographicHash>
#include <QDir>
#include <QFile>
#include <QLineEdit>
#include <QPushButton>
#include <QTest>
#include <QToolButton>

#include "db_grid.h"
#include "db_navigator.h"
#include "group_frame.h"
#include "edit_navigator.h"
#include "editor_fixture.h"
#include "main_menu.h"
#include "memo_row_editor.h"
#include "memo_text.h"
#include "text_panes.h"
#include "top_level_watcher.h"
#include "u_menu.h"
#include "u_modules.h"

using namespace u_global;

namespace {

class ModulesTest : public EditorTest {
 protected:
  // The editor reads its new-row templates from Res_Lw in the installation folder, so both
  // templates are copied there; one test deletes one of them again.
  void SetUp() override {
    EditorTest::SetUp();
    QDir(inst.folder()).mkpath(Res_Lw);
    for (const char* name : {"_Modules are not available.rtf", "_Gimmicks are not available.rtf"})
      QFile::copy(QStringLiteral(PROMENIX_SOURCE_DIR "/data/templates/") + name,
                  inst.folder() + '/' + Res_Lw + '/' + name);
  }
  // ModulesMode and the mode's current number are set before the editor is built. Every question
  // is answered Cancel and counted in `asked`.
  void open(bool modules, int nr) {
    ModulesMode = modules;
    (modules ? CurrentModuleNr : CurrentGimmickNr) = nr;
    editor = std::make_unique<TF_Modules>();
    editor->Editor->ask = [this] {
      ++asked;
      return MemoRowEditor::Answer::Cancel;
    };
    editor->show();
    QApplication::processEvents();
  }
  void TearDown() override {
    editor.reset();
    // ModulesMode is a global that open() changes, so it is set back to modules mode for the next
    // test.
    ModulesMode = true;
    EditorTest::TearDown();
  }
  dbase::Table& rows() const { return *editor->Records2(); }
  int nr() const { return int(rows().integer("NR")); }
  QString templateText(const char* name) const {
    QFile f(inst.folder() + '/' + Res_Lw + '/' + name);
    f.open(QIODevice::ReadOnly);
    return QString::fromLatin1(f.readAll());
  }
  int titleColumn(DBGrid* grid, const QString& title) const {
    for (int c = 0; c < grid->tableModel()->columnCount(); ++c)
      if (grid->tableModel()->headerData(c, Qt::Horizontal).toString() == title) return c;
    // -1 when no column has this title.
    return -1;
  }

  std::unique_ptr<TF_Modules> editor;
  int asked = 0;
};

TEST_F(ModulesTest, ANewModuleTakesTheHighestNumberPlusOneAndTheTemplate) {
  open(true, 7);
  EXPECT_EQ(nr(), 7);
  EXPECT_EQ(editor->RTF_Memo_Modules->toPlainText(), "Alpha text");
  // "Zeta" (3) is the alphabetically last row and 4 is in use: the new
  // numbers must be neither.
  editor->DBN_Records2->Insert->click();
  // The rows are 3 Zeta, 7 Alpha and 4 Beta, so the highest number is 7 and Insert gives 8. The
  // Insert key in the grid gives 9 the same way.
  EXPECT_EQ(nr(), 8);
  EXPECT_EQ(QString::fromStdString(rows().text("NAME")), "_Modules are not available.rtf");
  EXPECT_EQ(rows().text("OPEN_BREAK"), "");
  EXPECT_EQ(CurrentModuleNr, 8);
  // Carriage returns and outer white space are dropped on both sides before the stored memo is
  // compared with the template.
  EXPECT_EQ(QString::fromLatin1(memo("records2.dbf", "NR", 8)).remove('\r').trimmed(),
            templateText("_Modules are not available.rtf").remove('\r').trimmed());
  EXPECT_TRUE(editor->RTF_Memo_Modules->toPlainText().startsWith("Module"));
  editor->DBGrid_Records2->setFocus();
  QTest::keyClick(editor->DBGrid_Records2, Qt::Key_Insert);
  EXPECT_EQ(nr(), 9);
  EXPECT_TRUE(messages.isEmpty()) << messages.join('|').toStdString();
}

TEST_F(ModulesTest, AMissingTemplateIsToldAndGivesAnEmptyText) {
  QFile::remove(inst.folder() + '/' + Res_Lw + "/_Gimmicks are not available.rtf");
  // The gimmicks are 9 and 2, so the new row is 10. The missing template gives one message, an
  // empty memo and an empty view, but the template's name still goes into NAME.
  open(false, 9);
  editor->DBN_Records2->Insert->click();
  ASSERT_EQ(messages.size(), 1);
  EXPECT_TRUE(messages[0].startsWith("File handling error occurred. Details: ")) << messages[0].toStdString();
  EXPECT_EQ(nr(), 10);
  EXPECT_EQ(QString::fromStdString(rows().text("NAME")), "_Gimmicks are not available.rtf");
  EXPECT_EQ(memo("records4.dbf", "NR", 10), "");
  EXPECT_EQ(editor->RTF_Memo_Modules->toPlainText(), "");
}

TEST_F(ModulesTest, TheFirstTitleClickOfEachColumnChoosesItsOrder) {
  // ID(5) is clicked in both grids and chooses a different tag in each. Each case opens a fresh
  // editor, so each click is the first in its column.
  const struct { bool calls; QString title; const char* tag; } cases[] = {
      {false, ID(77), "NAME_UP"}, {false, ID(78), "Opener_DO"}, {false, ID(79), "FIGURE_DO"},
      {false, ID(5), "LEVELVONDO"}, {true, ID(5), "LEVEL_UP"}, {true, ID(2), "LEVEL_UP"},
      {true, QStringLiteral("Call"), "CALL-DOWN"}};
  for (const auto& c : cases) {
    open(true, 4);
    DBGrid* grid = c.calls ? editor->DBGrid_Records3 : editor->DBGrid_Records2;
    dbase::Table& table = c.calls ? *editor->Records3() : rows();
    const int column = titleColumn(grid, c.title);
    ASSERT_GE(column, 0) << c.title.toStdString();
    const uint32_t before = table.recno();
    emit grid->titleClicked(column);
    // The index stores tag names upper-cased; they are chosen without regard to case.
    EXPECT_EQ(QString::fromStdString(table.currentTag()).toUpper(), QString::fromLatin1(c.tag).toUpper())
        << c.title.toStdString();
    EXPECT_EQ(table.recno(), before) << "the current row stays";
    editor.reset();
  }
}

TEST_F(ModulesTest, DoubleClickingACallCopiesItsNumbersIntoTheModule) {
  open(true, 4);
  // Zoom is call 77 with sub-number 3. The double click writes these into BIS and BIS_SUBNR of
  // module 4, and the grid shows them at the current row's position under the titles ID(87) and
  // "_".
  editor->Records3()->locate("CALL", "Zoom", false, false);
  QApplication::processEvents();
  emit editor->DBGrid_Records3->rowDoubleClicked();
  EXPECT_EQ(nr(), 4);
  EXPECT_EQ(rows().text("BIS"), "77");
  EXPECT_EQ(rows().text("BIS_SUBNR"), "3");
  const int row = int(rows().position());
  EXPECT_EQ(editor->DBGrid_Records2->tableModel()->index(row, titleColumn(editor->DBGrid_Records2, ID(87))).data(),
            "77");
  EXPECT_EQ(editor->DBGrid_Records2->tableModel()->index(row, titleColumn(editor->DBGrid_Records2, "_")).data(), "3");
}

TEST_F(ModulesTest, SearchDropsPlusAndMinusAndTellsAMiss) {
  open(true, 3);
  editor->Edt_ModulesSearch->setFocus();
  // "b+e-" becomes "be", which finds Beta, number 4.
  QTest::keyClicks(editor->Edt_ModulesSearch, "b+e-");
  EXPECT_EQ(editor->Edt_ModulesSearch->text(), "be");
  EXPECT_EQ(nr(), 4);
  editor->Edt_ModulesSearch->setText("xyz");
  EXPECT_EQ(nr(), 4);
  ASSERT_FALSE(messages.isEmpty());
  // A miss keeps row 4 and shows the text, a carriage return and ID(23).
  EXPECT_EQ(messages.last(), "xyz\r" + ID(23));
}

TEST_F(ModulesTest, GimmicksModeEditsTheGimmicksAndLeavesTheModulesUntouched) {
  // SHA-1 over the three files of records2 (table, memo and index) shows whether gimmicks mode
  // wrote anything to the modules.
  auto digest = [this] {
    QCryptographicHash h(QCryptographicHash::Sha1);
    for (const char* ext : {"dbf", "dbt", "mdx"}) {
      QFile f(inst.dataFolder() + "/records2." + ext);
      f.open(QIODevice::ReadOnly);
      h.addData(f.readAll());
    }
    return h.result();
  };
  const QByteArray before = digest();
  const int moduleNr = CurrentModuleNr;
  open(false, 2);
  EXPECT_EQ(nr(), 2);
  EXPECT_EQ(editor->RTF_Memo_Modules->toPlainText(), "Gimmick two text");
  EXPECT_EQ(editor->GrB_Records2->title(), "Gimmicks");
  editor->DBN_Records2->Insert->click();
  editor->RTF_Memo_Modules->selectAll();
  editor->RTF_Memo_Modules->insertPlainText("New gimmick");
  editor->Btn_Save->click();
  editor.reset();
  // The gimmicks' highest number is 9, so the new gimmick is 10; CurrentModuleNr keeps the value
  // it had before.
  EXPECT_EQ(CurrentGimmickNr, 10);
  EXPECT_EQ(CurrentModuleNr, moduleNr);
  QTextDocument doc;
  loadMemoIntoDocument(memo("records4.dbf", "NR", 10), &doc);
  EXPECT_EQ(doc.toPlainText(), "New gimmick");
  EXPECT_EQ(digest(), before);
}

TEST_F(ModulesTest, ANavigatorMoveAsksBeforeUnsavedTextIsLost) {
  // Next would leave module 7 while "X" is unsaved, so the question comes, and Cancel keeps the
  // row and the text.
  open(true, 7);  // Alpha, the first by name
  editor->RTF_Memo_Modules->setFocus();
  QTest::keyClicks(editor->RTF_Memo_Modules, "X");
  editor->DBN_Records2->Moves->Next->click();
  EXPECT_EQ(asked, 1);
  EXPECT_EQ(nr(), 7) << "cancelled: back on the row being edited";
  EXPECT_TRUE(editor->RTF_Memo_Modules->toPlainText().contains("X"));
}

TEST_F(ModulesTest, TheMenusOpenTheEditorForModulesAndForGimmicks) {
  auto menu = std::make_unique<TF_Menu>();
  menu->show();
  QApplication::processEvents();
  const struct { QAction* action; bool modules; int lastByName; } cases[] = {
      {menu->Menu->Men_Modules, true, 3}, {menu->Menu->Men_Gimmicks, false, 2}};
  for (auto [action, modules, lastByName] : cases) {
    ASSERT_TRUE(action->isEnabled());
    // `modules` is copied by an init-capture because a structured binding cannot be captured
    // directly in C++17.
    TopLevelWatcher watcher([&, modules = modules](QWidget* w) {
      auto* editor = dynamic_cast<TF_Modules*>(w);
      if (!editor) return false;
      EXPECT_EQ(ModulesMode, modules);
      editor->Records2()->last();
      editor->Btn_Exit->click();
      return true;
    });
    action->trigger();
    EXPECT_EQ(watcher.handled(), 1);
    // Mode goes back to modules after the gimmicks editor closes, and the menu's tab shows the row
    // the editor left as current.
    EXPECT_TRUE(ModulesMode);
    EXPECT_TRUE(menu->isVisible());
    TextListTab& tab = modules ? *menu->Texts->Modules : *menu->Texts->Gimmicks;
    EXPECT_EQ(int(tab.table()->integer("NR")), lastByName);
  }
}

}  // namespace
