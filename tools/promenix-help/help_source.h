// HelpSource: the text of the help document, one Markdown text per PDF page.
//
// Format of a source file (UTF-8 Markdown):
//   <!-- title: Promenix - Hilfe -->        document title (PDF metadata)
//   <!-- footer: Seite {page} von {pages} -->  footer of every page but the first
//   <!-- page 1 -->
//   ...Markdown of page 1...
//   <!-- page 2 -->
//   ...
// Each "<!-- page N -->" line starts page N; the pages must be numbered 1, 2,
// 3, ... without gaps, because the program's context help addresses them by
// number and a page that slips would show the caller the wrong topic. Lines
// before the first page marker may only hold the title and footer lines (or
// be blank).
//
// A line "{{contents}}" is replaced by one Markdown table row per level-1
// heading ("# ...") of the pages from 3 on: "| page | heading |". The table's
// header rows are written in the source above it.
//
// parse() throws std::runtime_error with the line number for a malformed
// source; nothing here touches files or fonts.
#pragma once

#include <QString>
#include <QStringList>

struct HelpSource {
  QString title;
  QString footer;      // with {page} and {pages} still in it
  QStringList pages;   // pages[0] is page 1, contents already filled in

  static HelpSource parse(const QString& text);
  // The footer of page `page` (1-based): {page} and {pages} replaced.
  QString footerFor(int page) const;
};
