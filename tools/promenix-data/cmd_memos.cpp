// promenix-data export-memos DIR TABLE OUTDIR: every row's memo MODULE as
// an RTF file, read by the program's own rule (LoadMemoText) and written by
// its RTF writer, so that a word processor shows what the program shows.
// Files are named by RECORDNAME (songs, records.dbf) or by NAME and NR
// (modules and gimmicks, records2.dbf and records4.dbf), made safe for any
// file system and unique within the export.
//
// promenix-data import-memo DIR TABLE KEY FILE: stores the RTF document FILE
// as the memo of the row whose RECORDNAME (songs) or NR (modules, gimmicks)
// is KEY, in the form the editors save (read and written again, 7-bit RTF).
#include <QByteArray>
#include <QDir>
#include <QFile>
#include <QGuiApplication>
#include <QSet>
#include <QString>
#include <QTextDocument>

#include <iostream>
#include <memory>
#include <stdexcept>
#include <string>

#include "command_registry.h"
#include "dbase/table.h"
#include "rtf/code_page.h"
#include "rtf/rtf_reader.h"
#include "rtf/rtf_writer.h"
#include "texts/memo_text.h"
#include "texts/rich_text_view.h"
#include "tool_support.h"

namespace {

using promenix::data::Args;
using promenix::data::UsageError;

constexpr int kMaxNameLength = 120;  // characters, before ".rtf" and a " (n)" suffix

// Text documents need a GUI application for their fonts; the tool has none
// and no display, so one runs on the offscreen platform.
void ensureGuiApplication() {
  if (QGuiApplication::instance()) return;
  if (qEnvironmentVariableIsEmpty("QT_QPA_PLATFORM")) qputenv("QT_QPA_PLATFORM", "offscreen");
  static int argc = 1;
  static char name[] = "promenix-data";
  static char* argv[] = {name, nullptr};
  static QGuiApplication app(argc, argv);
}

std::string tableFileArg(const std::string& table) {
  if (table.find('/') != std::string::npos || table.find('\\') != std::string::npos)
    throw UsageError("TABLE is a file name without a folder");
  return table.find('.') == std::string::npos ? table + ".dbf" : table;
}

// Table texts are stored in code page 1252.
QString fieldText(const dbase::Table& table, const char* field) {
  return rtf::decodeCp1252String(table.text(field));
}

enum class Kind { Songs, Notes };

Kind kindOf(const dbase::Table& table) {
  const dbase::Schema& s = table.schema();
  const int memo = s.fieldIndex(kMemoField);
  if (memo < 0 || s.fields[size_t(memo)].type != 'M')
    throw std::runtime_error(table.dbfPath() + ": the table has no memo field MODULE");
  if (s.fieldIndex("RECORDNAME") >= 0) return Kind::Songs;
  if (s.fieldIndex("NAME") >= 0 && s.fieldIndex("NR") >= 0) return Kind::Notes;
  throw std::runtime_error(table.dbfPath() + ": neither RECORDNAME nor NAME and NR name its rows");
}

// A name that is one plain file name on every system: no separators or
// characters Windows refuses, no control characters, no "..", no leading
// dot or trailing dot or blank, not empty.
QString safeFileName(QString name) {
  QString out;
  for (QChar c : name) {
    const char16_t u = c.unicode();
    const bool refused = u < 0x20 || u == 0x7F || (u >= 0x80 && u < 0xA0) || QStringLiteral("/\\:*?\"<>|").contains(c);
    out += refused ? QChar(u'_') : c;
  }
  while (out.contains(QStringLiteral(".."))) out.replace(QStringLiteral(".."), QStringLiteral("._"));
  while (out.startsWith(QLatin1Char('.')) || out.startsWith(QLatin1Char(' '))) out.remove(0, 1);
  out.truncate(kMaxNameLength);
  while (out.endsWith(QLatin1Char('.')) || out.endsWith(QLatin1Char(' '))) out.chop(1);
  return out.isEmpty() ? QStringLiteral("memo") : out;
}

// `base` + ".rtf", or with " (2)", " (3)" ... when a file of this export
// already has that name (compared without case, as Windows does).
QString uniqueFileName(const QString& base, QSet<QString>& taken) {
  QString candidate = base + QStringLiteral(".rtf");
  for (int n = 2; taken.contains(candidate.toLower()); ++n)
    candidate = base + QStringLiteral(" (%1).rtf").arg(n);
  taken.insert(candidate.toLower());
  return candidate;
}

int runExportMemos(const Args& args) {
  if (args.positional.size() != 3) throw UsageError();
  const std::string folder = promenix::data::dataFolderArg(args, 0);
  const std::string tableFile = tableFileArg(args.positional[1]);
  const QString outDir = QString::fromStdString(args.positional[2]);
  ensureGuiApplication();

  auto table = dbase::Table::open(folder, tableFile, true, false);
  const Kind kind = kindOf(*table);
  if (!QDir().mkpath(outDir)) throw std::runtime_error(args.positional[2] + ": cannot create the folder");

  QFont defaultFont = editorDefaultFont();
  QSet<QString> taken;
  int written = 0;
  for (table->first(); !table->isEmpty() && !table->eof(); table->next()) {
    const QString base = kind == Kind::Songs
                             ? fieldText(*table, "RECORDNAME").trimmed()
                             : QStringLiteral("%1 (%2)").arg(fieldText(*table, "NAME").trimmed(),
                                                             QString::number(table->integer("NR")));
    const QString name = uniqueFileName(safeFileName(base), taken);
    QTextDocument doc;
    doc.setDefaultFont(defaultFont);
    loadMemoIntoDocument(table->memo(kMemoField), &doc);
    const QByteArray rtf = rtf::writeRtf(doc);
    QFile out(QDir(outDir).filePath(name));
    if (!out.open(QIODevice::WriteOnly) || out.write(rtf) != rtf.size())
      throw std::runtime_error(out.fileName().toStdString() + ": " + out.errorString().toStdString());
    std::cout << name.toStdString() << "\n";
    ++written;
  }
  std::cout << written << (written == 1 ? " memo" : " memos") << " written to " << args.positional[2] << "\n";
  return 0;
}

int runImportMemo(const Args& args) {
  if (args.positional.size() != 4) throw UsageError();
  const std::string folder = promenix::data::dataFolderArg(args, 0);
  const std::string tableFile = tableFileArg(args.positional[1]);
  const std::string& key = args.positional[2];
  const std::string& path = args.positional[3];
  ensureGuiApplication();

  QFile file(QString::fromStdString(path));
  if (!file.open(QIODevice::ReadOnly))
    throw std::runtime_error(path + ": " + file.errorString().toStdString());
  const QByteArray bytes = file.readAll();
  if (!rtf::isRtf(bytes)) throw std::runtime_error(path + ": not an RTF document (it does not begin with {\\rtf)");

  auto table = dbase::Table::open(folder, tableFile, false, false);
  const Kind kind = kindOf(*table);
  const char* keyField = kind == Kind::Songs ? "RECORDNAME" : "NR";
  bool found = false;
  if (kind == Kind::Songs) {
    const QByteArray name = rtf::encodeCp1252String(QString::fromStdString(key));
    found = table->locate(keyField, std::string_view(name.constData(), size_t(name.size())), false, false);
  } else {
    bool isNumber = false;
    QString::fromStdString(key).toLongLong(&isNumber);
    if (!isNumber) throw UsageError("KEY of " + tableFile + " is a number (NR)");
    found = table->locate(keyField, key, false, false);
  }
  if (!found) {
    std::cerr << "promenix-data import-memo: no row of " << tableFile << " has " << keyField << " \"" << key
              << "\"; nothing stored\n";
    return 1;
  }
  QTextDocument doc;
  doc.setDefaultFont(editorDefaultFont());
  rtf::readRtf(bytes, &doc);
  const QByteArray rtf = rtf::writeRtf(doc);
  SaveMemoBytes(rtf, *table);
  table->flush();
  std::cout << "stored " << rtf.size() << " bytes of RTF as the memo of " << keyField << " \"" << key << "\" in "
            << tableFile << "\n";
  return 0;
}

[[maybe_unused]] const bool registeredExport = promenix::data::registerCommand(promenix::data::Command{
    "export-memos", "export-memos DIR TABLE OUTDIR",
    "writes every row's memo (lyrics, module or gimmick text) as an RTF file into OUTDIR", runExportMemos, {}});
[[maybe_unused]] const bool registeredImport = promenix::data::registerCommand(promenix::data::Command{
    "import-memo", "import-memo DIR TABLE KEY FILE",
    "stores the RTF file FILE as the memo of the row with RECORDNAME (songs) or NR (modules, gimmicks) KEY",
    runImportMemo, {}});

}  // namespace
