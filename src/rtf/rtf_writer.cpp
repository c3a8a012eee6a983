/*
 * Turns a QTextDocument into 7-bit RTF in two passes. collectTables first walks every block and
 * fragment to gather the distinct font names and colours; run then writes the header, the font
 * table (index 0 is the document's default font, named by \deff0) and the colour table, and emits
 * each block as \pard, an alignment word, its runs and \par. switchTo remembers the last written
 * RunProps in written_, so only attributes that change are emitted. pendingSpace_ records that a
 * control word was just written, so the next literal character is preceded by the delimiting
 * space. The tables must be complete before any run is written, because switchTo and colorIndex
 * look fonts and colours up by position.
 */
#include "rtf/rtf_writer.h"

#include <QColor>
#include <QFont>
#include <QList>
#include <QStringList>
#include <QTextBlock>
#include <QTextCharFormat>
#include <QTextDocument>

#include <algorithm>
#include <cmath>

#include "rtf/code_page.h"

namespace rtf {
namespace {

// Pixel sizes are converted at 96 dpi: 16 px gives 12 points, written as \fs24.
constexpr double kPointsPerPixel = 72.0 / 96.0;
constexpr const char* kFallbackFamily = "Times New Roman";

// What one run looks like in RTF terms.
struct RunProps {
  QString family;
  int halfPoints = 24;
  bool bold = false;
  bool italic = false;
  bool underline = false;
  bool strike = false;
  QTextCharFormat::VerticalAlignment vertical = QTextCharFormat::AlignNormal;  // normal, super or sub
  QColor fg;  // invalid: automatic
  QColor bg;  // invalid: none
};

// Removes the characters that would end or break a font table entry. A name left empty, such as
// ";" or "{}", becomes the fallback family.
QString cleanFamily(QString family) {
  family.remove(QLatin1Char(';'));
  family.remove(QLatin1Char('{'));
  family.remove(QLatin1Char('}'));
  family.remove(QLatin1Char('\\'));
  family = family.trimmed();
  return family.isEmpty() ? QString::fromLatin1(kFallbackFamily) : family;
}

// The fragment's font is resolved against the document's default, so properties the fragment
// leaves unset take the default's values. The size is the point size, else the pixel size
// converted, else 12 points, and is clamped to 2..3276 half points; 10.5 pt gives \fs21.
RunProps propsOf(const QTextCharFormat& fmt, const QFont& defaultFont) {
  const QFont f = fmt.font().resolve(defaultFont);
  RunProps p;
  const QStringList families = f.families();
  p.family = cleanFamily(families.isEmpty() ? f.family() : families.first());
  double points = f.pointSizeF();
  if (points <= 0 && f.pixelSize() > 0) points = f.pixelSize() * kPointsPerPixel;
  if (points <= 0) points = 12;
  p.halfPoints = std::clamp(int(std::lround(points * 2)), 2, 3276);
  p.bold = f.bold();
  p.italic = f.italic();
  // When the format sets an underline style, any style other than NoUnderline counts as
  // underlined; otherwise the font's own underline flag decides.
  p.underline = fmt.hasProperty(QTextFormat::TextUnderlineStyle)
                    ? fmt.underlineStyle() != QTextCharFormat::NoUnderline
                    : f.underline();
  p.strike = f.strikeOut();
  if (fmt.verticalAlignment() == QTextCharFormat::AlignSuperScript ||
      fmt.verticalAlignment() == QTextCharFormat::AlignSubScript)
    p.vertical = fmt.verticalAlignment();
  // With NoBrush the colour stays invalid, which colorIndex maps to index 0 (automatic colour, no
  // highlight).
  if (fmt.foreground().style() != Qt::NoBrush) p.fg = fmt.foreground().color();
  if (fmt.background().style() != Qt::NoBrush) p.bg = fmt.background().color();
  return p;
}

class Writer {
 public:
  explicit Writer(const QTextDocument& doc) : doc_(doc), defaultFont_(doc.defaultFont()) {}

  QByteArray run() {
    collectTables();
    out_ += "{\\rtf1\\ansi\\ansicpg1252\\deff0{\\fonttbl";
    for (int i = 0; i < fonts_.size(); ++i) {
      out_ += "{\\f" + QByteArray::number(i) + "\\fnil\\fcharset0 ";
      appendEscaped(fonts_[i]);
      out_ += ";}";
    }
    // The colour table opens with an empty entry, so index 0 means automatic and colors_[i] is
    // index i + 1.
    out_ += "}\r\n{\\colortbl ;";
    for (const QColor c : colors_)
      out_ += "\\red" + QByteArray::number(c.red()) + "\\green" + QByteArray::number(c.green()) + "\\blue" +
              QByteArray::number(c.blue()) + ";";
    out_ += "}\r\n{\\*\\generator Promenix;}\\viewkind4\\uc1\r\n";
    // Starts from the defaults (24 half points, font 0, nothing set), so the first switchTo emits
    // only what differs from them.
    written_ = RunProps{};
    written_.family = fonts_.value(0);

    for (QTextBlock block = doc_.begin(); block.isValid(); block = block.next()) {
      word("\\pard");
      // Left alignment is the \pard default and writes nothing. Centre is tested before right, and
      // justified last, so only the first flag that matches is written.
      const Qt::Alignment align = block.blockFormat().alignment() & Qt::AlignHorizontal_Mask;
      if (align & Qt::AlignHCenter)
        word("\\qc");
      else if (align & Qt::AlignRight)
        word("\\qr");
      else if (align & Qt::AlignJustify)
        word("\\qj");
      // A length of 1 is only the block's separator, an empty paragraph. Its char format is still
      // switched to, so the \par carries the mark's size and font and the empty line keeps its
      // height.
      if (block.length() <= 1) {
        switchTo(propsOf(block.charFormat(), defaultFont_));
      } else {
        for (auto it = block.begin(); !it.atEnd(); ++it) {
          const QTextFragment fragment = it.fragment();
          if (!fragment.isValid()) continue;
          switchTo(propsOf(fragment.charFormat(), defaultFont_));
          appendText(fragment.text());
        }
      }
      out_ += "\\par\r\n";
      // The line break after \par already delimits the word, so no space is pending for the next
      // paragraph.
      pendingSpace_ = false;
    }
    out_ += "}\r\n";
    return out_;
  }

