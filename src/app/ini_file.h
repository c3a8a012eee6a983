// IniFile: a configuration file read and written line by line.
//
// Sections ("[Init]") and keys ("MenuBreit=1152") are matched without regard
// to (ASCII) case. Values are returned as the raw bytes of the file (UTF-8 by
// convention), with blanks around them removed and one pair of surrounding
// double quotes stripped, so that a value may keep leading or trailing blanks.
// Lines starting with ';' or '#' are comments.
//
// A write replaces the value of the first matching key in place, keeping the
// key's spelling, the blanks around '=' and the line's ending; a missing key
// is added after the last key of its section, a missing section at the end of
// the file. Every other byte of the file stays as it was, and the file is
// stored at once (written to a temporary file and renamed over the original,
// so a crash leaves either the old or the new file).
#pragma once

#include <optional>
#include <string>
#include <string_view>
#include <vector>

class IniFile {
 public:
  // Reads `path`. A missing file reads as empty; `exists()` tells.
  explicit IniFile(std::string path);

  const std::string& path() const { return path_; }
  bool exists() const { return exists_; }
  // The whole file as read or last written.
  const std::string& contents() const { return text_; }

  bool hasSection(std::string_view section) const;
  // The value, or nullopt when the key (or its section) is absent.
  std::optional<std::string> value(std::string_view section, std::string_view key) const;
  std::string readString(std::string_view section, std::string_view key,
                         std::string_view fallback = {}) const;

  // Sets the value and stores the file. Throws std::runtime_error (with the
  // path and the system's reason) when the file cannot be written.
  void writeString(std::string_view section, std::string_view key, std::string_view value);

  // Re-reads the file from disk.
  void reload();

 private:
  struct Line {
    size_t begin, end;  // the line's text without its ending
    size_t next;        // start of the next line
  };
  std::vector<Line> lines() const;
  std::string lineEnding() const;
  void store();

  std::string path_;
  std::string text_;
  bool exists_ = false;
};
