#include "rtf/rtf_reader.h"

#include <QColor>
#include <QHash>
#include <QList>
#include <QTextBlock>
#include <QTextCursor>
#include <QTextDocument>

#include <algorithm>
#include <map>
#include <vector>

#include "rtf/code_page.h"
#include "rtf/rtf_lexer.h"

namespace rtf {
namespace {

// Deeper groups than this are skipped whole: no real document comes close,
// and the state stack stays small whatever the input.
constexpr size_t kMaxDepth = 256;
// Font sizes in half-points, as word processors accept them.
constexpr int kMinHalfPoints = 2;
constexpr int kMaxHalfPoints = 3276;
constexpr int kDefaultHalfPoints = 24;
// \ucN beyond this would only swallow text.
constexpr int kMaxUnicodeSkip = 16;

struct CharProps {
  bool bold = false;
  bool italic = false;
  bool underline = false;
  bool strike = false;
  bool hidden = false;
  int font = -1;  // font number; -1: the document's default font (\deff)
  int halfPoints = kDefaultHalfPoints;
  int fg = -1;  // colour table index; -1 or an empty entry: automatic
  int bg = -1;
  // \super, \upN: superscript; \sub, \dnN: subscript; \nosupersub, \up0, \dn0: neither.
  QTextCharFormat::VerticalAlignment vertical = QTextCharFormat::AlignNormal;
  friend bool operator==(const CharProps&, const CharProps&) = default;
};

enum class Dest { Text, FontTable, ColorTable, Skip };

struct State {
  CharProps chr;
  Qt::Alignment align = Qt::AlignLeft;
  Dest dest = Dest::Text;
  int uc = 1;
};

struct FontDef {
  QString name;
  int codePage = 0;  // 0: the document's code page
};

enum class Word {
  Unknown,
  // document and tables
  Ansi, Mac, Pc, Pca, AnsiCpg, Deff, FontTable, ColorTable, FontNumber, FontCharset, CodePage,
  Red, Green, Blue, Bin, Uc, Unicode, SkipDest,
  // character formatting
  Plain, Bold, Italic, Underline, UnderlineNone, Strike, Hidden, FontSize, ForeColor, BackColor,
  Super, Sub, NoSuperSub, Up, Down,
  // paragraphs
  Pard, AlignLeft, AlignCenter, AlignRight, AlignJustify,
  // characters
  Par, Line, Tab, Cell, Char,
};

struct WordInfo {
  Word word;
  char16_t ch = 0;  // for Word::Char
};

const QHash<QByteArray, WordInfo>& wordTable() {
  static const QHash<QByteArray, WordInfo> table = [] {
    QHash<QByteArray, WordInfo> t;
    auto add = [&t](const char* name, Word w, char16_t ch = 0) { t.insert(name, WordInfo{w, ch}); };
    add("ansi", Word::Ansi);
    add("mac", Word::Mac);
    add("pc", Word::Pc);
    add("pca", Word::Pca);
    add("ansicpg", Word::AnsiCpg);
    add("deff", Word::Deff);
    add("fonttbl", Word::FontTable);
    add("colortbl", Word::ColorTable);
    add("f", Word::FontNumber);
    add("fcharset", Word::FontCharset);
    add("cpg", Word::CodePage);
    add("red", Word::Red);
    add("green", Word::Green);
    add("blue", Word::Blue);
    add("bin", Word::Bin);
    add("uc", Word::Uc);
    add("u", Word::Unicode);
    add("plain", Word::Plain);
    add("b", Word::Bold);
    add("i", Word::Italic);
    for (const char* ul : {"ul", "uld", "uldash", "uldashd", "uldashdd", "uldb", "ulhwave", "ulldash",
                           "ulth", "ulthd", "ulthdash", "ulthdashd", "ulthdashdd", "ulthldash",
                           "ululdbwave", "ulw", "ulwave"})
      add(ul, Word::Underline);
    add("ulnone", Word::UnderlineNone);
    add("strike", Word::Strike);
    add("striked", Word::Strike);
    add("v", Word::Hidden);
    add("fs", Word::FontSize);
    add("cf", Word::ForeColor);
    add("cb", Word::BackColor);
    add("highlight", Word::BackColor);
    add("chcbpat", Word::BackColor);
    add("super", Word::Super);
    add("sub", Word::Sub);
    add("nosupersub", Word::NoSuperSub);
    add("up", Word::Up);
    add("dn", Word::Down);
    add("pard", Word::Pard);
    add("ql", Word::AlignLeft);
    add("qc", Word::AlignCenter);
    add("qr", Word::AlignRight);
    add("qj", Word::AlignJustify);
    add("qd", Word::AlignJustify);
    for (const char* par : {"par", "sect", "page", "row", "column"}) add(par, Word::Par);
    add("line", Word::Line);
    add("tab", Word::Tab);
    add("cell", Word::Cell);
    add("nestcell", Word::Cell);
    add("emdash", Word::Char, 0x2014);
    add("endash", Word::Char, 0x2013);
    add("emspace", Word::Char, 0x2003);
    add("enspace", Word::Char, 0x2002);
    add("qmspace", Word::Char, 0x2005);
    add("bullet", Word::Char, 0x2022);
    add("lquote", Word::Char, 0x2018);
    add("rquote", Word::Char, 0x2019);
    add("ldblquote", Word::Char, 0x201C);
    add("rdblquote", Word::Char, 0x201D);
    add("zwj", Word::Char, 0x200D);
    add("zwnj", Word::Char, 0x200C);
    add("ltrmark", Word::Char, 0x200E);
    add("rtlmark", Word::Char, 0x200F);
    // Destinations whose content is not part of the visible text.
    for (const char* skip :
         {"info", "stylesheet", "pict", "header", "headerl", "headerr", "headerf", "footer", "footerl",
          "footerr", "footerf", "footnote", "annotation", "atnid", "atnauthor", "atndate", "atnref",
          "object", "objdata", "objclass", "objname", "fldinst", "datafield", "xe", "tc", "txe", "rxe",
          "bkmkstart", "bkmkend", "listtable", "listoverridetable", "revtbl", "rsidtbl", "filetbl",
          "pn", "pntxta", "pntxtb", "shp", "shpinst", "shppict", "nonshppict", "themedata",
          "colorschememapping", "latentstyles", "datastore", "xmlnstbl", "generator", "userprops",
          "docvar", "template", "private", "fchars", "lchars", "pgdsctbl", "ftnsep", "ftnsepc",
          "ftncn", "aftnsep", "aftnsepc", "aftncn", "author", "operator", "title", "subject",
          "keywords", "comment", "doccomm", "company", "creatim", "revtim", "printim", "buptim",
          "panose", "falt", "mmathPr", "wgrffmtfilter", "listpicture", "protusertbl"})
      add(skip, Word::SkipDest);
    return t;
  }();
  return table;
}

class Reader {
 public:
  Reader(QByteArrayView data, QTextDocument* doc) : lex_(data), doc_(doc), cursor_(doc) {}

