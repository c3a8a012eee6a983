// RichTextView: loading and saving, the editors' attribute operations,
// undo and redo, and zoom that leaves the document alone.
#include <gtest/gtest.h>

#include <QAbstractTextDocumentLayout>
#include <QBuffer>
#include <QTextBlock>

#include "rtf/rtf_reader.h"
#include "rtf/rtf_writer.h"
#include "texts/memo_text.h"
#include "texts/rich_text_view.h"

namespace {

// Heading "Title" centred, bold Garamond 16; then "one two" in Arial 12 with
// "two" red; then an empty paragraph.
const QByteArray kSample =
    "{\\rtf1\\ansi\\ansicpg1252\\deff0{\\fonttbl{\\f0\\fnil\\fcharset0 Garamond;}{\\f1\\fnil\\fcharset0 Arial;}}"
    "{\\colortbl ;\\red255\\green0\\blue0;}\\viewkind4\\uc1\r\n"
    "\\pard\\qc\\b\\f0\\fs32 Title\\par\r\n"
    "\\pard\\b0\\f1\\fs24 one \\cf1 two\\cf0\\par\r\n"
    "\\pard\\par\r\n}";

// The editors' style toggle: the first character's attributes with the
// style flipped, applied to the whole selection.
void toggle(RichTextView& view, TFontStyle style) {
  TFontParams p = view.GetTextAttributes(view.SelStart());
  p.Style ^= style;
  view.SetTextAttributes(view.SelStart(), view.SelLength(), p);
}

void select(RichTextView& view, int start, int length) {
  view.SetSelStart(start);
  view.SetSelLength(length);
}

}  // namespace

TEST(RichTextView, LoadsAndSavesRtfThroughBuffers) {
  RichTextView view;
  QBuffer in;
  in.setData(kSample);
  ASSERT_TRUE(in.open(QIODevice::ReadOnly));
  ASSERT_TRUE(view.LoadRichText(in));
  EXPECT_EQ(view.toPlainText(), QStringLiteral("Title\none two\n"));
  EXPECT_FALSE(view.document()->isUndoAvailable()) << "a load cannot be undone";

  QBuffer out;
  ASSERT_TRUE(out.open(QIODevice::WriteOnly));
  ASSERT_TRUE(view.SaveRichText(out));
  QTextDocument back;
  rtf::readRtf(out.data(), &back);
  EXPECT_EQ(rtf::writeRtf(back), out.data());
  EXPECT_EQ(back.toPlainText(), view.toPlainText());
}

TEST(RichTextView, NonRtfAndEmptyContentLoadAsPlainText) {
  RichTextView view;
  view.LoadRichText(QByteArray("Lyrics not available\r"));
  EXPECT_EQ(view.toPlainText(), QStringLiteral("Lyrics not available"));
  EXPECT_EQ(view.document()->blockCount(), 1);
  view.LoadRichText(QByteArray("Zeile 1\r\nGr\xfc\xdf" "e\r\n"));
  EXPECT_EQ(view.toPlainText(), QString::fromUtf8("Zeile 1\nGrüße"));
  view.LoadRichText(QByteArray());
  EXPECT_TRUE(view.document()->isEmpty());
}

TEST(RichTextView, ReadsAttributesAtAPosition) {
  RichTextView view;
  view.LoadRichText(kSample);
  const TFontParams title = view.GetTextAttributes(1);
  EXPECT_EQ(title.Name, QStringLiteral("Garamond"));
  EXPECT_DOUBLE_EQ(title.Size, 16);
  EXPECT_EQ(title.Style, unsigned(fsBold));
  EXPECT_FALSE(title.Color.isValid()) << "automatic colour";

  const TFontParams two = view.GetTextAttributes(10);  // the "t" of "two"
  EXPECT_EQ(two.Name, QStringLiteral("Arial"));
  EXPECT_DOUBLE_EQ(two.Size, 12);
  EXPECT_EQ(two.Style, 0u);
  EXPECT_EQ(two.Color, QColor(255, 0, 0));
  EXPECT_EQ(view.GetTextAttributes(6).Color, QColor()) << "the o of one";
  EXPECT_EQ(view.GetTextAttributes(100000).Name, QStringLiteral("Arial")) << "past the end: the last character";
}

TEST(RichTextView, StyleToggleFollowsTheFirstCharacterAndUndoRedoesIt) {
  RichTextView view;
  view.LoadRichText(kSample);
  // "Title\none two": select from "le" of Title to "on" of one.
  select(view, 3, 6);
  EXPECT_EQ(view.SelStart(), 3);
  EXPECT_EQ(view.SelLength(), 6);
  toggle(view, fsBold);  // the first character is bold: bold is cleared everywhere
  for (int pos = 3; pos < 9; ++pos) {
    if (pos == 5) continue;  // the paragraph mark
    SCOPED_TRACE(pos);
    const TFontParams p = view.GetTextAttributes(pos);
    EXPECT_FALSE(p.has(fsBold));
    EXPECT_EQ(p.Name, QStringLiteral("Garamond")) << "the first character's font for the whole selection";
    EXPECT_DOUBLE_EQ(p.Size, 16);
  }
  EXPECT_TRUE(view.GetTextAttributes(0).has(fsBold)) << "outside the selection";

  view.Undo();
  EXPECT_TRUE(view.GetTextAttributes(3).has(fsBold));
  EXPECT_EQ(view.GetTextAttributes(6).Name, QStringLiteral("Arial"));
  view.Redo();
  EXPECT_FALSE(view.GetTextAttributes(3).has(fsBold));

  select(view, 6, 3);
  for (TFontStyle s : {fsItalic, fsUnderline, fsStrikeOut}) toggle(view, s);
  EXPECT_EQ(view.GetTextAttributes(7).Style, unsigned(fsItalic | fsUnderline | fsStrikeOut));
  // What the editors set survives a save and a load.
  RichTextView other;
  other.LoadRichText(view.SaveRichText());
  EXPECT_EQ(other.GetTextAttributes(7), view.GetTextAttributes(7));
  EXPECT_EQ(other.GetTextAttributes(3), view.GetTextAttributes(3));
}

