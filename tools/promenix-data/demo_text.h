// The demo installation's rich texts: a small line markup turned into an RTF
// document as a word processor writes it (font and colour tables, a bold
// centred title, then one paragraph per line).
//
// Markup, one paragraph a line:
//   "* text"  a heading: bold, blue, a little larger
//   "- text"  an item of a list of calls: a bullet, the call in bold
//   "! text"  a remark: italic, red
//   other     a plain paragraph
// The text is UTF-8; characters outside ASCII are written as \uN with a
// code page 1252 fallback, so the document stays 7-bit.
#pragma once

#include <string>
#include <vector>

namespace promenix::data {

std::string demoRtf(const std::string& title, const std::vector<std::string>& markup);

}  // namespace promenix::data
