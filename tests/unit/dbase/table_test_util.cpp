/*
 * Test helpers for throwaway folders, whole-file byte reads and writes, copying shared sample
 * tables, and building a small song table through dbase::Table. makeSongs creates songs.dbf,
 * reopens it for writing, then appends and posts one record per song in the given order. walk and
 * column step the table from first() until eof(), so they leave its cursor at the end.
 */
#include "table_test_util.h"

#include <cstdlib>
#include <fstream>
#include <sstream>

namespace dbtest {

TempDir::TempDir() {
  std::string tmpl = (fs::temp_directory_path() / "promenix-dbase-XXXXXX").string();
  // mkdtemp rewrites the trailing XXXXXX in place, so the string's own buffer is passed; a failure
  // throws instead of leaving path_ empty.
  if (!::mkdtemp(tmpl.data())) throw std::runtime_error("mkdtemp failed");
  path_ = tmpl;
}

TempDir::~TempDir() {
  std::error_code ec;
  // The error_code overload keeps a failed removal from throwing out of the destructor.
  fs::remove_all(path_, ec);
}

std::string readBytes(const std::string& path) {
  std::ifstream in(path, std::ios::binary);
  std::ostringstream s;
  s << in.rdbuf();
  return s.str();
}

void writeBytes(const std::string& path, const std::string& bytes) {
  std::ofstream out(path, std::ios::binary | std::ios::trunc);
  out << bytes;
}

fs::path samplesDir() {
  const char* env = std::getenv("PROMENIX_SHARED_DIR");
  // An unset or empty variable falls back to the compile-time PROMENIX_SHARED_DIR.
  fs::path shared = env && *env ? fs::path(env) : fs::path(PROMENIX_SHARED_DIR);
  return shared / "dbase" / "samples";
}

void copySamples(const std::string& sub, const std::vector<std::string>& names, const TempDir& dir) {
  for (const std::string& n : names) {
    fs::path to = dir.file(n);
    fs::copy_file(samplesDir() / sub / n, to, fs::copy_options::overwrite_existing);
    // Sets the copy to owner read/write, whatever the sample's permissions were, so tests can
    // change it.
    fs::permissions(to, fs::perms::owner_read | fs::perms::owner_write);
  }
}

std::vector<dbase::Field> songFields() {
  return {{"LFD_NR", 'N', 5, 0}, {"TITEL", 'C', 30, 0}, {"RECORDNAME", 'C', 30, 0}, {"MODULE", 'M', 10, 0}};
}

std::vector<dbase::TagDef> songTags() {
  return {{"LFD_NR", "LFD_NR", false}, {"TITEL", "TITEL", false}, {"NAME_DOWN", "TITEL", true}};
}

void makeSongs(const TempDir& dir, const std::vector<Song>& songs) {
  dbase::Table::create(dir.path(), "songs.dbf", songFields(), songTags());
  auto t = dbase::Table::open(dir.path(), "songs.dbf", false, true);
  for (const Song& s : songs) {
    t->append();
    t->setInteger("LFD_NR", s.nr);
    t->setText("TITEL", s.titel);
    t->setText("RECORDNAME", s.recordname);
    // Songs with an empty memo get no MODULE memo written.
    if (!s.memo.empty()) t->setMemo("MODULE", s.memo);
    t->post();
  }
}

std::vector<uint32_t> walk(dbase::Table& t) {
  std::vector<uint32_t> out;
  for (t.first(); !t.eof(); t.next()) out.push_back(t.recno());
  return out;
}

std::vector<std::string> column(dbase::Table& t, const std::string& field) {
  std::vector<std::string> out;
  for (t.first(); !t.eof(); t.next()) out.push_back(t.text(field));
  return out;
}

}  // namespace dbtest
