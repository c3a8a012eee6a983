/*
 * Opens a PDF at a page by building a command line for the particular viewer. OpenPdfAtPage asks
 * xdg-mime for the default PDF desktop entry, takes its program with DesktopEntryProgram, and
 * turns that into a command with PageCommand. kViewers serves both to recognise programs by
 * file-name prefix and to set the order of the fallback search. Whenever no command gets started,
 * the address goes to QDesktopServices::openUrl.
 */
#include "pdf_launcher.h"

#include <QDesktopServices>
#include <QFile>
#include <QFileInfo>
#include <QProcess>
#include <QStandardPaths>

namespace {

enum class PageStyle { PageIndex, OkularPage, ZathuraPage, HashSuffix, PageArgument, Address };

struct Viewer {
  const char* name;  // the program's file name starts with this
  PageStyle style;
};

// In the order tried when the desktop names no default viewer; browsers are
// only used when they are the default.
constexpr Viewer kViewers[] = {
    {"evince", PageStyle::PageIndex},   {"okular", PageStyle::OkularPage},   {"atril", PageStyle::PageIndex},
    {"xreader", PageStyle::PageIndex},  {"zathura", PageStyle::ZathuraPage}, {"qpdfview", PageStyle::HashSuffix},
    {"mupdf", PageStyle::PageArgument}, {"firefox", PageStyle::Address},     {"chromium", PageStyle::Address},
    {"google-chrome", PageStyle::Address}};

// The file name is lower-cased and matched by prefix, and the first entry in table order wins. So
// "/usr/bin/Evince" matches evince, and "google-chrome-stable" matches google-chrome.
const Viewer* knownViewer(const QString& program) {
  const QString name = QFileInfo(program).fileName().toLower();
  for (const Viewer& v : kViewers)
    if (name.startsWith(QLatin1String(v.name))) return &v;
  return nullptr;
}

// The program the desktop opens PDF files with, as a path; empty if unknown.
QString defaultPdfProgram() {
  const QString xdgMime = QStandardPaths::findExecutable(QStringLiteral("xdg-mime"));
  if (xdgMime.isEmpty()) return {};
  QProcess query;
  query.start(xdgMime, {QStringLiteral("query"), QStringLiteral("default"), QStringLiteral("application/pdf")});
  // Waits at most 3 seconds. A timeout or a non-zero exit counts as having no default.
  if (!query.waitForFinished(3000) || query.exitCode() != 0) return {};
  const QString desktopId = QString::fromLocal8Bit(query.readAllStandardOutput()).trimmed();
  if (desktopId.isEmpty()) return {};
  // If the desktop ID is not found in the application directories, locate returns an empty path
  // and opening it fails.
  QFile entry(QStandardPaths::locate(QStandardPaths::ApplicationsLocation, desktopId));
  if (!entry.open(QIODevice::ReadOnly)) return {};
  const QString program = DesktopEntryProgram(QString::fromUtf8(entry.readAll()));
  // A bare Exec name is resolved through the PATH. The result is empty when no such executable is
  // found.
  return program.isEmpty() ? QString() : QStandardPaths::findExecutable(program);
}

bool start(const LaunchCommand& command) { return QProcess::startDetached(command.program, command.arguments); }

}  // namespace

std::optional<LaunchCommand> PageCommand(const QString& program, const QString& file, const QUrl& url, int page) {
  const Viewer* viewer = knownViewer(program);
  // Unknown programs and pages below 1 give no command, and OpenPdfAtPage then falls back to the
  // address.
  if (!viewer || page < 1) return std::nullopt;
  const QString n = QString::number(page);
  switch (viewer->style) {
    case PageStyle::PageIndex: return LaunchCommand{program, {QStringLiteral("--page-index=") + n, file}};
    case PageStyle::OkularPage: return LaunchCommand{program, {QStringLiteral("--page"), n, file}};
    case PageStyle::ZathuraPage: return LaunchCommand{program, {QStringLiteral("--page=") + n, file}};
    // For page 5, qpdfview gets "file#5" and mupdf gets the two arguments file and 5.
    case PageStyle::HashSuffix: return LaunchCommand{program, {file + QLatin1Char('#') + n}};
    case PageStyle::PageArgument: return LaunchCommand{program, {file, n}};
    // Browsers get the address instead of the file. The page is not added here, so it must already
    // be in the url passed in.
    case PageStyle::Address: return LaunchCommand{program, {url.toString(QUrl::FullyEncoded)}};
  }
  return std::nullopt;
}

QString DesktopEntryProgram(const QString& desktopEntry) {
  bool inEntry = false;
  for (const QString& raw : desktopEntry.split(QLatin1Char('\n'))) {
    const QString line = raw.trimmed();
    // A section header switches inEntry, so only keys under [Desktop Entry] count. The first Exec
    // there wins: "Exec=evince %U" gives "evince".
    if (line.startsWith(QLatin1Char('['))) inEntry = line == QLatin1String("[Desktop Entry]");
    if (!inEntry || !line.startsWith(QLatin1String("Exec="))) continue;
    const QStringList words = QProcess::splitCommand(line.mid(5));
    return words.isEmpty() ? QString() : words.first();
  }
  return {};
}

bool OpenPdfAtPage(const QString& file, const QUrl& url, int page) {
  if (page > 0) {
    const QString program = defaultPdfProgram();
    if (!program.isEmpty()) {
      if (const auto command = PageCommand(program, file, url, page)) {
        if (start(*command)) return true;
      }
    } else {
      // Reached only when the default program could not be determined. If a default exists but is
      // unknown, or fails to start, the known viewers are not searched and the address is opened
      // instead.
      for (const Viewer& v : kViewers) {
        if (v.style == PageStyle::Address) continue;  // browsers only as the desktop's choice
        const QString found = QStandardPaths::findExecutable(QString::fromLatin1(v.name));
        // The dereference relies on the found path's file name starting with v.name and on page
        // being positive, so that PageCommand yields a command.
        if (!found.isEmpty() && start(*PageCommand(found, file, url, page))) return true;
      }
    }
  }
  // Covers page 0 and every case where nothing was started.
  return QDesktopServices::openUrl(url);
}
