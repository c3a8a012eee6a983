// promenix-data: command-line tool for a Promenix data folder.
// The commands themselves live in cmd_*.cpp and register themselves
// (command_registry.h).
#include <exception>
#include <iostream>

#include "command_registry.h"

namespace {

// Lists every registered command with its usage and summary, in the order commands() yields them;
// help sends it to stdout, errors send it to stderr.
void printUsage(std::ostream& out) {
  out << "usage: promenix-data COMMAND [ARGUMENTS]\n\ncommands:\n";
  for (const auto& c : promenix::data::commands())
    out << "  " << c.usage << "\n      " << c.summary << "\n";
}

}  // namespace

int main(int argc, char** argv) {
  using namespace promenix::data;
  // Exit status 2 marks a usage problem: no command, an unknown one, or a UsageError from parsing
  // or running.
  if (argc < 2) {
    printUsage(std::cerr);
    return 2;
  }
  std::string name = argv[1];
  if (name == "help" || name == "--help" || name == "-h") {
    printUsage(std::cout);
    return 0;
  }
  const Command* command = findCommand(name);
  if (!command) {
    std::cerr << "promenix-data: unknown command \"" << name << "\"\n\n";
    printUsage(std::cerr);
    return 2;
  }
  // The words after the command name; parseArgs turns them into the Args the command runs with.
  std::vector<std::string> words(argv + 2, argv + argc);
  try {
    return command->run(parseArgs(*command, words));
  } catch (const UsageError& e) {
    // A UsageError with an empty message prints only the command's usage line.
    if (*e.what()) std::cerr << "promenix-data " << name << ": " << e.what() << "\n";
    std::cerr << "usage: promenix-data " << command->usage << "\n";
    return 2;
  } catch (const std::exception& e) {
    std::cerr << "promenix-data " << name << ": " << e.what() << "\n";
    return 1;
  } catch (...) {
    std::cerr << "promenix-data " << name << ": unexpected failure\n";
    return 1;
  }
}
