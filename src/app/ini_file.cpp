/*
 * Holds a configuration file as one text buffer and answers every query by splitting that buffer
 * into lines afresh, so reads and writes always see the last written bytes. The helpers in the
 * anonymous namespace classify a single line as section header, comment or key line and locate its
 * value by offsets into the line. value() and writeString() walk the lines and track which section
 * they are in. writeString() edits the buffer in place, then store() writes the whole buffer to
 * path + ".tmp", flushes it and renames it over the file, while reload() replaces the buffer from
 * disk.
 */
#include "ini_file.h"

#include <cstdio>
#include <fstream>
#include <sstream>
#include <stdexcept>
#include <system_error>

#include <fcntl.h>
#include <unistd.h>

namespace {

bool equalsIgnoringCase(std::string_view a, std::string_view b) {
  if (a.size() != b.size()) return false;
  for (size_t i = 0; i < a.size(); ++i) {
    // Only ASCII letters are folded; the bytes of UTF-8 sequences must match exactly.
    auto up = [](unsigned char c) { return (c >= 'a' && c <= 'z') ? char(c - 32) : char(c); };
    if (up(a[i]) != up(b[i])) return false;
  }
  return true;
}

bool isBlank(char c) { return c == ' ' || c == '\t'; }

// Strips blanks at both ends but a carriage return only at the end, so a line split at '\n' loses
// its '\r'.
std::string_view trim(std::string_view s) {
  while (!s.empty() && isBlank(s.front())) s.remove_prefix(1);
  while (!s.empty() && (isBlank(s.back()) || s.back() == '\r')) s.remove_suffix(1);
  return s;
}

// The section name of a "[name]" line, or nullopt for any other line.
std::optional<std::string_view> sectionName(std::string_view line) {
  std::string_view t = trim(line);
  if (t.size() < 2 || t.front() != '[') return std::nullopt;
  size_t close = t.find(']');
  if (close == std::string_view::npos) return std::nullopt;
  // Text after the first ']' is ignored; "[]" gives an empty name and "[Init" is not a header at
  // all.
  return trim(t.substr(1, close - 1));
}

bool isComment(std::string_view line) {
  std::string_view t = trim(line);
  return !t.empty() && (t.front() == ';' || t.front() == '#');
}

struct KeyLine {
  std::string_view key;
  size_t valueBegin, valueEnd;  // offsets of the value within the line (before unquoting)
};

std::optional<KeyLine> keyLine(std::string_view line) {
  // Comment and header lines never count as key lines, even when they contain '='.
  if (isComment(line) || sectionName(line)) return std::nullopt;
  // Only the first '=' splits, so a value may itself contain '=': "a = b=c" gives key "a" and
  // value "b=c".
  size_t eq = line.find('=');
  if (eq == std::string_view::npos) return std::nullopt;
  std::string_view key = trim(line.substr(0, eq));
  if (key.empty()) return std::nullopt;
  size_t vb = eq + 1;
  while (vb < line.size() && isBlank(line[vb])) ++vb;
  size_t ve = line.size();
  while (ve > vb && (isBlank(line[ve - 1]) || line[ve - 1] == '\r')) --ve;
  return KeyLine{key, vb, ve};
}

std::string unquote(std::string_view v) {
  // Only one pair at both ends is removed: a value stored as ""x"" reads as "x", and a lone quote
  // at one end stays.
  if (v.size() >= 2 && v.front() == '"' && v.back() == '"') v = v.substr(1, v.size() - 2);
  return std::string(v);
}

std::string quoteIfNeeded(std::string_view v) {
  // Quotes values with a blank at either end, which trimming would otherwise drop, and values
  // already in quotes, so that unquote() strips only the added pair and the value reads back
  // unchanged.
  bool needs = !v.empty() && (isBlank(v.front()) || isBlank(v.back()) ||
                              (v.size() >= 2 && v.front() == '"' && v.back() == '"'));
  return needs ? "\"" + std::string(v) + "\"" : std::string(v);
}

}  // namespace

IniFile::IniFile(std::string path) : path_(std::move(path)) { reload(); }

void IniFile::reload() {
  // Binary mode keeps the '\r' bytes so line endings survive a write back; a file that cannot be
  // opened leaves the buffer empty and exists() false.
  std::ifstream in(path_, std::ios::binary);
  exists_ = bool(in);
  std::ostringstream ss;
  if (in) ss << in.rdbuf();
  text_ = ss.str();
}

std::vector<IniFile::Line> IniFile::lines() const {
  std::vector<Line> out;
  size_t pos = 0;
  // Each Line's end excludes "\n" or "\r\n" while next points past it: "a\r\nb" gives {0,1,3} and
  // {3,4,4}. A final '\n' adds no empty line, and an empty buffer gives no lines.
  while (pos < text_.size()) {
    size_t nl = text_.find('\n', pos);
    size_t next = nl == std::string::npos ? text_.size() : nl + 1;
    size_t end = nl == std::string::npos ? text_.size() : nl;
    if (end > pos && text_[end - 1] == '\r') --end;
    out.push_back({pos, end, next});
    pos = next;
  }
  return out;
}

