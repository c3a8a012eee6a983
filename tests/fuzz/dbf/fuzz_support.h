// Shared by the fuzz targets of the table engine's readers (.dbf, .dbt,
// .mdx): each target writes its input as one file of a small table in a
// private temporary folder, next to fixed companion files, opens the table
// and walks everything it offers. dbase::Error is the expected answer to a
// damaged file; anything else escaping (another exception, a crash, a
// sanitizer report, a hang) is a fault of the engine.
#pragma once

#include <cstddef>
#include <cstdint>
#include <initializer_list>
#include <string>

namespace fuzzing {

// A private folder for this process, created on first use.
const std::string& workDir();

// Writes `size` bytes to workDir()/name.
void writeFile(const std::string& name, const uint8_t* data, size_t size);
// Copies the fixture file `name` (tests/fuzz/dbf/fixture) into workDir().
void copyFixture(const std::string& name);
// Removes workDir()/name if present.
void removeFile(const std::string& name);

// Opens workDir()/fileName read-only and walks it: every row in stored order
// and in every tag, every field as text and memo, a few locates, the
// consistency check. Then opens it writable and exclusive and appends,
// edits, deletes and packs. dbase::Error ends the walk quietly.
void exerciseTable(const std::string& fileName);

// One run of a fuzz target: removes the files in `absent`, copies the
// fixtures in `fixtures`, writes the input as `fuzzed`, then exerciseTable
// on records.dbf. Returns 0, as libFuzzer expects.
int fuzzTableFile(const std::string& fuzzed, const uint8_t* data, size_t size,
                  std::initializer_list<const char*> fixtures, std::initializer_list<const char*> absent = {});

}  // namespace fuzzing
