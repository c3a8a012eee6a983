/*
 * Maps a help keyword to a document path, URL and page, and opens it through a replaceable opener
 * kept in a function-local static.
 */
#include "help_viewer.h"

#include <QDir>
#include <QFileInfo>
#include <QRegularExpression>

#include "pdf_launcher.h"
#include "u_global.h"

using namespace u_global;

namespace {

// Created on first use; setOpener replaces it in place, so every later show uses the new one.
HelpViewer::Opener& opener() {
  static HelpViewer::Opener open = [](const HelpTarget& t) { return OpenPdfAtPage(t.file, t.url, t.page); };
  return open;
}

}  // namespace

// With prefix "H/" and keyword "H/doc.pdf#page=7", rest is "doc.pdf#page=7", name is "doc.pdf",
// fragment is "page=7" and page is 7. Without '#', indexOf returns -1 and left(-1) yields the
// whole rest. A fragment not of the form page=N stays in the URL and leaves page at 0.
std::optional<HelpTarget> HelpViewer::resolve(const QString& keyword, const QString& helpPath,
                                              const QString& helpPrefix, const QString& programFolder) {
  if (!keyword.startsWith(helpPrefix)) return std::nullopt;
  const QString rest = keyword.mid(helpPrefix.size());
  const qsizetype hash = rest.indexOf(QLatin1Char('#'));
  const QString name = rest.left(hash);
  if (name.isEmpty()) return std::nullopt;

  HelpTarget target;
  target.file = QDir::cleanPath(QDir(programFolder).absoluteFilePath(helpPath + name));
  target.url = QUrl::fromLocalFile(target.file);
  if (hash >= 0) {
    const QString fragment = rest.mid(hash + 1);
    target.url.setFragment(fragment);
    static const QRegularExpression pageFragment(QStringLiteral("^page=(\\d+)$"));
    if (const auto m = pageFragment.match(fragment); m.hasMatch()) target.page = m.captured(1).toInt();
  }
  return target;
}

// Checks in order that the keyword resolves, the file exists and the opener succeeds; each failure
// is reported through Notify and returns false. The current working directory serves as the
// program folder.
bool HelpViewer::show(const QString& keyword) {
  const auto target = resolve(keyword, Help_Path, Help_Prefix, QDir::currentPath());
  if (!target) {
    Notify(true, QStringLiteral("Zu dieser Stelle gibt es keine Hilfeseite."),
           QStringLiteral("There is no help page for this place."), keyword);
    return false;
  }
  const QString shown = QDir::toNativeSeparators(target->file);
  if (!QFileInfo(target->file).isFile()) {
    Notify(true, shown, ID(23), QString());
    return false;
  }
  if (!opener()(*target)) {
    Notify(true, shown, QStringLiteral("Kein Programm zum Anzeigen von PDF-Dateien gefunden."),
           QStringLiteral("No program to show PDF files was found."));
    return false;
  }
  return true;
}

// Moves the current opener out before installing the new one and returns it, so a caller can put
// it back.
HelpViewer::Opener HelpViewer::setOpener(Opener open) {
  Opener previous = std::move(opener());
  opener() = std::move(open);
  return previous;
}
