// RichTextView: the rich-text control of the text panes and editors.
//
// A QTextEdit that loads and saves RTF (through rtf::readRtf/writeRtf) and
// offers the operations the editors and panes use: character attributes
// at a position and on a range, paragraph alignment on a range, the
// selection as start and length, undo and redo, and a zoom factor.
//
// Positions count characters from 0 across the whole text; the end of each
// paragraph counts as one character.
//
// Zoom. SetZoomFactor shows the text at that factor of its designed size
// (1.0) without touching the document: the layout measures fonts, margins
// and pictures for a display of proportionally higher resolution. The
// stored RTF, GetTextAttributes and SetTextAttributes all speak designed
// sizes whatever the zoom. The factor is kept as given (no limits); the
// display follows it between 0.1 and 10 and stays at the nearest end
// beyond, where text would be unreadable or take seconds to lay out.
//
// The view keeps its own document for its whole life: replace the content
// through the Load functions, not QTextEdit::setDocument.
#pragma once

#include <QByteArray>
#include <QColor>
#include <QFont>
#include <QPaintDevice>
#include <QString>
#include <QTextEdit>

class QIODevice;

enum TFontStyle : unsigned { fsBold = 1, fsItalic = 2, fsUnderline = 4, fsStrikeOut = 8 };

// Character attributes as the editors read and set them.
struct TFontParams {
  QString Name;
  double Size = 12;    // points
  QColor Color;        // invalid: the text's automatic colour
  unsigned Style = 0;  // TFontStyle bits
  bool HasBkClr = false;
  QColor BkColor;

  bool has(TFontStyle s) const { return (Style & s) != 0; }
  friend bool operator==(const TFontParams&, const TFontParams&) = default;
};

enum TParaAlignment { paLeft, paRight, paCenter, paJustify };

// The font that `params` describe (name, size, styles; a size of 0 or less
// counts as 12 points).
QFont fontOfParams(const TFontParams& params);

// The editors' default font for text without formatting: Garamond, 21 pixels.
QFont editorDefaultFont();

class RichTextView : public QTextEdit {
 public:
  explicit RichTextView(QWidget* parent = nullptr);
  ~RichTextView() override;

  // ---- Content ---------------------------------------------------------------
  // Replaces the whole content, which cannot be undone. RTF (see
  // rtf::isRtf) is read as RTF; anything else is plain text in code page
  // 1252, one paragraph per line, a final line end ending the last line.
  void LoadRichText(const QByteArray& bytes);
  bool LoadRichText(QIODevice& stream);  // false when the stream cannot be read
  // Replaces the content with plain text (lines as above), not undoable.
  void LoadPlainText(const QString& text);
  // The content as an RTF document (rtf::writeRtf).
  QByteArray SaveRichText() const;
  bool SaveRichText(QIODevice& stream) const;  // false when the stream refuses the bytes

  // ---- Attributes --------------------------------------------------------
  // The attributes of the character at `pos` (of the paragraph mark for an
  // empty paragraph); positions past the end read the last character.
  TFontParams GetTextAttributes(int pos) const;
  // Sets name, size, colour and styles (and the background when HasBkClr)
  // on [start, start + length). A zero length at the caret sets what is
  // typed next.
  void SetTextAttributes(int start, int length, const TFontParams& params);
  // Sets name, size and styles from `font`; the colour stays.
  void SetTextAttributes(int start, int length, const QFont& font);
  // Aligns every paragraph that [start, start + length) touches.
  void SetParaAlignment(int start, int length, TParaAlignment alignment);

  // ---- Selection, history --------------------------------------------------
  int SelStart() const;
  int SelLength() const;
  void SetSelStart(int start);    // collapses the selection there
  void SetSelLength(int length);  // from SelStart
  void Undo() { undo(); }
  void Redo() { redo(); }
  // The text position nearest to `point` of the visible area.
  int CharIndexAt(const QPoint& point) const;

  // ---- Zoom -----------------------------------------------------------------
  double ZoomFactor() const { return zoom_; }
  void SetZoomFactor(double factor);

 private:
  class ZoomDevice;
  void applyZoom();
  void finishLoad();
  int clampPosition(int pos) const;

  double zoom_ = 1.0;
  ZoomDevice* device_;
};
