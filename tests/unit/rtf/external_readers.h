// Independent RTF readers for interoperability tests: LibreOffice (soffice)
// and unrtf, each turning an RTF document into HTML. Each returns nothing
// when the program is not installed, so that tests can skip; a program that
// is installed but fails gives an error text instead of HTML.
#pragma once

#include <QByteArray>
#include <QDir>
#include <QFile>
#include <QProcess>
#include <QStandardPaths>
#include <QString>
#include <QTemporaryDir>
#include <QUrl>

#include <optional>

namespace rtftest {

struct Converted {
  bool ok = false;
  QString html;   // when ok
  QString error;  // otherwise
};

inline bool writeInput(const QString& path, const QByteArray& rtf, Converted& out) {
  QFile f(path);
  if (f.open(QIODevice::WriteOnly) && f.write(rtf) == rtf.size()) return true;
  out.error = QStringLiteral("cannot write the input file ") + path;
  return false;
}

// The HTML paragraph (from "<p" to "</p>") that contains `text`, or "".
inline QString paragraphWith(const QString& html, const QString& text) {
  const qsizetype at = html.indexOf(text);
  if (at < 0) return {};
  const qsizetype start = html.lastIndexOf(QStringLiteral("<p"), at);
  return html.mid(start, html.indexOf(QStringLiteral("</p>"), at) - start);
}

// LibreOffice, with a private profile so that it never touches (or waits
// for) a user's, and a time limit so that a hung office cannot hang a test.
inline std::optional<Converted> sofficeToHtml(const QByteArray& rtf) {
  const QString soffice = QStandardPaths::findExecutable(QStringLiteral("soffice"));
  if (soffice.isEmpty()) return std::nullopt;
  QTemporaryDir dir;
  Converted out;
  const QString in = dir.filePath(QStringLiteral("memo.rtf"));
  if (!writeInput(in, rtf, out)) return out;
  QProcess p;
  p.setProcessChannelMode(QProcess::MergedChannels);
  p.start(soffice, {QStringLiteral("-env:UserInstallation=") + QUrl::fromLocalFile(dir.filePath("profile")).toString(),
                    QStringLiteral("--headless"), QStringLiteral("--norestore"), QStringLiteral("--convert-to"),
                    QStringLiteral("html"), QStringLiteral("--outdir"), dir.path(), in});
  if (!p.waitForFinished(180000)) {
    p.kill();
    p.waitForFinished();
    out.error = QStringLiteral("soffice did not finish in time");
    return out;
  }
  QFile html(dir.filePath(QStringLiteral("memo.html")));
  if (!html.open(QIODevice::ReadOnly)) {
    out.error = QStringLiteral("soffice wrote no HTML: ") + QString::fromLocal8Bit(p.readAll());
    return out;
  }
  out.ok = true;
  out.html = QString::fromUtf8(html.readAll());
  return out;
}

inline std::optional<Converted> unrtfToHtml(const QByteArray& rtf) {
  const QString unrtf = QStandardPaths::findExecutable(QStringLiteral("unrtf"));
  if (unrtf.isEmpty()) return std::nullopt;
  QTemporaryDir dir;
  Converted out;
  const QString in = dir.filePath(QStringLiteral("memo.rtf"));
  if (!writeInput(in, rtf, out)) return out;
  QProcess p;
  p.start(unrtf, {QStringLiteral("--html"), in});
  if (!p.waitForFinished(60000) || p.exitCode() != 0) {
    p.kill();
    out.error = QStringLiteral("unrtf failed: ") + QString::fromLocal8Bit(p.readAllStandardError());
    return out;
  }
  out.ok = true;
  out.html = QString::fromUtf8(p.readAllStandardOutput());
  return out;
}

}  // namespace rtftest
