/*
 * Keeps every command of the tool in one list sorted by name, filled by registerCommand from
 * static initialisers and read through commands() and findCommand(). parseArgs splits the words
 * after a command name into positional words and options, and the command's valueOptions decide
 * which option takes the next word as its value.
 */
#include "command_registry.h"

#include <algorithm>

namespace promenix::data {

namespace {
// Function-local so that registration from any translation unit's static
// initialiser finds it constructed.
std::vector<Command>& registry() {
  static std::vector<Command> all;
  return all;
}
}  // namespace

bool registerCommand(Command command) {
  auto& all = registry();
  // lower_bound keeps the list sorted by name whatever order the translation units' initialisers
  // run in.
  auto at = std::lower_bound(all.begin(), all.end(), command.name,
                             [](const Command& c, const std::string& n) { return c.name < n; });
  all.insert(at, std::move(command));
  return true;
}

const std::vector<Command>& commands() { return registry(); }

const Command* findCommand(std::string_view name) {
  for (const Command& c : registry())
    if (c.name == name) return &c;
  return nullptr;
}

Args parseArgs(const Command& command, const std::vector<std::string>& words) {
  Args args;
  bool optionsEnded = false;
  for (size_t i = 0; i < words.size(); ++i) {
    const std::string& w = words[i];
    // A word that does not start with "--" is positional, and so is every word after "--".
    if (optionsEnded || w.size() < 2 || w.compare(0, 2, "--") != 0) {
      args.positional.push_back(w);
      continue;
    }
    if (w == "--") {
      optionsEnded = true;
      continue;
    }
    std::string name = w.substr(2);
    std::string value;
    bool inlineValue = false;
    // "--music=/tmp" gives the value "/tmp" even to an option that is not in valueOptions.
    if (auto eq = name.find('='); eq != std::string::npos) {
      value = name.substr(eq + 1);
      name.resize(eq);
      inlineValue = true;
    }
    bool takesValue = std::find(command.valueOptions.begin(), command.valueOptions.end(), name) !=
                      command.valueOptions.end();
    // A value option without "=" takes the next word: "--music" "/tmp" gives options["music"] =
    // "/tmp"; the last of repeated options wins.
    if (takesValue && !inlineValue) {
      if (i + 1 >= words.size()) throw UsageError("option --" + name + " needs a value");
      value = words[++i];
    }
    args.options[name] = value;
  }
  return args;
}

namespace detail {
// "tag,,songs" gives {"tag", "songs"}; an empty list gives no options.
std::vector<std::string> splitOptions(std::string_view list) {
  std::vector<std::string> out;
  while (!list.empty()) {
    size_t comma = list.find(',');
    std::string_view item = list.substr(0, comma);
    if (!item.empty()) out.emplace_back(item);
    if (comma == std::string_view::npos) break;
    list.remove_prefix(comma + 1);
  }
  return out;
}
}  // namespace detail

}  // namespace promenix::data
