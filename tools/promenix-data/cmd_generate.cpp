// promenix-data generate DIR N --music MUSICDIR: a new data folder with N
// songs (running numbers 1 .. N) and, in MUSICDIR, a short silent MP3 file
// under every song's name: a caller's full-size catalogue for benchmarks and
// tests. See catalogue/song_generator.h.
#include <chrono>
#include <iostream>

#include "catalogue/song_generator.h"
#include "command_registry.h"

namespace {

int runGenerate(const promenix::data::Args& args) {
  if (args.positional.size() != 2 || args.value("music").empty()) throw promenix::data::UsageError();
  int count = -1;
  try {
    size_t used = 0;
    count = std::stoi(args.positional[1], &used);
    if (used != args.positional[1].size()) count = -1;
  } catch (const std::exception&) {
  }
  if (count < 0 || count > catalogue::kMaxGeneratedSongs)
    throw promenix::data::UsageError("N must be a number from 0 to " + std::to_string(catalogue::kMaxGeneratedSongs));
  const auto start = std::chrono::steady_clock::now();
  catalogue::generateSongs(args.positional[0], count, args.value("music"));
  const auto ms =
      std::chrono::duration_cast<std::chrono::milliseconds>(std::chrono::steady_clock::now() - start).count();
  std::cout << count << " songs written to " << args.positional[0] << ", their music files to "
            << args.value("music") << " (" << ms << " ms)\n";
  return 0;
}

}  // namespace

PROMENIX_DATA_COMMAND(generate, "generate DIR N --music MUSICDIR",
                      "creates DIR with N songs and a short silent MP3 for each in MUSICDIR (benchmarks, tests)",
                      runGenerate, "music")
