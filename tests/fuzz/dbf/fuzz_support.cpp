/*
 * Prepares each fuzz input as a table in a private temporary folder and drives the table reader
 * over it. fuzzTableFile removes the files that must be absent and writes the cached fixtures and
 * the fuzzed bytes. exerciseTable then opens records.dbf twice: first read-only, to walk every row
 * in each index order, then exclusive, to append, edit, delete and pack. A dbase::Error in either
 * pass ends that pass without failing the input.
 */
#include "fuzz_support.h"

#include <unistd.h>

#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <map>

#include "dbase/table.h"

namespace fuzzing {

namespace fs = std::filesystem;

const std::string& workDir() {
  // Created once per process with mkdtemp and reused by every input; the run aborts if the folder
  // cannot be made.
  static const std::string dir = [] {
    std::string pattern = (fs::temp_directory_path() / "promenix-fuzz-XXXXXX").string();
    if (!mkdtemp(pattern.data())) std::abort();
    return pattern;
  }();
  return dir;
}

void writeFile(const std::string& name, const uint8_t* data, size_t size) {
  // Truncating matters: a short input must not keep the tail of a longer one written before it.
  std::ofstream out(workDir() + "/" + name, std::ios::binary | std::ios::trunc);
  out.write(reinterpret_cast<const char*>(data), static_cast<std::streamsize>(size));
}

void copyFixture(const std::string& name) {
  // Read once: the fuzzer writes the fixture again for every input.
  static std::map<std::string, std::string> cache;
  auto it = cache.find(name);
  if (it == cache.end()) {
    std::ifstream in(std::string(PROMENIX_FUZZ_FIXTURE_DIR) + "/" + name, std::ios::binary);
    if (!in) std::abort();
    it = cache.emplace(name, std::string(std::istreambuf_iterator<char>(in), {})).first;
  }
  writeFile(name, reinterpret_cast<const uint8_t*>(it->second.data()), it->second.size());
}

void removeFile(const std::string& name) {
  std::error_code ec;
  // The error_code form of remove, so a file that is not there is not an error.
  fs::remove(workDir() + "/" + name, ec);
}

namespace {

// Reads each cell going forwards and each position going backwards, then the last row by index
// from the middle, and runs two locates. The sum is kept in cells and otherwise discarded.
void walk(dbase::Table& t) {
  const auto& fields = t.schema().fields;
  size_t cells = 0;
  for (t.first(); !t.eof(); t.next()) {
    for (size_t f = 0; f < fields.size(); ++f) {
      cells += t.text(static_cast<int>(f)).size();
      if (fields[f].type == 'M') cells += t.memo(fields[f].name).size();
      if (fields[f].type == 'N' || fields[f].type == 'F') cells += size_t(t.number(fields[f].name) != 0);
    }
    cells += t.recno();
  }
  for (t.last(); !t.bof(); t.prior()) cells += t.position();
  if (t.rowCount() > 0) {
    t.moveTo(t.rowCount() / 2);
    for (size_t f = 0; f < fields.size(); ++f) cells += t.textAt(t.rowCount() - 1, static_cast<int>(f)).size();
  }
  if (!fields.empty()) {
    t.locate(fields[0].name, "A", true, true);
    t.locate(fields[0].name, "1", false, false);
  }
  (void)cells;
}

}  // namespace

void exerciseTable(const std::string& fileName) {
  try {
    // Read-only and shared; a failure here skips the writing pass as well.
    auto t = dbase::Table::open(workDir(), fileName, true, false);
    walk(*t);
    for (const dbase::TagDef& tag : t->tagDefs()) {
      t->selectTag(tag.name);
      walk(*t);
    }
    t->check();
  } catch (const dbase::Error&) {
    return;  // damaged beyond reading: reported, fine
  }
  try {
    // An exclusive, writable open for the changes and the pack.
    auto t = dbase::Table::open(workDir(), fileName, false, true);
    const auto& fields = t->schema().fields;
    t->append();
    for (const auto& f : fields) {
      if (f.type == 'C') t->setText(f.name, "fuzz");
      if (f.type == 'N') t->setText(f.name, "7");
      if (f.type == 'M') t->setMemo(f.name, "fuzz memo");
    }
    t->post();
    if (!t->tagDefs().empty()) t->selectTag(t->tagDefs().front().name);
    t->first();
    if (!t->isEmpty()) {
      t->edit();
      for (const auto& f : fields)
        if (f.type == 'C' || f.type == 'M') t->setText(f.name, "edited");
      t->post();
      t->remove();
    }
    t->pack();
    walk(*t);
  } catch (const dbase::Error&) {
  }
}

int fuzzTableFile(const std::string& fuzzed, const uint8_t* data, size_t size,
                  std::initializer_list<const char*> fixtures, std::initializer_list<const char*> absent) {
  for (const char* name : absent) removeFile(name);
  for (const char* name : fixtures) copyFixture(name);
  writeFile(fuzzed, data, size);
  exerciseTable("records.dbf");
  return 0;
}

}  // namespace fuzzing
