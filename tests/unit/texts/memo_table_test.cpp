// LoadMemoText and SaveMemoText over real tables.
#include <gtest/gtest.h>

#include <QTemporaryDir>
#include <QTextBlock>

#include "catalogue/table_layouts.h"
#include "dbase/table.h"
#include "texts/memo_text.h"
#include "texts/rich_text_view.h"

namespace {

// Each test gets a fresh records2.dbf in its own temporary folder with three rows: row 1 with no
// memo set, row 2 with the placeholder and row 3 with RTF.
class MemoTableTest : public ::testing::Test {
 protected:
  void SetUp() override {
    const catalogue::TableLayout* layout = catalogue::findLayout("records2.dbf");
    ASSERT_NE(layout, nullptr);
    dbase::Table::create(folder(), "records2.dbf", layout->schema.fields, layout->tags);
    table_ = dbase::Table::open(folder(), "records2.dbf", false, false);
    addRow(1, "Empty", "");
    addRow(2, "Placeholder", "Lyrics not available\r");
    addRow(3, "Rich", "{\\rtf1\\ansi{\\fonttbl{\\f0 Arial;}}\\qc\\b\\f0\\fs28 Grand Square\\b0\\par}");
    table_->selectTag("NAME_UP");
  }

  void addRow(int nr, const char* name, const std::string& memo) {
    table_->append();
    table_->setInteger("NR", nr);
    table_->setText("NAME", name);
    if (!memo.empty()) table_->setMemo("MODULE", memo);
    table_->post();
  }

  // An ASSERT here only returns from go(), and the calling test carries on after the failure is
  // recorded.
  void go(int nr) { ASSERT_TRUE(table_->locate("NR", std::to_string(nr), false, false)); }

  std::string folder() const { return dir_.path().toStdString(); }

  // Declared before table_ so that it is destroyed after it: the table is closed before its folder
  // is removed.
  QTemporaryDir dir_;
  std::unique_ptr<dbase::Table> table_;
};

}  // namespace

TEST_F(MemoTableTest, LoadsRtfPlainAndEmptyMemos) {
  RichTextView view;
  go(3);
  LoadMemoText(*table_, view);
  EXPECT_EQ(view.toPlainText(), QStringLiteral("Grand Square"));
  const TFontParams p = view.GetTextAttributes(0);
  EXPECT_EQ(p.Name, QStringLiteral("Arial"));
  // \fs28 is in half points, so the size is 14.
  EXPECT_DOUBLE_EQ(p.Size, 14);
  EXPECT_TRUE(p.has(fsBold));
  EXPECT_EQ(view.document()->begin().blockFormat().alignment() & Qt::AlignHorizontal_Mask, Qt::AlignHCenter);

  go(2);
  LoadMemoText(*table_, view);
  EXPECT_EQ(view.toPlainText(), QStringLiteral("Lyrics not available"));

  go(1);
  LoadMemoText(*table_, view);
  EXPECT_TRUE(view.document()->isEmpty());
}

TEST_F(MemoTableTest, SavedTextIsStoredWholeAndSeenByAnotherCursor) {
  // A second cursor opened on the same file; it must see the saved memo once SaveMemoText has
  // posted it.
  auto mainWindow = dbase::Table::open(folder(), "records2.dbf", true, false);
  RichTextView editor;
  go(2);
  LoadMemoText(*table_, editor);
  editor.selectAll();
  // Underlines characters 0 to 5, which spell "Lyrics", and colours them green; index 7 falls in
  // "not", which must stay plain.
  editor.SetSelStart(0);
  editor.SetSelLength(6);
  TFontParams p = editor.GetTextAttributes(0);
  p.Style |= fsUnderline;
  p.Color = QColor(0, 128, 0);
  editor.SetTextAttributes(0, 6, p);
  SaveMemoText(editor, *table_);
  // The save must end the edit, and the stored memo must be exactly the editor's RTF.
  EXPECT_FALSE(table_->editing());
  EXPECT_EQ(QByteArray::fromStdString(table_->memo("MODULE")), editor.SaveRichText());

  ASSERT_TRUE(mainWindow->locate("NR", "2", false, false));
  RichTextView pane;
  LoadMemoText(*mainWindow, pane);
  EXPECT_EQ(pane.SaveRichText(), editor.SaveRichText());
  EXPECT_TRUE(pane.GetTextAttributes(0).has(fsUnderline));
  EXPECT_EQ(pane.GetTextAttributes(0).Color, QColor(0, 128, 0));
  EXPECT_FALSE(pane.GetTextAttributes(7).has(fsUnderline));
}

// SaveMemoText through the cursor opened with true must throw dbase::Error, leave that cursor out
// of edit state and keep row 3's RTF intact.
TEST_F(MemoTableTest, AFailedSaveLeavesTheRowAsItWas) {
  auto readOnly = dbase::Table::open(folder(), "records2.dbf", true, false);
  ASSERT_TRUE(readOnly->locate("NR", "3", false, false));
  RichTextView view;
  view.LoadRichText(QByteArray("new text"));
  EXPECT_THROW(SaveMemoText(view, *readOnly), dbase::Error);
  EXPECT_FALSE(readOnly->editing());
  RichTextView check;
  LoadMemoText(*readOnly, check);
  EXPECT_EQ(check.toPlainText(), QStringLiteral("Grand Square"));
}
