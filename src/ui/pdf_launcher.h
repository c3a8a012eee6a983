// PdfLauncher: shows a PDF file at a given page in the desktop's PDF viewer.
//
// Handing "file:///...pdf#page=N" to the desktop (xdg-open, and so
// QDesktopServices::openUrl) loses the page: xdg-open strips the fragment
// from file addresses, and most viewers ignore it anyway. But the common
// viewers take a page on their command line. So openPdfAtPage asks the
// desktop which program shows PDFs (xdg-mime), and when that is a viewer it
// knows, starts it with its page option; with no default viewer set it
// starts the first known viewer on the PATH. Any other case, and page 0
// (the document's start), goes through QDesktopServices::openUrl.
//
// Known viewers and their page options: evince, atril, xreader
// (--page-index=N); okular (--page N); zathura (--page=N); qpdfview
// (file#N); mupdf (file N); Firefox and Chromium-based browsers (the
// address with "#page=N", which their PDF viewers honour).
#pragma once

#include <QString>
#include <QStringList>
#include <QUrl>
#include <optional>

struct LaunchCommand {
  QString program;
  QStringList arguments;
  bool operator==(const LaunchCommand&) const = default;
};

// The command that shows `file` (whose address is `url`) at `page` (1-based)
// with `program` (a path or bare name; recognised by its file name), or
// nothing when the program is not a viewer known to take a page.
std::optional<LaunchCommand> PageCommand(const QString& program, const QString& file, const QUrl& url, int page);

// The program of a desktop entry (.desktop file text): the first word of its
// Exec line, without quotes; empty when there is none.
QString DesktopEntryProgram(const QString& desktopEntry);

// Opens `file` at `page` (0: at its start) as described above. Returns false
// when nothing could be started.
bool OpenPdfAtPage(const QString& file, const QUrl& url, int page);
