/*
 * Implements the rich-text editing control: loading and saving RTF or plain text, character and
 * paragraph formatting over position ranges, selection as start and length, and zoom. Zoom leaves
 * the document unchanged: its layout measures text against ZoomDevice, which reports the
 * viewport's metrics with the resolution multiplied by the zoom factor. Every load ends in
 * finishLoad, which puts the caret at the start, clears the modified flag and reapplies the zoom.
 * Character formatting goes through applyFormat, which merges a format into each fragment, so
 * attributes that are not named keep their values.
 */
#include "texts/rich_text_view.h"

#include <QAbstractTextDocumentLayout>
#include <QIODevice>
#include <QTextBlock>
#include <QTextCursor>
#include <QTextDocument>

#include <algorithm>
#include <cmath>
#include <vector>

#include "rtf/code_page.h"
#include "rtf/rtf_reader.h"
#include "rtf/rtf_writer.h"
#include "texts/memo_text.h"

namespace {

// The device clamps its zoom to this range, while zoom_ of the view keeps the value that was asked
// for.
constexpr double kMinShownZoom = 0.1;
constexpr double kMaxShownZoom = 10.0;
// Points per pixel at 96 dpi: a 21-pixel font gives 21 x 0.75 = 15.75 points.
constexpr double kPointsPerPixel = 72.0 / 96.0;

}  // namespace

// The default is sized in pixels, which is why the size conversions below handle pixel-sized
// fonts.
QFont editorDefaultFont() {
  QFont font(QStringLiteral("Garamond"));
  font.setPixelSize(21);
  return font;
}

// The layout measures text against this device: the viewport's own metrics
// with its resolution multiplied by the zoom factor.
class RichTextView::ZoomDevice : public QPaintDevice {
 public:
  // base_ is the viewport; the device does not own it.
  explicit ZoomDevice(QPaintDevice* base) : base_(base) {}
  void setZoom(double zoom) { zoom_ = std::clamp(zoom, kMinShownZoom, kMaxShownZoom); }
  // No paint engine: the device serves only the layout's measurements and is never painted on.
  QPaintEngine* paintEngine() const override { return nullptr; }

 protected:
  // Size, depth and colour metrics come from the viewport unchanged; only the resolution metrics
  // are scaled, e.g. at zoom 1.5 a 96 dpi viewport reports 144 dpi.
  int metric(PaintDeviceMetric m) const override {
    switch (m) {
      case PdmWidth: return base_->width();
      case PdmHeight: return base_->height();
      case PdmWidthMM: return base_->widthMM();
      case PdmHeightMM: return base_->heightMM();
      case PdmNumColors: return base_->colorCount();
      case PdmDepth: return base_->depth();
      case PdmDpiX: return scaled(base_->logicalDpiX());
      case PdmDpiY: return scaled(base_->logicalDpiY());
      case PdmPhysicalDpiX: return scaled(base_->physicalDpiX());
      case PdmPhysicalDpiY: return scaled(base_->physicalDpiY());
      case PdmDevicePixelRatio: return int(base_->devicePixelRatio());
      case PdmDevicePixelRatioScaled: return int(base_->devicePixelRatio() * devicePixelRatioFScale());
      default: return QPaintDevice::metric(m);
    }
  }

 private:
  // At least 1, so that a small zoom times a small resolution never reports 0 dpi.
  int scaled(int dpi) const { return std::max(1, int(std::lround(dpi * zoom_))); }
  QPaintDevice* base_;
  double zoom_ = 1.0;
};

// applyZoom here makes the layout measure against device_ from the start.
RichTextView::RichTextView(QWidget* parent) : QTextEdit(parent), device_(new ZoomDevice(viewport())) {
  setAcceptRichText(true);
  applyZoom();
}

RichTextView::~RichTextView() {
  // The layout must not outlive its device reference.
  if (document() && document()->documentLayout()) document()->documentLayout()->setPaintDevice(viewport());
  delete device_;
}

// ---- Content -----------------------------------------------------------------

void RichTextView::LoadRichText(const QByteArray& bytes) {
  QTextDocument* doc = document();
  // Undo is off while the content is replaced, so loading is not recorded as an edit that undo
  // could reverse.
  doc->setUndoRedoEnabled(false);
  if (rtf::isRtf(bytes))
    rtf::readRtf(bytes, doc);
  else
    doc->setPlainText(paragraphsOfPlainText(rtf::decodeBytes(bytes, rtf::kDefaultCodePage)));
  doc->setUndoRedoEnabled(true);
  finishLoad();
}

bool RichTextView::LoadRichText(QIODevice& stream) {
  // An unreadable stream gives false and leaves the view as it was.
  if (!stream.isReadable()) return false;
  const QByteArray bytes = stream.readAll();
  LoadRichText(bytes);
  return true;
}