std::string IniFile::lineEnding() const {
  // The style of the first line ending is used for every added line; a file without any newline
  // gets "\n".
  size_t nl = text_.find('\n');
  if (nl == std::string::npos) return "\n";
  return (nl > 0 && text_[nl - 1] == '\r') ? "\r\n" : "\n";
}

bool IniFile::hasSection(std::string_view section) const {
  for (const Line& l : lines()) {
    auto name = sectionName(std::string_view(text_).substr(l.begin, l.end - l.begin));
    if (name && equalsIgnoringCase(*name, section)) return true;
  }
  return false;
}

std::optional<std::string> IniFile::value(std::string_view section, std::string_view key) const {
  // Every header resets inSection, so a section name that occurs twice is searched in both places
  // and the first matching key line wins.
  bool inSection = false;
  for (const Line& l : lines()) {
    std::string_view line = std::string_view(text_).substr(l.begin, l.end - l.begin);
    if (auto name = sectionName(line)) {
      inSection = equalsIgnoringCase(*name, section);
      continue;
    }
    if (!inSection) continue;
    if (auto kl = keyLine(line); kl && equalsIgnoringCase(kl->key, key))
      return unquote(line.substr(kl->valueBegin, kl->valueEnd - kl->valueBegin));
  }
  return std::nullopt;
}

std::string IniFile::readString(std::string_view section, std::string_view key,
                                std::string_view fallback) const {
  auto v = value(section, key);
  return v ? *v : std::string(fallback);
}

void IniFile::writeString(std::string_view section, std::string_view key, std::string_view value) {
  const std::string newValue = quoteIfNeeded(value);
  const std::vector<Line> all = lines();
  // Unlike value(), the scan stops at the end of the first matching section, so a key that exists
  // only in a later section of the same name is added to the first one.
  bool inSection = false, sectionSeen = false;
  size_t insertAt = std::string::npos;  // after the last key line of the section
  for (const Line& l : all) {
    std::string_view line = std::string_view(text_).substr(l.begin, l.end - l.begin);
    if (auto name = sectionName(line)) {
      if (inSection) break;  // the section ended without the key
      inSection = equalsIgnoringCase(*name, section);
      if (inSection && !sectionSeen) {
        sectionSeen = true;
        // Until a key line is found, a new key goes directly after the header line.
        insertAt = l.next;
      }
      continue;
    }
    if (!inSection) continue;
    if (auto kl = keyLine(line)) {
      if (equalsIgnoringCase(kl->key, key)) {
        // Only the value bytes between the offsets change; the key's spelling, the blanks around
        // '=' and the line ending stay.
        text_.replace(l.begin + kl->valueBegin, kl->valueEnd - kl->valueBegin, newValue);
        store();
        return;
      }
      // Blank and comment lines do not move insertAt, so comments after the section's last key
      // stay below the new key.
      insertAt = l.next;
    }
  }
  const std::string eol = lineEnding();
  if (sectionSeen) {
    // The line before the insertion point may be the file's last line without an ending.
    std::string add;
    // For "[Init]\nA=1", insertAt is 11 and text_[10] is '1', so a line ending is added before the
    // new key.
    if (insertAt > 0 && text_[insertAt - 1] != '\n') add += eol;
    add += std::string(key) + "=" + newValue + eol;
    text_.insert(insertAt, add);
  } else {
    // A new section is separated from existing text by one empty line; an empty file starts
    // directly with the header.
    if (!text_.empty() && text_.back() != '\n') text_ += eol;
    if (!text_.empty()) text_ += eol;
    text_ += "[" + std::string(section) + "]" + eol + std::string(key) + "=" + newValue + eol;
  }
  store();
}

void IniFile::store() {
  const std::string tmp = path_ + ".tmp";
  // The temporary file sits beside the target, so the rename happens within one file system and
  // replaces the target in one step.
  int fd = ::open(tmp.c_str(), O_WRONLY | O_CREAT | O_TRUNC, 0644);
  // On any failure the temporary file is removed and the exception is thrown, but text_ already
  // holds the new contents, so contents() then differs from the file on disk.
  auto fail = [&](const char* what) {
    // errno is saved first because close and unlink can change it.
    int err = errno;
    if (fd >= 0) ::close(fd);
    ::unlink(tmp.c_str());
    throw std::runtime_error(path_ + ": " + what + ": " + std::system_category().message(err));
  };
  if (fd < 0) fail("cannot be written");
  size_t done = 0;
  while (done < text_.size()) {
    ssize_t n = ::write(fd, text_.data() + done, text_.size() - done);
    if (n < 0) {
      // Interrupted writes are retried, and short writes continue from done until every byte is
      // out.
      if (errno == EINTR) continue;
      fail("cannot be written");
    }
    done += size_t(n);
  }
  if (::fsync(fd) != 0) fail("cannot be stored");
  ::close(fd);
  // Reset so that a failure of the rename does not close the descriptor a second time.
  fd = -1;
  if (std::rename(tmp.c_str(), path_.c_str()) != 0) fail("cannot be replaced");
  exists_ = true;
}
