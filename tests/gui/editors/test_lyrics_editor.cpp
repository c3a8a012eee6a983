// The lyrics editor driven as a caller drives it: opening on the current
// song, the search box, the keys, the toolbar, saving (read back by the
// editor and by LibreOffice), a rich-edit document kept through an edit,
// the question before unsaved text would be lost, and the menu that opens it.
#include <QAction>
#include <QFile>
#include <QLineEdit>
#include <QPushButton>
#include <QRegularExpression>
#include <QTest>
#include <QTextBlock>
#include <QTextDocument>

#include "db_grid.h"
#include "editor_fixture.h"
#include "external_readers.h"
#include "format_toolbar.h"
#include "main_menu.h"
#include "memo_row_editor.h"
#include "memo_text.h"
#include "song_list_panel.h"
#include "text_panes.h"
#include "top_level_watcher.h"
#include "u_lyrics.h"
#include "u_menu.h"

using namespace u_global;

namespace {

class LyricsTest : public EditorTest {
 protected:
  // CurrentSongNr is set before the editor is built, so the editor opens on that song. The
  // question before unsaved text is lost is replaced by a counter that returns `answer`, so no
  // modal box blocks the test.
  void open(int songNr) {
    CurrentSongNr = songNr;
    editor = std::make_unique<TF_Lyrics>();
    editor->Editor->ask = [this] {
      ++asked;
      return answer;
    };
    editor->show();
    QApplication::setActiveWindow(editor.get());
    QApplication::processEvents();
  }
  // The editor is destroyed first, while the base fixture still collects notify messages.
  void TearDown() override {
    editor.reset();
    EditorTest::TearDown();
  }
  // Reads LFD_NR of the editor's current row, which is the song the editor shows.
  int songNr() const { return int(editor->Records()->integer("LFD_NR")); }
  RichTextView* memoView() const { return editor->RTF_Memo_Lyrics; }
  // Typing through key clicks goes the way a user's edit goes, so the document counts as changed.
  void typeAtEnd(const QString& text) {
    memoView()->setFocus();
    memoView()->moveCursor(QTextCursor::End);
    QTest::keyClicks(memoView(), text);
  }