void RichTextView::LoadPlainText(const QString& text) {
  QTextDocument* doc = document();
  doc->setUndoRedoEnabled(false);
  doc->setPlainText(paragraphsOfPlainText(text));
  doc->setUndoRedoEnabled(true);
  finishLoad();
}

void RichTextView::finishLoad() {
  QTextCursor c(document());
  c.movePosition(QTextCursor::Start);
  setTextCursor(c);
  document()->setModified(false);
  applyZoom();
}

QByteArray RichTextView::SaveRichText() const { return rtf::writeRtf(*document()); }

bool RichTextView::SaveRichText(QIODevice& stream) const {
  const QByteArray bytes = SaveRichText();
  // True only when the stream is writable and took every byte.
  return stream.isWritable() && stream.write(bytes) == bytes.size();
}

// ---- Attributes ------------------------------------------------------------------

int RichTextView::clampPosition(int pos) const {
  // Positions run from 0 to characterCount - 1, the final paragraph mark; e.g. "ab" has
  // characterCount 3, so 7 clamps to 2.
  return std::clamp(pos, 0, std::max(0, document()->characterCount() - 1));
}

TFontParams RichTextView::GetTextAttributes(int pos) const {
  const QTextDocument* doc = document();
  pos = clampPosition(pos);
  QTextBlock block = doc->findBlock(pos);
  // The paragraph mark's format is the one used when the paragraph is empty (length 1: only its
  // mark).
  QTextCharFormat fmt = block.charFormat();
  if (block.length() > 1) {
    // The character at pos; at a paragraph's end, its last character.
    const int inBlock = std::min(pos, block.position() + block.length() - 2);
    for (auto it = block.begin(); !it.atEnd(); ++it) {
      const QTextFragment f = it.fragment();
      if (f.isValid() && inBlock >= f.position() && inBlock < f.position() + f.length()) {
        fmt = f.charFormat();
        break;
      }
    }
  }
  // Attributes the format leaves unset come from the document's default font.
  const QFont font = fmt.font().resolve(doc->defaultFont());
  TFontParams p;
  p.Name = font.families().isEmpty() ? font.family() : font.families().first();
  // A pixel-sized font has no positive point size, so its pixel size is converted: 21 px gives
  // 15.75.
  p.Size = font.pointSizeF() > 0 ? font.pointSizeF() : font.pixelSize() * kPointsPerPixel;
  // Only an explicit brush sets Color or BkColor; otherwise p keeps its defaults.
  if (fmt.foreground().style() != Qt::NoBrush) p.Color = fmt.foreground().color();
  if (fmt.background().style() != Qt::NoBrush) {
    p.HasBkClr = true;
    p.BkColor = fmt.background().color();
  }
  if (font.bold()) p.Style |= fsBold;
  if (font.italic()) p.Style |= fsItalic;
  if (fmt.fontUnderline() || font.underline()) p.Style |= fsUnderline;
  if (font.strikeOut()) p.Style |= fsStrikeOut;
  return p;
}

namespace {

// Merges `fmt` into every character of [start, start + length); with
// `automaticColor` any explicit text colour there is removed as well.
void applyFormat(QTextEdit* edit, int start, int length, QTextCharFormat fmt, bool automaticColor) {
  QTextDocument* doc = edit->document();
  const int last = std::max(0, doc->characterCount() - 1);
  start = std::clamp(start, 0, last);
  const int end = std::clamp(start + std::max(0, length), start, last);
  // An empty range changes no text; only when the caret sits there without a selection does the
  // format become the one for the next typed characters.
  if (end == start) {
    QTextCursor caret = edit->textCursor();
    if (caret.position() == start && !caret.hasSelection()) {
      QTextCharFormat next = caret.charFormat();
      next.merge(fmt);
      if (automaticColor) next.clearForeground();
      edit->setCurrentCharFormat(next);
    }
    return;
  }
  struct Span {
    int from, to;
    QTextCharFormat format;
  };
  std::vector<Span> spans;
  std::vector<Span> emptyParagraphs;  // their paragraph marks set the height of the empty line
  for (QTextBlock b = doc->findBlock(start); b.isValid() && b.position() < end; b = b.next()) {
    // An empty paragraph has no fragments, so its mark's format is set instead; one that starts
    // before the range is left alone.
    if (b.length() <= 1 && b.position() >= start) {
      QTextCharFormat merged = b.charFormat();
      merged.merge(fmt);
      if (automaticColor) merged.clearForeground();
      emptyParagraphs.push_back({b.position(), b.position(), merged});
    }
    for (auto it = b.begin(); !it.atEnd(); ++it) {
      const QTextFragment f = it.fragment();
      const int from = std::max(start, f.position());
      const int to = std::min(end, f.position() + f.length());
      // Fragments are cut to the range: a fragment 0..10 with range 4..7 gives the span 4..7.
      if (from >= to) continue;
      QTextCharFormat merged = f.charFormat();
      merged.merge(fmt);
      if (automaticColor) merged.clearForeground();
      spans.push_back({from, to, merged});
    }
  }
  // Every span is computed before the first change, so the loop above walks the fragments of the
  // unchanged document.
  QTextCursor c(doc);
  // One edit block makes the whole change a single undo step.
  c.beginEditBlock();
  for (const Span& span : spans) {
    c.setPosition(span.from);
    c.setPosition(span.to, QTextCursor::KeepAnchor);
    c.setCharFormat(span.format);
  }
  for (const Span& span : emptyParagraphs) {
    c.setPosition(span.from);
    c.setBlockCharFormat(span.format);
  }
  c.endEditBlock();
}

QTextCharFormat fontFormat(const QFont& font) {
  QTextCharFormat f;
  f.setFontFamilies({font.families().isEmpty() ? font.family() : font.families().first()});
  f.setFontPointSize(font.pointSizeF() > 0 ? font.pointSizeF() : font.pixelSize() * kPointsPerPixel);
  // Weight is only Bold or Normal, matching the single bold bit of the parameters.
  f.setFontWeight(font.bold() ? QFont::Bold : QFont::Normal);
  f.setFontItalic(font.italic());
  f.setFontUnderline(font.underline());
  f.setFontStrikeOut(font.strikeOut());
  return f;
}

}  // namespace

