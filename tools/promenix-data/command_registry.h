// The command registry of promenix-data.
//
// Every command of the tool lives in its own file `cmd_<name>.cpp` in this
// folder; the build compiles every such file into the executable, so adding
// a command needs no change anywhere else. A command registers itself with
// one macro at namespace scope:
//
//   #include "command_registry.h"
//
//   namespace {
//   int runHello(const promenix::data::Args& args) {
//     if (args.positional.size() != 1) throw promenix::data::UsageError();
//     std::cout << "hello " << args.positional[0] << "\n";
//     return 0;
//   }
//   }  // namespace
//
//   PROMENIX_DATA_COMMAND(hello, "hello NAME", "greets NAME", runHello)
//
// Contract of a command function:
//   - It receives the words after the command name, split into positional
//     words and options (see Args). An option is a word that starts with
//     "--": "--tag NAME" and "--tag=NAME" give options["tag"] = "NAME" when
//     the command declares "tag" as taking a value (the fifth, optional macro
//     argument, a list such as "tag,songs"); other options are flags with an
//     empty value. "--" ends the options.
//   - It returns the process exit code: 0 for success, 1 for a failure it
//     reported itself on std::cerr (for example "check" finding a fault).
//   - It throws UsageError for wrong arguments: the tool prints the message
//     (if any) and the command's usage line, and exits with code 2.
//   - It may let dbase::Error and other std::exception escape: the tool
//     prints "promenix-data <command>: <message>" (the engine's message names
//     the file) and exits with code 1. Nothing else should escape.
//   - Normal output goes to std::cout, diagnostics to std::cerr.
#pragma once

#include <map>
#include <stdexcept>
#include <string>
#include <string_view>
#include <vector>

namespace promenix::data {

// The words after the command name.
struct Args {
  std::vector<std::string> positional;
  std::map<std::string, std::string> options;  // name without "--" -> value ("" for a flag)

  bool has(const std::string& option) const { return options.count(option) != 0; }
  std::string value(const std::string& option, const std::string& fallback = {}) const {
    auto it = options.find(option);
    return it == options.end() ? fallback : it->second;
  }
};

// Thrown by a command whose arguments are wrong.
class UsageError : public std::runtime_error {
 public:
  explicit UsageError(const std::string& what = {}) : std::runtime_error(what) {}
};

using CommandFunction = int (*)(const Args& args);

struct Command {
  std::string name;                 // the word that selects the command
  std::string usage;                // "dump DIR TABLE [--tag NAME] [--deleted]"
  std::string summary;              // one line for the tool's help text
  CommandFunction run = nullptr;
  std::vector<std::string> valueOptions;  // options that take a value
};

// All commands known to the executable, sorted by name.
const std::vector<Command>& commands();
// The command named `name`, or nullptr.
const Command* findCommand(std::string_view name);

// Adds a command; used through PROMENIX_DATA_COMMAND. Returns true so that it
// can initialise a static variable.
bool registerCommand(Command command);

// Splits `words` into positional words and options for `command`.
// Throws UsageError for an option that lacks its value.
Args parseArgs(const Command& command, const std::vector<std::string>& words);

namespace detail {
std::vector<std::string> splitOptions(std::string_view list);
}  // namespace detail

}  // namespace promenix::data

// PROMENIX_DATA_COMMAND(ident, usage, summary, function [, "opt1,opt2"])
// `ident` is the command's name as a bare word (it must be a valid C++
// identifier fragment); the optional fifth argument lists the options that
// take a value, separated by commas.
#define PROMENIX_DATA_COMMAND(ident, usage, summary, function, ...)                    \
  namespace {                                                                           \
  [[maybe_unused]] const bool promenix_data_command_##ident =                           \
      ::promenix::data::registerCommand(::promenix::data::Command{                      \
          #ident, usage, summary, function,                                             \
          ::promenix::data::detail::splitOptions("" __VA_ARGS__)});                     \
  }
