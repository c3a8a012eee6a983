/*
 * Splits a help source into Markdown pages in one pass over its lines, then replaces every
 * "{{contents}}" with table rows built from the level-1 headings of pages 3 on. Errors go through
 * fail, which puts the 1-based line number into a std::runtime_error. footerFor fills a footer's
 * placeholders for one page.
 */
#include "help_source.h"

#include <QRegularExpression>
#include <stdexcept>

namespace {

[[noreturn]] void fail(int line, const QString& what) {
  throw std::runtime_error(QStringLiteral("line %1: %2").arg(line).arg(what).toStdString());
}

// The "# Heading" lines of one page, without the "# ".
QStringList headings(const QString& page) {
  QStringList found;
  for (const QString& line : page.split(QLatin1Char('\n')))
    if (line.startsWith(QLatin1String("# "))) found << line.mid(2).trimmed();
  return found;
}

}  // namespace

HelpSource HelpSource::parse(const QString& text) {
  static const QRegularExpression pageMarker(QStringLiteral(R"(^<!--\s*page\s+(\d+)\s*-->\s*$)"));
  static const QRegularExpression metaLine(QStringLiteral(R"(^<!--\s*(title|footer):\s*(.*?)\s*-->\s*$)"));

  HelpSource source;
  QStringList current;
  bool inPages = false;
  int lineNo = 0;
  for (const QString& line : text.split(QLatin1Char('\n'))) {
    ++lineNo;
    if (const auto m = pageMarker.match(line); m.hasMatch()) {
      const int number = m.captured(1).toInt();
      // The lines gathered so far close the previous page before the new number is checked, so
      // pages.size() is the count of finished pages and the third marker must say 3.
      if (inPages) source.pages << current.join(QLatin1Char('\n'));
      if (number != source.pages.size() + 1)
        fail(lineNo, QStringLiteral("page %1 follows page %2; pages must be numbered 1, 2, 3, ...")
                         .arg(number)
                         .arg(source.pages.size()));
      current.clear();
      inPages = true;
    } else if (inPages) {
      current << line;
    } else if (const auto meta = metaLine.match(line); meta.hasMatch()) {
      (meta.captured(1) == QLatin1String("title") ? source.title : source.footer) = meta.captured(2);
    } else if (!line.trimmed().isEmpty()) {
      fail(lineNo, QStringLiteral("text before the first \"<!-- page 1 -->\" line"));
    }
  }
  if (!inPages) fail(lineNo, QStringLiteral("no \"<!-- page 1 -->\" line"));
  source.pages << current.join(QLatin1Char('\n'));

  // The contents rows, from the headings of pages 3 on.
  QStringList rows;
  // Index 2 is page 3: a heading "Start" on pages[2] gives "| 3 | Start |".
  for (int i = 2; i < source.pages.size(); ++i)
    for (const QString& heading : headings(source.pages[i]))
      rows << QStringLiteral("| %1 | %2 |").arg(i + 1).arg(heading);
  for (QString& page : source.pages)
    page.replace(QStringLiteral("{{contents}}"), rows.join(QLatin1Char('\n')));
  return source;
}

QString HelpSource::footerFor(int page) const {
  QString text = footer;
  text.replace(QStringLiteral("{page}"), QString::number(page));
  text.replace(QStringLiteral("{pages}"), QString::number(pages.size()));
  return text;
}