  std::unique_ptr<TF_Lyrics> editor;
  // Each test sets this answer before the question can come; Cancel is the value until then.
  MemoRowEditor::Answer answer = MemoRowEditor::Answer::Cancel;
  int asked = 0;
};

TEST_F(LyricsTest, OpensOnTheCurrentSongAndFollowsTheList) {
  open(5);
  EXPECT_EQ(songNr(), 5);
  EXPECT_EQ(CurrentSongNr, 5);
  EXPECT_EQ(memoView()->toPlainText(), "Lyrics 5");
  EXPECT_FALSE(editor->Btn_Save->isVisible());
  EXPECT_EQ(editor->windowTitle(), Titel + " - " + ID(30));
  // The Down key in the grid moves both the editor's row and the global CurrentSongNr, and the
  // memo follows the row.
  editor->DBGrid_Records->setFocus();
  QTest::keyClick(editor->DBGrid_Records, Qt::Key_Down);
  EXPECT_EQ(songNr(), 6);
  EXPECT_EQ(CurrentSongNr, 6);
  EXPECT_EQ(memoView()->toPlainText(), "Lyrics 6");
}

TEST_F(LyricsTest, SearchDropsPlusAndMinusAndFindsByRecordName) {
  open(1);
  editor->Edt_LyricSearch->setFocus();
  // Plus and minus are dropped as they are typed: "a+b-c" becomes "abc" with the cursor at 3, and
  // song 41 ("Abc", record name "abcde") is found.
  QTest::keyClicks(editor->Edt_LyricSearch, "a+b-c");
  EXPECT_EQ(editor->Edt_LyricSearch->text(), "abc");
  EXPECT_EQ(editor->Edt_LyricSearch->cursorPosition(), 3);
  EXPECT_EQ(songNr(), 41);
  EXPECT_EQ(editor->property("helpKeyword").toString(), Help_Prefix + "promenix_hilfe.pdf#page=4");
  // A miss leaves the row on song 41 and, unlike the modules editor, shows no message.
  editor->Edt_LyricSearch->setText("nothing like it");
  EXPECT_EQ(songNr(), 41);
  EXPECT_TRUE(messages.isEmpty());
}

TEST_F(LyricsTest, KeysMoveTheListOnlyWhileNeitherTheSearchNorTheTextHasTheFocus) {
  // From row 31, PageDown can move only ten rows before the last, so FormKeyDown answers false.
  // From row 1 a page moves 25 rows, to 26.
  open(31);  // ten rows before the last (41 songs in number order)
  editor->DBGrid_Records->setFocus();
  QApplication::processEvents();
  EXPECT_FALSE(editor->FormKeyDown(Qt::Key_PageDown)) << "the end was reached: the key goes on to the grid";
  EXPECT_EQ(songNr(), 41);
  EXPECT_TRUE(editor->FormKeyDown(Qt::Key_Home));
  EXPECT_EQ(songNr(), 1);
  EXPECT_TRUE(editor->FormKeyDown(Qt::Key_PageDown));
  EXPECT_EQ(songNr(), 26);
  QTest::keyClicks(editor->DBGrid_Records, "xy");
  EXPECT_EQ(songNr(), 26) << "letters do nothing in the list";
  // Once the search box has the focus, FormKeyDown leaves PageDown alone and the row stays on 26.
  editor->Edt_LyricSearch->setFocus();
  QApplication::processEvents();
  EXPECT_FALSE(editor->FormKeyDown(Qt::Key_PageDown));
  EXPECT_EQ(songNr(), 26);
}

TEST_F(LyricsTest, AStyleButtonFollowsTheSelectionsFirstCharacter) {
  open(1);
  memoView()->LoadRichText(QByteArray("{\\rtf1\\ansi {\\b Bold} plain\\par}"));
  // Case one: the first character is not bold, so Bold makes all ten selected characters bold.
  // Case two: it is bold, so Bold clears bold from all of them, whatever each was before.
  const struct { int firstBold; bool expectBold; } cases[] = {{1, false}, {0, true}};
  for (auto [firstBold, expectBold] : cases) {
    TFontParams p = memoView()->GetTextAttributes(0);
    p.Style = firstBold ? unsigned(fsBold) : 0u;
    memoView()->SetTextAttributes(0, 1, p);
    memoView()->SetSelStart(0);
    memoView()->SetSelLength(10);
    editor->Toolbar->Btn_Bold->click();
    for (int pos : {0, 3, 5, 9}) EXPECT_EQ(memoView()->GetTextAttributes(pos).has(fsBold), expectBold) << pos;
  }
  EXPECT_TRUE(editor->Btn_Save->isVisible());
}

TEST_F(LyricsTest, UnsavedTextIsNeverDroppedWithoutAQuestion) {
  using A = MemoRowEditor::Answer;
  const struct { A answer; const char* typed; int songAfter; bool stored; bool textKept; } cases[] = {
      {A::Save, "Q", 6, true, false}, {A::Discard, "W", 6, false, false}, {A::Cancel, "E", 5, false, true}};
  for (auto [a, typed, songAfter, stored, textKept] : cases) {
    open(5);
    answer = a;
    asked = 0;
    typeAtEnd(typed);
    editor->Records()->next();
    QApplication::processEvents();
    EXPECT_EQ(asked, 1);
    EXPECT_EQ(songNr(), songAfter);
    EXPECT_EQ(memo("records.dbf", "LFD_NR", 5).find(typed) != std::string::npos, stored) << typed;
    EXPECT_EQ(memoView()->toPlainText().contains(typed), textKept) << typed;
    editor.reset();
    answer = A::Discard;
  }
  // Leaving asks too: Cancel keeps the window open with the text.
  open(5);
  // Exit with Cancel leaves the window open with result 0. close() with Save then hides it and
  // stores "Y".
  answer = A::Cancel;
  typeAtEnd("Y");
  editor->Btn_Exit->click();
  EXPECT_TRUE(editor->isVisible());
  EXPECT_EQ(editor->result(), 0);
  answer = A::Save;
  editor->close();
  EXPECT_FALSE(editor->isVisible());
  EXPECT_NE(memo("records.dbf", "LFD_NR", 5).find("Y"), std::string::npos);
}

TEST_F(LyricsTest, SavedFormattingReadsBackInTheEditorAndInLibreOffice) {
  open(3);
  memoView()->selectAll();
  // "Opener line" is 11 characters and the line break makes 12, so positions 0 to 5 are "Opener"
  // (bold and centred) and 12 to 14 are "Tag" (italic and red).
  memoView()->insertPlainText("Opener line\nTag line");
  memoView()->SetSelStart(0);
  memoView()->SetSelLength(6);
  editor->Toolbar->Btn_Bold->click();
  editor->Toolbar->Btn_Center->click();
  memoView()->SetSelStart(12);
  memoView()->SetSelLength(3);
  editor->Toolbar->Btn_Italic->click();
  // The colour chooser is replaced, so no dialog opens and red is always chosen.
  editor->Toolbar->chooseColor = [](const QColor&) { return std::optional<QColor>(QColor(255, 0, 0)); };
  editor->Toolbar->Btn_Color->click();
  editor->Btn_Save->click();
  EXPECT_FALSE(editor->Btn_Save->isVisible());
  const std::string stored = memo("records.dbf", "LFD_NR", 3);
  editor.reset();

  open(3);
  EXPECT_EQ(memoView()->toPlainText(), "Opener line\nTag line");
  EXPECT_TRUE(memoView()->GetTextAttributes(0).has(fsBold));
  // Position 7 is the "l" of "line", outside the bold range.
  EXPECT_FALSE(memoView()->GetTextAttributes(7).has(fsBold));
  EXPECT_TRUE(memoView()->GetTextAttributes(12).has(fsItalic));
  EXPECT_EQ(memoView()->GetTextAttributes(12).Color, QColor(255, 0, 0));
  EXPECT_EQ(memoView()->document()->firstBlock().blockFormat().alignment() & Qt::AlignHorizontal_Mask,
            Qt::AlignHCenter);

  const auto office = rtftest::sofficeToHtml(QByteArray::fromStdString(stored));
  if (!office) GTEST_SKIP() << "soffice is not installed";
  ASSERT_TRUE(office->ok) << office->error.toStdString();
  // LibreOffice wraps long lines in its HTML; join them for the checks.
  const QString html = QString(office->html).replace('\n', ' ');
  const QString opener = rtftest::paragraphWith(html, "Opener");
  EXPECT_TRUE(opener.contains("align=\"center\"")) << opener.toStdString();
  // Bold must open before "Opener" with only text or opening tags in between. The next check fails
  // when "Opener line" follows the bold tag with no closing tag, so bold must end after "Opener".
  EXPECT_TRUE(opener.contains(QRegularExpression("<b>[^<]*(<[^/][^>]*>)*Opener"))) << opener.toStdString();
  EXPECT_FALSE(opener.contains(QRegularExpression("<b>[^<]*(<[^/][^>]*>)*Opener line")));
  const QString tag = rtftest::paragraphWith(html, "Tag");
  // Red and italic may be nested in either order around "Tag".
  EXPECT_TRUE(tag.contains(QRegularExpression("color=\"#ff0000\".*<i>.*Tag|<i>.*color=\"#ff0000\".*Tag")))
      << tag.toStdString();
}

TEST_F(LyricsTest, ARichEditDocumentKeepsItsFormattingThroughAnEdit) {
  QFile fixture(QStringLiteral(RTF_FIXTURE_DIR "/richedit_mixed.rtf"));
  ASSERT_TRUE(fixture.open(QIODevice::ReadOnly));
  const QByteArray original = fixture.readAll();
  {
    auto t = dbase::Table::open(inst.dataFolder().toStdString(), "records.dbf", false, false);
    ASSERT_TRUE(t->locate("LFD_NR", "7", false, false));
    t->edit();
    t->setMemo("MODULE", original.toStdString());
    t->post();
  }
  QTextDocument before;
  loadMemoIntoDocument(original.toStdString(), &before);
  open(7);
  typeAtEnd("Neu");
  editor->Btn_Save->click();
  QTextDocument after;
  loadMemoIntoDocument(memo("records.dbf", "LFD_NR", 7), &after);

  EXPECT_EQ(after.toPlainText(), before.toPlainText() + "Neu");
  // Every character that was there keeps its font, size, styles and colour,
  // and every paragraph its alignment.
  for (int pos = 0; pos < before.characterCount() - 2; ++pos) {
    // A cursor at pos + 1 gives the format of the character at pos. The loop stops short of the
    // document's final two positions, the last of which is the closing paragraph separator.
    QTextCursor a(&before), b(&after);
    a.setPosition(pos + 1);
    b.setPosition(pos + 1);
    const QTextCharFormat fa = a.charFormat(), fb = b.charFormat();
    if (before.characterAt(pos).isSpace()) continue;
    EXPECT_EQ(fa.fontFamilies(), fb.fontFamilies()) << pos;
    EXPECT_EQ(fa.fontPointSize(), fb.fontPointSize()) << pos;
    EXPECT_EQ(fa.fontWeight(), fb.fontWeight()) << pos;
    EXPECT_EQ(fa.fontItalic(), fb.fontItalic()) << pos;
    EXPECT_EQ(fa.fontUnderline(), fb.fontUnderline()) << pos;
    EXPECT_EQ(fa.fontStrikeOut(), fb.fontStrikeOut()) << pos;
    EXPECT_EQ(fa.foreground().color(), fb.foreground().color()) << pos;
    EXPECT_EQ(a.blockFormat().alignment(), b.blockFormat().alignment()) << pos;
  }
}

TEST_F(LyricsTest, TheMenuOpensTheEditorAndTheMainWindowReturnsToTheSongLeftThere) {
  auto menu = std::make_unique<TF_Menu>();
  menu->show();
  QApplication::processEvents();
  ASSERT_TRUE(menu->Menu->Men_Lyrics->isEnabled());
  // Song 12 becomes current in the main window's list before the menu item opens the editor.
  menu->Songs->locateSong(12);
  bool mainHidden = false;
  // The watcher runs while the editor is up: it records whether the main window is hidden, checks
  // the editor started on song 12, moves to 13, stores new text there and leaves.
  TopLevelWatcher watcher([&](QWidget* w) {
    auto* lyrics = dynamic_cast<TF_Lyrics*>(w);
    if (!lyrics) return false;
    mainHidden = !menu->isVisible();
    EXPECT_EQ(int(lyrics->Records()->integer("LFD_NR")), 12);
    lyrics->Records()->next();
    lyrics->RTF_Memo_Lyrics->LoadRichText(QByteArray("{\\rtf1\\ansi Stored here\\par}"));
    lyrics->RTF_Memo_Lyrics->document()->setModified(true);
    lyrics->Btn_Save->click();
    lyrics->Btn_Exit->click();
    return true;
  });
  menu->Menu->Men_Lyrics->trigger();
  EXPECT_EQ(watcher.handled(), 1);
  EXPECT_TRUE(mainHidden);
  EXPECT_TRUE(menu->isVisible());
  // After the editor closes, the main window shows song 13, the row left in the editor, with the
  // text just stored.
  EXPECT_EQ(menu->Songs->currentSongNr(), 13);
  EXPECT_EQ(menu->Texts->RTF_Memo_Lyrics->toPlainText(), "Stored here");
  EXPECT_TRUE(messages.isEmpty()) << messages.join('|').toStdString();
}

}  // namespace
