/*
 * Runs the dumptable oracle program through the shell and turns its text output into a Dump. run
 * captures the merged stdout and stderr together with the exit code. dumpTable builds a command
 * line from shell-quoted arguments and environment variables, runs it, and scans the output line
 * by line. It collects fields and tags, then sends each row line to the tag or natural-order list
 * chosen by the most recent section header. parseRow splits a row using the field names already
 * collected, so field lines must come before row lines in the output.
 */
#include "oracle.h"

#include <sys/wait.h>

#include <cctype>
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <sstream>

namespace interop {

namespace fs = std::filesystem;

// Appending 2>&1 merges stderr into the captured output. If popen fails, the result keeps exitCode
// -1 and empty output; a child ended by a signal also reports -1.
RunResult run(const std::string& command) {
  RunResult result;
  std::string full = command + " 2>&1";
  FILE* pipe = popen(full.c_str(), "r");
  if (!pipe) return result;
  char buffer[65536];
  size_t n;
  while ((n = fread(buffer, 1, sizeof buffer, pipe)) > 0) result.output.append(buffer, n);
  int status = pclose(pipe);
  result.exitCode = WIFEXITED(status) ? WEXITSTATUS(status) : -1;
  return result;
}

// A set but empty environment value falls back to the compiled-in path.
std::string sharedDir() {
  if (const char* env = std::getenv("PROMENIX_SHARED_DIR"); env && *env) return env;
  return PROMENIX_SHARED_DIR;
}

// Returns the compiled-in folder only when dumptable exists in it, so an empty string doubles as
// the not-built signal.
std::string oracleBin() {
  std::string bin = PROMENIX_ORACLE_BIN;
  return fs::exists(bin + "/dumptable") ? bin : std::string();
}

// Empty means usable; otherwise the text tells a missing fpc apart from an fpc that is present but
// whose oracle build output is absent.
std::string oracleMissingReason() {
  if (!oracleBin().empty()) return {};
  if (run("command -v fpc >/dev/null").exitCode != 0)
    return "fpc (Free Pascal) is not installed, so the TDbf oracle cannot be built";
  return "the TDbf oracle was not built (" PROMENIX_ORACLE_BIN ")";
}

namespace {

// Wraps the text in single quotes and turns each embedded quote into '\'' (close, escaped quote,
// reopen), so it's becomes 'it'\''s' and the shell sees one word.
std::string shellQuote(const std::string& s) {
  std::string out = "'";
  for (char c : s) out += (c == '\'') ? std::string("'\\''") : std::string(1, c);
  return out + "'";
}

// substr clamps to the string's length, so a line shorter than the prefix compares unequal instead
// of throwing.
bool startsWith(std::string_view s, std::string_view prefix) {
  return s.substr(0, prefix.size()) == prefix;
}

// Parses "rec    2 DEL | F1=v | F2[10 bytes]="text" | F3=<null>".
DumpRow parseRow(const std::string& line, const std::vector<DumpField>& fields) {
  DumpRow row;
  // The record number starts after "rec " at offset 4 (strtoul skips the padding) and the deleted
  // marker fills columns 8 to 11; "rec    2 DEL" gives recno 2 and deleted true.
  row.recno = static_cast<uint32_t>(std::strtoul(line.c_str() + 4, nullptr, 10));
  row.deleted = line.compare(8, 4, " DEL") == 0;
  size_t pos = line.find(" | ");
  for (size_t f = 0; f < fields.size(); ++f) {
    const std::string& name = fields[f].name;
    // pos points at the " | " before this field, so start lands on the '=' or '[' that follows the
    // name.
    size_t start = pos + 3 + name.size();
    // Where the next field begins (or the end of the line).
    size_t end = line.size();
    if (f + 1 < fields.size()) {
      const std::string& next = fields[f + 1].name;
      for (size_t at = line.find(" | " + next, start); at != std::string::npos;
           at = line.find(" | " + next, at + 1)) {
        char after = at + 3 + next.size() < line.size() ? line[at + 3 + next.size()] : '\0';
        // A match counts only when the name is followed by '=' or '['. Text such as " | F2x"
        // inside a value, or a longer field name sharing the prefix, is skipped.
        if (after == '=' || after == '[') {
          end = at;
          break;
        }
      }
    }
    std::string value = line.substr(start, end - start);
    if (value == "=<null>") {
      row.values.push_back("<null>");
    } else if (!value.empty() && value[0] == '[') {
      size_t q = value.find("]=\"");
      std::string text = q == std::string::npos ? value : value.substr(q + 3);
      if (!text.empty() && text.back() == '"') text.pop_back();
      row.values.push_back(text);
    } else {
      // Plain values drop their leading '=', so =v becomes v.
      row.values.push_back(value.empty() ? value : value.substr(1));
    }
    pos = end;
  }
  return row;
}

}  // namespace

Dump dumpTable(const std::string& dir, const std::string& table, const std::string& tagArg,
               const std::map<std::string, std::string>& env) {
  Dump dump;
  std::string command = "FULLMEMO=1 ORDERFILE=" +
                        shellQuote(sharedDir() + "/dbase/samples/ldid58_collation_order.txt");
  for (const auto& [k, v] : env) command += " " + k + "=" + shellQuote(v);
  command += " " + shellQuote(oracleBin() + "/dumptable") + " " + shellQuote(dir) + " " + shellQuote(table) +
             " " + shellQuote(tagArg);
  RunResult r = run(command);
  dump.text = r.output;
  // A nonzero exit is recorded, but an EXCEPTION line met later in the output replaces this
  // message.
  if (r.exitCode != 0) dump.error = "dumptable exited with " + std::to_string(r.exitCode);

  std::istringstream in(r.output);
  std::string line;
  std::vector<DumpRow>* rows = nullptr;
  while (std::getline(in, line)) {
    if (startsWith(line, "EXCEPTION")) {
      dump.error = line;
    } else if (startsWith(line, "  field ")) {
      DumpField f;
      // After "  field " comes NAME T(len,dec): C(10,0) gives type C, length 10, decimals 0. If
      // sscanf matches nothing, length and decimals stay 0.
      std::istringstream fl(line.substr(8));
      std::string typeAndSize;
      fl >> f.name >> typeAndSize;
      f.type = typeAndSize.empty() ? '?' : typeAndSize[0];
      std::sscanf(typeAndSize.c_str() + 1, "(%d,%d)", &f.length, &f.decimals);
      dump.fields.push_back(f);
    } else if (startsWith(line, "  tag ")) {
      DumpTag t;
      std::istringstream tl(line.substr(6));
      std::string expr;
      tl >> t.name >> expr;
      // Keeps what follows the first '='. With no '=', find returns npos, which plus one wraps to
      // 0, so the whole token is kept.
      t.expression = expr.substr(expr.find('=') + 1);
      t.descending = line.find("ixDescending") != std::string::npos;
      dump.tags.push_back(t);
    } else if (startsWith(line, "== rows in order of tag ")) {
      // The name runs from column 24, just past the 24-character header, to the next space. An
      // unknown name leaves rows null, so that section's rec lines are dropped. Names match
      // exactly here, unlike in Dump::tag.
      std::string name = line.substr(24, line.find(' ', 24) - 24);
      rows = nullptr;
      for (DumpTag& t : dump.tags)
        if (t.name == name) rows = &t.rows;
    } else if (startsWith(line, "== natural order")) {
      rows = &dump.natural;
    } else if (startsWith(line, "rec ") && rows) {
      rows->push_back(parseRow(line, dump.fields));
    } else if (startsWith(line, "   ") && line.find(" sort") != std::string::npos && !dump.tags.empty()) {
      for (DumpTag& t : dump.tags)
        if (rows == &t.rows) t.verdicts.push_back(line.substr(3));
    }
  }
  return dump;
}

// Compares lengths first, then each byte upper-cased; the cast to unsigned char keeps bytes above
// 0x7F out of toupper's negative range. The returned pointer stays valid only while this Dump's
// tags vector is unchanged.
const DumpTag* Dump::tag(std::string_view name) const {
  for (const DumpTag& t : tags) {
    if (t.name.size() != name.size()) continue;
    bool same = true;
    for (size_t i = 0; i < name.size() && same; ++i)
      same = std::toupper(static_cast<unsigned char>(t.name[i])) == std::toupper(static_cast<unsigned char>(name[i]));
    if (same) return &t;
  }
  return nullptr;
}

// Lets tests build expected values in the same form the parsed rows use: byte 0xE4 becomes \xE4, a
// tab becomes \x09, and printable ASCII stays as it is.
std::string escape(std::string_view bytes) {
  static const char* hex = "0123456789ABCDEF";
  std::string out;
  for (unsigned char c : bytes) {
    if (c == '\r') out += "\\r";
    else if (c == '\n') out += "\\n";
    else if (c < 32 || c >= 127) {
      out += "\\x";
      out += hex[c >> 4];
      out += hex[c & 15];
    } else out += static_cast<char>(c);
  }
  return out;
}

// Each entry is prefixed with its tag's name, giving "NAME: " followed by the verdict text.
std::vector<std::string> orderFaults(const Dump& dump) {
  std::vector<std::string> faults;
  for (const DumpTag& t : dump.tags)
    for (const std::string& v : t.verdicts)
      if (v.find("DIFFERS") != std::string::npos) faults.push_back(t.name + ": " + v);
  return faults;
}

}  // namespace interop