TEST(RichTextView, FontAndColourAndAlignmentOnARange) {
  RichTextView view;
  view.LoadRichText(kSample);
  QFont font(QStringLiteral("Courier New"));
  font.setPointSize(20);
  font.setItalic(true);
  view.SetTextAttributes(10, 3, font);  // "two": the colour stays red
  TFontParams two = view.GetTextAttributes(11);
  EXPECT_EQ(two.Name, QStringLiteral("Courier New"));
  EXPECT_DOUBLE_EQ(two.Size, 20);
  EXPECT_EQ(two.Style, unsigned(fsItalic));
  EXPECT_EQ(two.Color, QColor(255, 0, 0));

  two.Color = QColor();  // back to the automatic colour
  view.SetTextAttributes(10, 3, two);
  EXPECT_FALSE(view.GetTextAttributes(11).Color.isValid());
  two.Color = QColor(0, 0, 255);
  view.SetTextAttributes(6, 3, two);
  EXPECT_EQ(view.GetTextAttributes(6).Color, QColor(0, 0, 255));

  // From inside the heading to inside the second line: both paragraphs.
  view.SetParaAlignment(2, 6, paRight);
  EXPECT_EQ(view.document()->findBlockByNumber(0).blockFormat().alignment() & Qt::AlignHorizontal_Mask,
            Qt::AlignRight);
  EXPECT_EQ(view.document()->findBlockByNumber(1).blockFormat().alignment() & Qt::AlignHorizontal_Mask,
            Qt::AlignRight);
  EXPECT_EQ(view.document()->findBlockByNumber(2).blockFormat().alignment() & Qt::AlignHorizontal_Mask,
            Qt::AlignLeft);
  view.SetParaAlignment(0, 0, paCenter);
  view.Undo();
  EXPECT_EQ(view.document()->findBlockByNumber(0).blockFormat().alignment() & Qt::AlignHorizontal_Mask,
            Qt::AlignRight);
}

TEST(RichTextView, ZoomScalesTheDisplayButNotTheDocument) {
  RichTextView view;
  view.resize(600, 400);
  view.LoadRichText(kSample);
  view.show();
  const QByteArray designed = view.SaveRichText();
  const double height = view.document()->documentLayout()->documentSize().height();
  const double width = view.document()->documentLayout()->blockBoundingRect(view.document()->begin()).height();

  view.SetZoomFactor(2.0);
  EXPECT_DOUBLE_EQ(view.ZoomFactor(), 2.0);
  const double zoomedHeight = view.document()->documentLayout()->documentSize().height();
  EXPECT_NEAR(zoomedHeight / height, 2.0, 0.25);
  EXPECT_GT(view.document()->documentLayout()->blockBoundingRect(view.document()->begin()).height(), width * 1.7);
  EXPECT_EQ(view.SaveRichText(), designed);
  EXPECT_DOUBLE_EQ(view.GetTextAttributes(1).Size, 16);

  // A text loaded later shows at the zoom in force.
  view.LoadRichText(kSample);
  EXPECT_NEAR(view.document()->documentLayout()->documentSize().height(), zoomedHeight, 1.0);

  // The factor is kept as given; 1.05 steps and their inverse compose.
  view.SetZoomFactor(1.0 * 1.05 * 0.95);
  EXPECT_DOUBLE_EQ(view.ZoomFactor(), 0.9975);
  double z = 1.0;
  for (int i = 0; i < 10; ++i) z *= 1.05;
  view.SetZoomFactor(z);
  EXPECT_NEAR(view.ZoomFactor(), 1.6289, 1e-4);
  view.SetZoomFactor(0);  // meaningless: ignored
  view.SetZoomFactor(-1);
  EXPECT_NEAR(view.ZoomFactor(), 1.6289, 1e-4);
  view.SetZoomFactor(1e9);  // shown at the largest display zoom, kept as given
  EXPECT_DOUBLE_EQ(view.ZoomFactor(), 1e9);
  view.SetZoomFactor(1.0);
  EXPECT_NEAR(view.document()->documentLayout()->documentSize().height(), height, 1.0);
}

TEST(RichTextView, CharIndexAtAPoint) {
  RichTextView view;
  view.resize(400, 300);
  view.LoadRichText(kSample);
  view.show();
  EXPECT_EQ(view.CharIndexAt(QPoint(1, 1)), 0);
  EXPECT_EQ(view.CharIndexAt(QPoint(399, 299)), view.document()->characterCount() - 1);
}
