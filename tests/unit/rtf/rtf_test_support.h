// Helpers shared by the RTF tests: fixtures and a flat view of a document's
// runs, so that expectations read as tables.
#pragma once

#include <QByteArray>
#include <QColor>
#include <QFile>
#include <QString>
#include <QTextBlock>
#include <QTextDocument>

#include <string>
#include <vector>

namespace rtftest {

inline QByteArray fixture(const char* name) {
  QFile f(QStringLiteral(RTF_FIXTURE_DIR "/") + QString::fromLatin1(name));
  if (!f.open(QIODevice::ReadOnly)) return {};
  return f.readAll();
}

// One run of text with the formatting a caller can see.
struct Run {
  int block = 0;
  QString text;
  QString family;
  double points = 0;
  bool bold = false;
  bool italic = false;
  bool underline = false;
  bool strike = false;
  QTextCharFormat::VerticalAlignment vertical = QTextCharFormat::AlignNormal;  // super- or subscript
  QColor color;  // invalid: automatic
  Qt::Alignment align = Qt::AlignLeft;
};

inline Run runOf(int block, const QString& text, const QTextCharFormat& fmt, const QTextBlockFormat& bf) {
  Run r;
  r.block = block;
  r.text = text;
  const QStringList families = fmt.font().families();
  r.family = families.isEmpty() ? QString() : families.first();
  r.points = fmt.fontPointSize();
  r.bold = fmt.fontWeight() >= QFont::DemiBold;
  r.italic = fmt.fontItalic();
  r.underline = fmt.fontUnderline();
  r.strike = fmt.fontStrikeOut();
  r.vertical = fmt.verticalAlignment();
  if (fmt.foreground().style() != Qt::NoBrush) r.color = fmt.foreground().color();
  r.align = bf.alignment() & Qt::AlignHorizontal_Mask;
  return r;
}

// Every fragment of every block; an empty block gives one run with empty
// text and its paragraph mark's format.
inline std::vector<Run> runs(const QTextDocument& doc) {
  std::vector<Run> out;
  int n = 0;
  for (QTextBlock b = doc.begin(); b.isValid(); b = b.next(), ++n) {
    if (b.length() <= 1) {
      out.push_back(runOf(n, QString(), b.charFormat(), b.blockFormat()));
      continue;
    }
    for (auto it = b.begin(); !it.atEnd(); ++it)
      out.push_back(runOf(n, it.fragment().text(), it.fragment().charFormat(), b.blockFormat()));
  }
  return out;
}

inline std::vector<QString> blockTexts(const QTextDocument& doc) {
  std::vector<QString> out;
  for (QTextBlock b = doc.begin(); b.isValid(); b = b.next()) out.push_back(b.text());
  return out;
}

inline std::string describe(const Run& r) {
  QString s = QStringLiteral("[%1] \"%2\" %3 %4pt%5%6%7%8 %9 align=%10 valign=%11")
                  .arg(r.block)
                  .arg(r.text, r.family)
                  .arg(r.points)
                  .arg(r.bold ? " b" : "", r.italic ? " i" : "", r.underline ? " u" : "", r.strike ? " s" : "")
                  .arg(r.color.isValid() ? r.color.name() : QStringLiteral("auto"))
                  .arg(int(r.align))
                  .arg(int(r.vertical));
  return s.toStdString();
}

}  // namespace rtftest
