// Fuzz entry of the RTF reader and writer: any input must load without
// crashing, and what the writer makes of the result must read back to the
// same text.
#include <QGuiApplication>
#include <QTextDocument>

#include <cstddef>
#include <cstdint>

#include "rtf/rtf_reader.h"
#include "rtf/rtf_writer.h"

namespace {

void ensureApplication() {
  if (QGuiApplication::instance()) return;
  if (qEnvironmentVariableIsEmpty("QT_QPA_PLATFORM")) qputenv("QT_QPA_PLATFORM", "offscreen");
  static int argc = 1;
  static char name[] = "fuzz_rtf";
  static char* argv[] = {name, nullptr};
  static QGuiApplication app(argc, argv);
}

}  // namespace

int promenixFuzzRtf(const uint8_t* data, size_t size) {
  ensureApplication();
  QTextDocument doc;
  rtf::readRtf(QByteArrayView(reinterpret_cast<const char*>(data), qsizetype(size)), &doc);
  const QByteArray written = rtf::writeRtf(doc);
  for (char c : written)
    if (static_cast<unsigned char>(c) > 0x7E) return 1;  // the writer writes 7-bit RTF only
  QTextDocument again;
  rtf::readRtf(written, &again);
  return again.toRawText() == doc.toRawText() ? 0 : 1;
}