QFont fontOfParams(const TFontParams& params) {
  QFont font(params.Name);
  // A size of 0 or less falls back to 12 points.
  font.setPointSizeF(params.Size > 0 ? params.Size : 12);
  font.setBold(params.has(fsBold));
  font.setItalic(params.has(fsItalic));
  font.setUnderline(params.has(fsUnderline));
  font.setStrikeOut(params.has(fsStrikeOut));
  return font;
}

void RichTextView::SetTextAttributes(int start, int length, const TFontParams& params) {
  QTextCharFormat f = fontFormat(fontOfParams(params));
  if (params.Color.isValid()) f.setForeground(params.Color);
  if (params.HasBkClr && params.BkColor.isValid()) f.setBackground(params.BkColor);
  // An invalid Color means automatic colour, so explicit colours in the range are removed;
  // backgrounds change only when HasBkClr is set with a valid colour.
  applyFormat(this, start, length, f, !params.Color.isValid());
}

void RichTextView::SetTextAttributes(int start, int length, const QFont& font) {
  // Font attributes only: colours in the range stay as they are.
  applyFormat(this, start, length, fontFormat(font), false);
}

void RichTextView::SetParaAlignment(int start, int length, TParaAlignment alignment) {
  Qt::Alignment a = Qt::AlignLeft;
  switch (alignment) {
    case paLeft: a = Qt::AlignLeft; break;
    case paRight: a = Qt::AlignRight; break;
    case paCenter: a = Qt::AlignHCenter; break;
    case paJustify: a = Qt::AlignJustify; break;
  }
  QTextCursor c(document());
  const int from = clampPosition(start);
  c.setPosition(from);
  // Every paragraph the range touches takes the alignment; merging keeps the paragraphs' other
  // settings.
  c.setPosition(clampPosition(from + std::max(0, length)), QTextCursor::KeepAnchor);
  QTextBlockFormat bf;
  bf.setAlignment(a);
  c.mergeBlockFormat(bf);
}

// ---- Selection -------------------------------------------------------------------

int RichTextView::SelStart() const { return textCursor().selectionStart(); }

int RichTextView::SelLength() const {
  const QTextCursor c = textCursor();
  // The same for a selection made forwards or backwards.
  return c.selectionEnd() - c.selectionStart();
}

void RichTextView::SetSelStart(int start) {
  QTextCursor c = textCursor();
  // Moving the caret drops any selection.
  c.setPosition(clampPosition(start));
  setTextCursor(c);
}

void RichTextView::SetSelLength(int length) {
  QTextCursor c = textCursor();
  const int start = c.selectionStart();
  c.setPosition(start);
  // The selection is rebuilt from its start, so one made backwards ends up anchored at its start;
  // the end is clamped to the last position.
  c.setPosition(clampPosition(start + std::max(0, length)), QTextCursor::KeepAnchor);
  setTextCursor(c);
}

int RichTextView::CharIndexAt(const QPoint& point) const { return cursorForPosition(point).position(); }

// ---- Zoom ---------------------------------------------------------------------------

void RichTextView::SetZoomFactor(double factor) {
  // Non-finite and non-positive factors are ignored.
  if (!std::isfinite(factor) || factor <= 0) return;
  if (factor == zoom_) return;  // the text is laid out at this zoom already (a long text takes milliseconds)
  zoom_ = factor;
  applyZoom();
}

void RichTextView::applyZoom() {
  device_->setZoom(zoom_);
  QTextDocument* doc = document();
  doc->documentLayout()->setPaintDevice(device_);
  // Marking the whole text dirty makes the layout measure it again with the device's new
  // resolution.
  doc->markContentsDirty(0, doc->characterCount());
  viewport()->update();
}