  void run() {
    doc_->clear();
    cursor_ = QTextCursor(doc_);
    cursor_.beginEditBlock();  // one layout pass at the end, not one per run
    bool started = false;
    for (;;) {
      const Token t = lex_.next();
      if (t.kind == Token::End) break;
      if (overflowDepth_ > 0) {
        if (t.kind == Token::GroupStart) ++overflowDepth_;
        if (t.kind == Token::GroupEnd) --overflowDepth_;
        if (t.kind == Token::ControlWord && t.word == "bin") lex_.skipBytes(t.hasParam ? t.param : 0);
        continue;
      }
      if (t.kind == Token::GroupStart) {
        flushBytes();
        skipChars_ = 0;
        if (stack_.size() >= kMaxDepth) {
          overflowDepth_ = 1;
          continue;
        }
        stack_.push_back(st_);
        started = true;
        continue;
      }
      if (t.kind == Token::GroupEnd) {
        flushBytes();
        skipChars_ = 0;
        if (st_.dest == Dest::FontTable && !fontNameEmpty()) commitFont();
        if (stack_.empty()) continue;  // a stray brace before the document
        if (stack_.size() == 1 && started) break;  // the document's closing brace: its state ends the text
        st_ = stack_.back();
        stack_.pop_back();
        continue;
      }
      if (skipChars_ > 0) {
        // Fallback characters after \uN: each byte, escape or control word counts one.
        --skipChars_;
        if (t.kind == Token::ControlWord && t.word == "bin") lex_.skipBytes(t.hasParam ? t.param : 0);
        continue;
      }
      switch (t.kind) {
        case Token::ControlWord:
          flushBytes();
          controlWord(t);
          break;
        case Token::ControlSymbol:
          flushBytes();
          controlSymbol(char(t.param));
          break;
        case Token::HexByte:
        case Token::Text:
          byte(static_cast<unsigned char>(t.param), t.kind == Token::Text);
          break;
        default:
          break;
      }
    }
    // A last paragraph without \par takes the paragraph properties in force
    // at the document's end (inside its group), as at a \par there.
    flushBytes();
    if (!blockClosed_) {
      flushRun();
      closeBlockFormat();
    }
    cursor_.endEditBlock();
  }

