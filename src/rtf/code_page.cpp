#include "rtf/code_page.h"

#include <QList>
#include <QStringDecoder>

#include <map>
#include <memory>

namespace rtf {
namespace {

// Code page 1252 for 0x80..0x9F; 0 marks the five undefined bytes.
constexpr char16_t kCp1252High[32] = {
    0x20AC, 0,      0x201A, 0x0192, 0x201E, 0x2026, 0x2020, 0x2021,
    0x02C6, 0x2030, 0x0160, 0x2039, 0x0152, 0,      0x017D, 0,
    0,      0x2018, 0x2019, 0x201C, 0x201D, 0x2022, 0x2013, 0x2014,
    0x02DC, 0x2122, 0x0161, 0x203A, 0x0153, 0,      0x017E, 0x0178};

QString decodeCp1252Bytes(const QByteArray& bytes) {
  QString out;
  out.reserve(bytes.size());
  for (char ch : bytes) out.append(QChar(decodeCp1252(static_cast<unsigned char>(ch))));
  return out;
}

// One decoder per code page, made on first use; nullptr when Qt has none.
QStringDecoder* decoderFor(int codePage) {
  thread_local std::map<int, std::unique_ptr<QStringDecoder>> decoders;
  auto it = decoders.find(codePage);
  if (it != decoders.end()) return it->second.get();
  std::unique_ptr<QStringDecoder> found;
  const QByteArray number = QByteArray::number(codePage);
  QList<QByteArray> names;
  switch (codePage) {
    case 932: names = {"Shift_JIS"}; break;
    case 936: names = {"GBK"}; break;
    case 949: names = {"windows-949", "EUC-KR"}; break;
    case 950: names = {"Big5"}; break;
    case 10000: names = {"macintosh"}; break;
    default: break;
  }
  names << ("windows-" + number) << ("cp" + number) << ("IBM" + number);
  for (const QByteArray& name : names) {
    auto decoder = std::make_unique<QStringDecoder>(name.constData(), QStringConverter::Flag::Stateless);
    if (decoder->isValid()) {
      found = std::move(decoder);
      break;
    }
  }
  QStringDecoder* result = found.get();
  decoders.emplace(codePage, std::move(found));
  return result;
}

}  // namespace

char16_t decodeCp1252(unsigned char b) {
  if (b >= 0x80 && b <= 0x9F) {
    char16_t c = kCp1252High[b - 0x80];
    return c ? c : char16_t(b);
  }
  return char16_t(b);
}

int encodeCp1252(char16_t c) {
  if (c < 0x80 || (c >= 0xA0 && c <= 0xFF)) return c;
  for (int i = 0; i < 32; ++i)
    if (kCp1252High[i] == c) return 0x80 + i;
  return -1;
}

QString decodeCp1252String(std::string_view bytes) {
  QString s;
  s.reserve(qsizetype(bytes.size()));
  for (unsigned char c : bytes) s.append(QChar(decodeCp1252(c)));
  return s;
}

QByteArray encodeCp1252String(const QString& text) {
  QByteArray out;
  out.reserve(text.size());
  for (QChar c : text) {
    const int b = encodeCp1252(c.unicode());
    out.append(b >= 0 ? char(b) : '?');
  }
  return out;
}

int codePageForCharset(int charset) {
  switch (charset) {
    case 77: return 10000;   // Mac Roman
    case 128: return 932;    // Shift-JIS
    case 129: return 949;    // Hangul
    case 134: return 936;    // GB2312
    case 136: return 950;    // Big5
    case 161: return 1253;   // Greek
    case 162: return 1254;   // Turkish
    case 163: return 1258;   // Vietnamese
    case 177: return 1255;   // Hebrew
    case 178: return 1256;   // Arabic
    case 186: return 1257;   // Baltic
    case 204: return 1251;   // Cyrillic
    case 222: return 874;    // Thai
    case 238: return 1250;   // Central European
    case 254: return 437;    // PC 437
    case 255: return 850;    // OEM
    default: return 0;       // ANSI, DEFAULT, SYMBOL and unknown: the document's
  }
}

// The code pages an RTF document may name: Windows ANSI and OEM, Mac, the
// East Asian double-byte pages and UTF-8. Other numbers (some of which the
// platform would take for UTF-16 and the like) mean 1252.
static bool isTextCodePage(int codePage) {
  if (codePage >= 1250 && codePage <= 1258) return true;
  if (codePage >= 10000 && codePage <= 10082) return true;
  switch (codePage) {
    case 437: case 708: case 720: case 737: case 775: case 850: case 852: case 855: case 857:
    case 858: case 860: case 861: case 862: case 863: case 864: case 865: case 866: case 869:
    case 874: case 932: case 936: case 949: case 950: case 1361: case 65001:
      return true;
    default:
      return false;
  }
}

QString decodeBytes(const QByteArray& bytes, int codePage) {
  if (bytes.isEmpty()) return {};
  if (codePage == 65001) return QString::fromUtf8(bytes);
  if (codePage == kDefaultCodePage || !isTextCodePage(codePage)) return decodeCp1252Bytes(bytes);
  QStringDecoder* decoder = decoderFor(codePage);
  if (!decoder) return decodeCp1252Bytes(bytes);
  decoder->resetState();
  QString text = decoder->decode(bytes);
  decoder->resetState();
  return text;
}

}  // namespace rtf
