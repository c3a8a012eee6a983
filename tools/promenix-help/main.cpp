// promenix-help: makes the help document promenix_hilfe.pdf from its
// Markdown source (format: help_source.h).
//
//   promenix-help SOURCE.md OUTPUT.pdf [--logo LOGO.svg]
//
// Runs without a display (Qt's offscreen platform unless another is set).
// Exit status 0 on success; 1 with a message naming the file and line or
// page on any failure, and then no output file is left behind.
#include <QFile>
#include <QGuiApplication>
#include <cstdio>
#include <stdexcept>

#include "help_pdf.h"
#include "help_source.h"

int main(int argc, char** argv) {
  if (qEnvironmentVariableIsEmpty("QT_QPA_PLATFORM")) qputenv("QT_QPA_PLATFORM", "offscreen");
  QGuiApplication app(argc, argv);
  QStringList args = app.arguments().mid(1);
  QString logo;
  if (const qsizetype at = args.indexOf(QStringLiteral("--logo")); at >= 0 && at + 1 < args.size()) {
    logo = args.at(at + 1);
    args.remove(at, 2);
  }
  if (args.size() != 2) {
    std::fprintf(stderr, "usage: promenix-help SOURCE.md OUTPUT.pdf [--logo LOGO.svg]\n");
    return 1;
  }
  const QString sourceFile = args.at(0), pdfFile = args.at(1);

  QFile file(sourceFile);
  if (!file.open(QIODevice::ReadOnly)) {
    std::fprintf(stderr, "promenix-help: cannot read %s: %s\n", qPrintable(sourceFile),
                 qPrintable(file.errorString()));
    return 1;
  }
  try {
    const HelpSource source = HelpSource::parse(QString::fromUtf8(file.readAll()));
    writeHelpPdf(source, pdfFile, logo);
  } catch (const std::exception& e) {
    QFile::remove(pdfFile);
    std::fprintf(stderr, "promenix-help: %s: %s\n", qPrintable(sourceFile), e.what());
    return 1;
  }
  return 0;
}