 private:
  // ---- Text output ----------------------------------------------------------

  // One byte of text: a raw character (`literal`) or a \'hh escape.
  void byte(unsigned char b, bool literal) {
    switch (st_.dest) {
      case Dest::Skip:
        return;
      case Dest::FontTable:
        if (b == ';')
          commitFont();
        else if (b >= 0x20 || !literal)
          fontNameBytes_.append(char(b));
        return;
      case Dest::ColorTable:
        if (b == ';') commitColor();
        return;
      case Dest::Text:
        break;
    }
    if (b < 0x20) {
      if (b == '\t') {
        flushBytes();
        appendText(QStringLiteral("\t"));
      }
      return;  // other control characters carry nothing
    }
    pendingBytes_.append(char(b));
  }

  // Decodes the bytes collected since the last token of another kind; a
  // multi-byte code page needs a character's bytes together.
  void flushBytes() {
    if (pendingBytes_.isEmpty()) return;
    QString text = decodeBytes(pendingBytes_, codePageOfCurrentFont());
    pendingBytes_.clear();
    appendText(text);
  }

  int codePageOfCurrentFont() const {
    auto it = fonts_.find(st_.chr.font >= 0 ? st_.chr.font : deff_);
    if (it != fonts_.end() && it->second.codePage > 0) return it->second.codePage;
    return docCodePage_;
  }

  void appendText(const QString& text) {
    if (st_.dest != Dest::Text || st_.chr.hidden || text.isEmpty()) return;
    if (blockClosed_) openBlock();
    if (!run_.isEmpty() && !(runProps_ == st_.chr)) flushRun();
    runProps_ = st_.chr;
    for (QChar c : text)
      if (isTextCharacter(c.unicode())) run_ += c;
  }

  // Control characters (other than tab) carry no text, and the document
  // reserves some characters for its own structure (frames, objects,
  // paragraph ends): none of them may come in as text.
  static bool isTextCharacter(char16_t c) {
    if (c < 0x20) return c == u'\t';
    return c != 0x2029 && c != 0xFFFC && !(c >= 0xFDD0 && c <= 0xFDEF) && c != 0xFFFE && c != 0xFFFF;
  }

  void flushRun() {
    if (run_.isEmpty()) return;
    cursor_.insertText(run_, charFormat(runProps_));
    run_.clear();
  }

  // A paragraph mark. The paragraph's properties are those in force here;
  // the next paragraph is opened only when something follows, so that the
  // document's final \par adds no empty paragraph.
  void paragraph() {
    if (st_.dest != Dest::Text) return;
    if (blockClosed_) openBlock();
    flushRun();
    closeBlockFormat();
    blockClosed_ = true;
  }

  void openBlock() {
    cursor_.insertBlock(QTextBlockFormat(), charFormat(st_.chr));
    blockClosed_ = false;
  }

  void closeBlockFormat() {
    QTextBlockFormat bf = cursor_.blockFormat();
    bf.setAlignment(st_.align);
    cursor_.setBlockFormat(bf);
    if (cursor_.block().length() <= 1) cursor_.setBlockCharFormat(charFormat(st_.chr));
  }

  QTextCharFormat charFormat(const CharProps& p) const {
    QTextCharFormat f;
    auto font = fonts_.find(p.font >= 0 ? p.font : deff_);
    if (font != fonts_.end() && !font->second.name.isEmpty())
      f.setFontFamilies(QStringList{font->second.name});
    f.setFontPointSize(p.halfPoints / 2.0);
    f.setFontWeight(p.bold ? QFont::Bold : QFont::Normal);
    f.setFontItalic(p.italic);
    f.setFontUnderline(p.underline);
    f.setFontStrikeOut(p.strike);
    if (p.vertical != QTextCharFormat::AlignNormal) f.setVerticalAlignment(p.vertical);
    if (QColor c = color(p.fg); c.isValid()) f.setForeground(c);
    if (QColor c = color(p.bg); c.isValid()) f.setBackground(c);
    return f;
  }

