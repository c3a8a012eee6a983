// Driving the TDbf oracle programs from tests: run them and parse what
// dumptable prints (the table's fields and tags, and every row in the order
// of each tag).
#pragma once

#include <cstdint>
#include <map>
#include <string>
#include <string_view>
#include <vector>

namespace interop {

struct RunResult {
  int exitCode = -1;
  std::string output;  // stdout and stderr together
};

// Runs `command` through the shell.
RunResult run(const std::string& command);

// Folder of the built oracle programs; empty when they were not built.
std::string oracleBin();
// Why the oracle cannot be used ("" when it can): a reason for GTEST_SKIP.
std::string oracleMissingReason();
// The shared reference folder (env PROMENIX_SHARED_DIR, else the compiled-in path).
std::string sharedDir();

struct DumpField {
  std::string name;
  char type = 'C';
  int length = 0;
  int decimals = 0;
};

// One row as dumptable prints it: every value as TDbf renders it, with the
// oracle's escaping (\r, \n, \xHH) and "<null>" for a null value; memo
// values without the surrounding quotes.
struct DumpRow {
  uint32_t recno = 0;
  bool deleted = false;
  std::vector<std::string> values;
};

struct DumpTag {
  std::string name;
  std::string expression;
  bool descending = false;
  std::vector<DumpRow> rows;
  std::vector<std::string> verdicts;  // the order checks ("numeric sort: MATCHES tag order")
};

struct Dump {
  std::string text;  // the whole output, for failure messages
  std::string error; // set when the program failed or printed an exception
  std::vector<DumpField> fields;
  std::vector<DumpTag> tags;
  std::vector<DumpRow> natural;  // filled for tag argument "-"
  const DumpTag* tag(std::string_view name) const;  // ignoring case
};

// Runs dumptable on DIR/TABLE with FULLMEMO=1 and the collation table of the
// shared material, walking every tag ("*") or the natural order ("-").
// `env` adds variables such as {"SHOWDEL", "1"}.
Dump dumpTable(const std::string& dir, const std::string& table, const std::string& tagArg = "*",
               const std::map<std::string, std::string>& env = {});

// The oracle's escaping of a value: CR -> \r, LF -> \n, other control bytes
// and bytes >= 0x7F -> \xHH.
std::string escape(std::string_view bytes);

// Text of every verdict that reports a wrong order: lines with "DIFFERS".
std::vector<std::string> orderFaults(const Dump& dump);

}  // namespace interop
