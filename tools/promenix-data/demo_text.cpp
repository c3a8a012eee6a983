#include "demo_text.h"

#include <cstdio>

namespace promenix::data {

namespace {

// Escapes RTF's special characters; decodes UTF-8 into \uN escapes.
std::string escaped(const std::string& text) {
  std::string out;
  for (size_t i = 0; i < text.size(); ++i) {
    const unsigned char c = static_cast<unsigned char>(text[i]);
    if (c == '\\' || c == '{' || c == '}') {
      out += '\\';
      out += static_cast<char>(c);
      continue;
    }
    if (c < 0x80) {
      out += static_cast<char>(c);
      continue;
    }
    unsigned code = '?';
    // The lead byte's high bits give the count of continuation bytes; a sequence cut off by the
    // end of the text keeps the code '?'.
    size_t extra = (c & 0xE0) == 0xC0 ? 1 : (c & 0xF0) == 0xE0 ? 2 : (c & 0xF8) == 0xF0 ? 3 : 0;
    if (extra && i + extra < text.size()) {
      code = c & (0x3F >> extra);
      for (size_t k = 1; k <= extra; ++k) code = code << 6 | (static_cast<unsigned char>(text[i + k]) & 0x3F);
      i += extra;
    }
    char escape[32];
    if (code >= 0xA0 && code <= 0xFF)  // Latin-1 agrees with code page 1252 here
      std::snprintf(escape, sizeof escape, "\\u%u\\'%02x", code, code);
    else
      std::snprintf(escape, sizeof escape, "\\u%d?", code > 0x7FFF ? int(code) - 0x10000 : int(code));
    out += escape;
  }
  return out;
}

}  // namespace

std::string demoRtf(const std::string& title, const std::vector<std::string>& markup) {
  std::string rtf =
      "{\\rtf1\\ansi\\ansicpg1252\\deff0\\nouicompat\\deflang1031"
      "{\\fonttbl{\\f0\\fnil\\fcharset0 Arial;}{\\f1\\fnil\\fcharset2 Symbol;}}\r\n"
      "{\\colortbl ;\\red31\\green78\\blue156;\\red200\\green50\\blue60;}\r\n"
      "{\\*\\generator Riched20 10.0.19041}\\viewkind4\\uc1 \r\n"
      "\\pard\\qc\\b\\f0\\fs24 " + escaped(title) + "\\b0\\par\r\n\\pard\\par\r\n";
  for (const std::string& line : markup) {
    // The prefixes "* " (coloured bold heading), "- " (indented bullet) and "! " (coloured italic)
    // are dropped before escaping; any other line is escaped whole.
    const std::string rest = line.size() >= 2 ? escaped(line.substr(2)) : std::string();
    if (line.rfind("* ", 0) == 0)
      rtf += "\\pard\\sb120\\cf1\\b\\fs26 " + rest + "\\b0\\cf0\\fs22\\par\r\n";
    else if (line.rfind("- ", 0) == 0)
      rtf += "\\pard\\li280\\fs22\\bullet\\~\\~\\b " + rest + "\\b0\\par\r\n";
    else if (line.rfind("! ", 0) == 0)
      rtf += "\\pard\\cf2\\i\\fs22 " + rest + "\\i0\\cf0\\par\r\n";
    else
      rtf += "\\pard\\fs22 " + escaped(line) + "\\par\r\n";
  }
  return rtf + "}\r\n";
}

}  // namespace promenix::data