  QColor color(int index) const {
    return index >= 0 && index < colors_.size() ? colors_[index] : QColor();
  }

  // ---- Tables ---------------------------------------------------------------

  // A font's name comes as bytes in the font's code page and as \uN
  // characters, in any mix; the bytes are decoded up to each \uN.
  void flushFontNameBytes() {
    if (fontNameBytes_.isEmpty()) return;
    fontName_ += decodeBytes(fontNameBytes_, fontDef_.codePage > 0 ? fontDef_.codePage : docCodePage_);
    fontNameBytes_.clear();
  }
  bool fontNameEmpty() const { return fontName_.isEmpty() && fontNameBytes_.isEmpty(); }

  void commitFont() {
    flushFontNameBytes();
    QString name = fontName_.trimmed();
    fontName_.clear();
    fontDef_.name = name;
    fonts_[fontNumber_] = fontDef_;
    fontDef_ = FontDef{};
  }

  void commitColor() {
    colors_.append(colorHasValue_ ? QColor(red_, green_, blue_) : QColor());
    red_ = green_ = blue_ = 0;
    colorHasValue_ = false;
  }

  // ---- Control words and symbols -------------------------------------------

  void controlWord(const Token& t) {
    const auto& table = wordTable();
    auto it = table.constFind(t.word);
    const WordInfo info = it == table.constEnd() ? WordInfo{Word::Unknown} : *it;
    const bool on = !(t.hasParam && t.param == 0);
    const int param = t.param;

    if (info.word == Word::Bin) {
      lex_.skipBytes(t.hasParam ? param : 0);
      return;
    }
    if (st_.dest == Dest::Skip) return;
    switch (info.word) {
      case Word::SkipDest:
        st_.dest = Dest::Skip;
        return;
      case Word::FontTable:
        st_.dest = Dest::FontTable;
        return;
      case Word::ColorTable:
        st_.dest = Dest::ColorTable;
        colors_.clear();
        red_ = green_ = blue_ = 0;
        colorHasValue_ = false;
        return;
      case Word::Ansi: docCodePage_ = kDefaultCodePage; return;
      case Word::Mac: docCodePage_ = 10000; return;
      case Word::Pc: docCodePage_ = 437; return;
      case Word::Pca: docCodePage_ = 850; return;
      case Word::AnsiCpg:
        if (t.hasParam && param > 0) docCodePage_ = param;
        return;
      case Word::Deff:
        if (t.hasParam) deff_ = param;
        return;
      case Word::Uc:
        st_.uc = std::clamp(t.hasParam ? param : 1, 0, kMaxUnicodeSkip);
        return;
      default:
        break;
    }
    if (st_.dest == Dest::FontTable) {
      if (info.word == Word::Unicode && t.hasParam) {
        flushFontNameBytes();
        fontName_ += unicodeText(param);
        skipChars_ = st_.uc;
      } else if (info.word == Word::FontNumber && t.hasParam) {
        if (!fontNameEmpty())
          commitFont();
        else
          fontDef_ = FontDef{};
        fontNumber_ = param;
      } else if (info.word == Word::FontCharset && t.hasParam) {
        if (int cp = codePageForCharset(param); cp > 0) fontDef_.codePage = cp;
      } else if (info.word == Word::CodePage && t.hasParam && param > 0) {
        fontDef_.codePage = param;
      }
      return;
    }
    if (st_.dest == Dest::ColorTable) {
      int component = std::clamp(param, 0, 255);
      if (info.word == Word::Red) red_ = component, colorHasValue_ = true;
      if (info.word == Word::Green) green_ = component, colorHasValue_ = true;
      if (info.word == Word::Blue) blue_ = component, colorHasValue_ = true;
      return;
    }
    CharProps& c = st_.chr;
    switch (info.word) {
      case Word::Unicode:
        if (!t.hasParam) return;
        appendText(unicodeText(param));
        skipChars_ = st_.uc;
        return;
      case Word::Plain: c = CharProps{}; return;
      case Word::Bold: c.bold = on; return;
      case Word::Italic: c.italic = on; return;
      case Word::Underline: c.underline = on; return;
      case Word::UnderlineNone: c.underline = false; return;
      case Word::Strike: c.strike = on; return;
      case Word::Hidden: c.hidden = on; return;
      case Word::FontNumber:
        if (t.hasParam) c.font = param;
        return;
      case Word::FontSize:
        c.halfPoints = (t.hasParam && param > 0) ? std::clamp(param, kMinHalfPoints, kMaxHalfPoints)
                                                  : kDefaultHalfPoints;
        return;
      case Word::ForeColor: c.fg = t.hasParam ? param : -1; return;
      case Word::BackColor: c.bg = t.hasParam ? param : -1; return;
      // \upN and \dnN raise or lower by N half-points (6 without a number);
      // the document model has no offsets, so they become super- and subscript.
      // \super0, \sub0, \up0 and \dn0 end them, like \nosupersub.
      case Word::Super:
      case Word::Up:
        c.vertical = on ? QTextCharFormat::AlignSuperScript : QTextCharFormat::AlignNormal;
        return;
      case Word::Sub:
      case Word::Down:
        c.vertical = on ? QTextCharFormat::AlignSubScript : QTextCharFormat::AlignNormal;
        return;
      case Word::NoSuperSub: c.vertical = QTextCharFormat::AlignNormal; return;
      case Word::Pard: st_.align = Qt::AlignLeft; return;
      case Word::AlignLeft: st_.align = Qt::AlignLeft; return;
      case Word::AlignCenter: st_.align = Qt::AlignHCenter; return;
      case Word::AlignRight: st_.align = Qt::AlignRight; return;
      case Word::AlignJustify: st_.align = Qt::AlignJustify; return;
      case Word::Par: paragraph(); return;
      case Word::Line: appendText(QString(QChar::LineSeparator)); return;
      case Word::Tab:
      case Word::Cell: appendText(QStringLiteral("\t")); return;
      case Word::Char: appendText(QString(QChar(info.ch))); return;
      default: return;  // unknown or not shown: ignored
    }
  }