 private:
  void collectTables() {
    // The default font goes in first, so it is index 0.
    fonts_.append(cleanFamily(defaultFont_.families().isEmpty() ? defaultFont_.family()
                                                                : defaultFont_.families().first()));
    auto note = [this](const QTextCharFormat& fmt) {
      RunProps p = propsOf(fmt, defaultFont_);
      if (!fonts_.contains(p.family)) fonts_.append(p.family);
      // Colours are deduplicated by their RGB value, so two formats with the same colour share one
      // table entry.
      for (const QColor& c : {p.fg, p.bg})
        if (c.isValid() && !colors_.contains(c.rgb())) colors_.append(c.rgb());
    };
    for (QTextBlock block = doc_.begin(); block.isValid(); block = block.next()) {
      if (block.length() <= 1) note(block.charFormat());
      for (auto it = block.begin(); !it.atEnd(); ++it)
        if (it.fragment().isValid()) note(it.fragment().charFormat());
    }
  }

  // An invalid colour gives 0. A valid colour gives its table position plus one; a colour missing
  // from the table would find -1 and also give 0.
  int colorIndex(const QColor& c) const {
    return c.isValid() ? int(colors_.indexOf(c.rgb())) + 1 : 0;
  }

  void word(const QByteArray& w) {
    out_ += w;
    pendingSpace_ = true;
  }
  void word(const char* w, int n) { word(QByteArray(w) + QByteArray::number(n)); }
  void toggle(const char* on, const char* off, bool value) { word(value ? on : off); }

  // Emits the control words that change the written state into `p`.
  void switchTo(const RunProps& p) {
    // Every family met here was collected by collectTables, so indexOf finds it.
    if (p.family != written_.family) word("\\f", int(fonts_.indexOf(p.family)));
    if (p.halfPoints != written_.halfPoints) word("\\fs", p.halfPoints);
    if (p.bold != written_.bold) toggle("\\b", "\\b0", p.bold);
    if (p.italic != written_.italic) toggle("\\i", "\\i0", p.italic);
    if (p.underline != written_.underline) toggle("\\ul", "\\ulnone", p.underline);
    if (p.strike != written_.strike) toggle("\\strike", "\\strike0", p.strike);
    if (p.vertical != written_.vertical)
      word(p.vertical == QTextCharFormat::AlignSuperScript ? "\\super"
           : p.vertical == QTextCharFormat::AlignSubScript ? "\\sub"
                                                            : "\\nosupersub");
    if (colorIndex(p.fg) != colorIndex(written_.fg)) word("\\cf", colorIndex(p.fg));
    if (colorIndex(p.bg) != colorIndex(written_.bg)) word("\\highlight", colorIndex(p.bg));
    written_ = p;
  }

  void appendText(const QString& text) {
    for (QChar qc : text) {
      const char16_t c = qc.unicode();
      // Newlines, carriage returns and U+2028 become \line. U+2029 is dropped, because paragraphs
      // come only from blocks. U+FFFC objects are dropped.
      switch (c) {
        case u'\t': word("\\tab"); continue;
        case u'\n':
        case u'\r':
        case 0x2028: word("\\line"); continue;
        case 0x00A0: symbol("\\~"); continue;
        case 0x00AD: symbol("\\-"); continue;
        case 0x2011: symbol("\\_"); continue;
        case 0xFFFC: continue;  // an embedded object: not carried
        case 0x2029: continue;
        default: break;
      }
      // Any other control character below 0x20 is dropped.
      if (c < 0x20) continue;
      // The space is written only before literal text, so a control word is never glued to the
      // character after it.
      if (pendingSpace_) out_ += ' ';
      pendingSpace_ = false;
      appendChar(c);
    }
  }

  void symbol(const char* s) {
    if (pendingSpace_) out_ += ' ';
    pendingSpace_ = false;
    out_ += s;
  }

  // One character in 7-bit RTF (control words and fonts' names alike).
  void appendChar(char16_t c) {
    if (c == '\\' || c == '{' || c == '}') {
      out_ += '\\';
      out_ += char(c);
    } else if (c >= 0x20 && c < 0x7F) {
      out_ += char(c);
    } else {
      out_ += "\\u" + QByteArray::number(c > 0x7FFF ? int(c) - 0x10000 : int(c));
      const int fallback = encodeCp1252(c);
      if (fallback >= 0x80) {
        static const char hex[] = "0123456789abcdef";
        out_ += "\\'";
        out_ += hex[fallback >> 4];
        out_ += hex[fallback & 15];
      } else {
        out_ += '?';
      }
    }
  }

  void appendEscaped(const QString& text) {
    for (QChar qc : text) appendChar(qc.unicode());
  }

  const QTextDocument& doc_;
  const QFont defaultFont_;
  QStringList fonts_;
  QList<QRgb> colors_;
  RunProps written_;
  QByteArray out_;
  bool pendingSpace_ = false;
};

}  // namespace

QByteArray writeRtf(const QTextDocument& doc) {
  return Writer(doc).run();
}

}  // namespace rtf
