// Helpers for the table tests: temporary folders, whole-file bytes, the
// sample tables written by TDbf, and a small song table.
#pragma once

#include <filesystem>
#include <memory>
#include <string>
#include <vector>

#include "dbase/table.h"

namespace dbtest {

namespace fs = std::filesystem;

// A fresh empty folder, removed when the object goes.
class TempDir {
 public:
  TempDir();
  ~TempDir();
  const std::string& path() const { return path_; }
  std::string file(const std::string& name) const { return path_ + "/" + name; }

 private:
  std::string path_;
};

std::string readBytes(const std::string& path);
void writeBytes(const std::string& path, const std::string& bytes);
// The folder of the TDbf-written samples (shared/dbase/samples).
fs::path samplesDir();
// Copies sample files `names` from samples/<sub> into `dir`, writable.
void copySamples(const std::string& sub, const std::vector<std::string>& names, const TempDir& dir);

// songs.dbf: LFD_NR N(5), TITEL C(30), RECORDNAME C(30), MODULE M, with
// tags LFD_NR, TITEL and NAME_DOWN (TITEL descending).
std::vector<dbase::Field> songFields();
std::vector<dbase::TagDef> songTags();
struct Song {
  int nr;
  std::string titel;
  std::string recordname;
  std::string memo;
};
// Creates songs.dbf in `dir` holding `songs` in this stored order.
void makeSongs(const TempDir& dir, const std::vector<Song>& songs);
// Record numbers of the visible rows, walking the current order.
std::vector<uint32_t> walk(dbase::Table& t);
// Values of `field` walking the current order.
std::vector<std::string> column(dbase::Table& t, const std::string& field);

}  // namespace dbtest