  // The character of \uN (N is signed 16-bit; larger values are taken as
  // code points).
  static QString unicodeText(int param) {
    char32_t code = param < 0 ? char32_t(param + 65536) : char32_t(param);
    if (param < -32768) code = char32_t(param) & 0xFFFF;
    if (code > 0x10FFFF) code = 0xFFFD;
    if (code <= 0xFFFF) return QString(QChar(char16_t(code)));  // surrogates come as a pair of \u words
    const QChar pair[2] = {QChar(QChar::highSurrogate(code)), QChar(QChar::lowSurrogate(code))};
    return QString(pair, 2);
  }

  void controlSymbol(char s) {
    if (s == '*') {
      // {\*\dest ...}: a destination this reader may ignore; it knows none.
      st_.dest = Dest::Skip;
      return;
    }
    switch (s) {
      case '\\':
      case '{':
      case '}':
        byte(static_cast<unsigned char>(s), false);
        flushBytes();
        return;
      case '~': appendText(QString(QChar(0x00A0))); return;
      case '-': appendText(QString(QChar(0x00AD))); return;
      case '_': appendText(QString(QChar(0x2011))); return;
      case '\t': appendText(QStringLiteral("\t")); return;
      default: return;  // \: \| and others: index and formula marks, nothing to show
    }
  }

  Lexer lex_;
  QTextDocument* doc_;
  QTextCursor cursor_;
  std::vector<State> stack_;
  State st_;
  int overflowDepth_ = 0;
  int skipChars_ = 0;

  int docCodePage_ = kDefaultCodePage;
  int deff_ = 0;
  std::map<int, FontDef> fonts_;
  int fontNumber_ = 0;
  FontDef fontDef_;
  QString fontName_;          // decoded so far
  QByteArray fontNameBytes_;  // bytes since the last \uN
  QList<QColor> colors_;
  int red_ = 0, green_ = 0, blue_ = 0;
  bool colorHasValue_ = false;

  QByteArray pendingBytes_;
  QString run_;
  CharProps runProps_;
  bool blockClosed_ = false;
};

}  // namespace

bool isRtf(QByteArrayView data) {
  qsizetype i = 0;
  while (i < data.size() && (data[i] == ' ' || data[i] == '\t' || data[i] == '\r' || data[i] == '\n')) ++i;
  return data.sliced(i).startsWith("{\\rtf");
}

void readRtf(QByteArrayView data, QTextDocument* doc) {
  Reader reader(data, doc);
  reader.run();
}

}  // namespace rtf
