// The font test window: reached from the start window's hidden button; the zoom list, the size list, and the font list
// filled anew at each activation.
#include <QComboBox>
#include <QFontDatabase>
#include <QLabel>
#include <QTest>

#include "editor_fixture.h"
#include <QPushButton>

#include "format_toolbar.h"
#include "top_level_watcher.h"
#include "u_fonttest.h"
#include "u_main.h"

using namespace u_global;

namespace {

class FonttestTest : public EditorTest {};

TEST_F(FonttestTest, ZoomItemsSetTheZoomFactor) {
  TF_Fonttest w;
  w.show();
  const struct { const char* item; double zoom; } cases[] = {{"150%", 1.5}, {"75%", 0.75}, {"", 1.0}, {"200%", 2.0}};
  for (auto [item, zoom] : cases) {
    w.Cmb_Zoom->setCurrentIndex(w.Cmb_Zoom->findText(QString::fromLatin1(item)));
    EXPECT_DOUBLE_EQ(w.RTF_Memo_Lyrics->ZoomFactor(), zoom) << item;
  }
  EXPECT_DOUBLE_EQ(zoomFromText("abc%"), 1.0);
}

TEST_F(FonttestTest, EachActivationFillsTheFontListAnew) {
  TF_Fonttest w;
  w.show();
  w.FormActivate();
  w.FormActivate();
  EXPECT_EQ(w.Cmb_Fonts->count(), QFontDatabase::families().size());
}

TEST_F(FonttestTest, ASizeAppliesToTheSelectionAndANonNumberIsTold) {
  TF_Fonttest w;
  w.show();
  w.FormActivate();
  w.RTF_Memo_Lyrics->insertPlainText("Sample text");
  w.RTF_Memo_Lyrics->SetSelStart(0);
  w.RTF_Memo_Lyrics->SetSelLength(6);
  w.Toolbar->Btn_GetAttribClick();
  w.Cmb_FontSize->setCurrentText("14");
  w.Cmb_FontSizeSelect();
  EXPECT_DOUBLE_EQ(w.RTF_Memo_Lyrics->GetTextAttributes(2).Size, 14);
  EXPECT_NE(w.RTF_Memo_Lyrics->GetTextAttributes(8).Size, 14);
  EXPECT_EQ(w.Lbl_FontSize->text(), "14");
  w.Cmb_FontSize->setCurrentText("1x");
  w.Cmb_FontSizeSelect();
  ASSERT_EQ(messages.size(), 1);
  EXPECT_TRUE(messages[0].contains("1x"));
  EXPECT_DOUBLE_EQ(w.RTF_Memo_Lyrics->GetTextAttributes(2).Size, 14);
}

TEST_F(FonttestTest, TheStartWindowsHiddenButtonOpensIt) {
  TF_Main start;
  start.show();  // as in the program; a dialog over a window never shown is no case of ours
  QApplication::processEvents();
  TopLevelWatcher watcher([](QWidget* w) {
    auto* fonttest = dynamic_cast<TF_Fonttest*>(w);
    if (!fonttest) return false;
    EXPECT_EQ(fonttest->windowTitle(), "Fonttest");
    EXPECT_EQ(fonttest->RTF_Memo_Lyrics->toPlainText(), "");
    fonttest->Btn_Ende->click();
    return true;
  });
  start.Btn_Fonttest->click();
  EXPECT_EQ(watcher.handled(), 1);
}

}  // namespace
