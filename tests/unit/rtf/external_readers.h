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

// LibreOffice, with a private profile so that it never touches (or waits
// for) a user's, and a time limit so that a hung office cannot hang a test.
inline std::optional<Converted> sofficeToHtml(const QByteArray& rtf) {
  const QString soffice = QStandardPaths::findExecutable(QStringLiteral("soffice"));
  if (soffice.isEmpty()) return std::nullopt;
  QTemporaryDir dir;
  Converted out;
  QFile in(dir.filePath(QStringLiteral("memo.rtf")));
  if (!in.open(QIODevice::WriteOnly) || in.write(rtf) != rtf.size()) {
    out.error = QStringLiteral("cannot write the input file");
    return out;
  }
  in.close();
  QProcess p;
  p.setProcessChannelMode(QProcess::MergedChannels);
  p.start(soffice, {QStringLiteral("-env:UserInstallation=") + QUrl::fromLocalFile(dir.filePath("profile")).toString(),
                    QStringLiteral("--headless"), QStringLiteral("--norestore"), QStringLiteral("--convert-to"),
                    QStringLiteral("html"), QStringLiteral("--outdir"), dir.path(), in.fileName()});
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
  QFile in(dir.filePath(QStringLiteral("memo.rtf")));
  if (!in.open(QIODevice::WriteOnly) || in.write(rtf) != rtf.size()) {
    out.error = QStringLiteral("cannot write the input file");
    return out;
  }
  in.close();
  QProcess p;
  p.start(unrtf, {QStringLiteral("--html"), in.fileName()});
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
