// Replays the kept inputs of one fuzz target through its entry function,
// without libFuzzer: corpus/ (inputs that reached new code) and crashes/
// (inputs that once broke a reader; each must now pass).
#include <gtest/gtest.h>

#include <algorithm>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <string>
#include <vector>

int PROMENIX_FUZZ_ENTRY(const uint8_t* data, size_t size);

namespace {

namespace fs = std::filesystem;

size_t replay(const std::string& sub) {
  std::vector<fs::path> files;
  const fs::path dir = fs::path(PROMENIX_FUZZ_INPUTS) / sub;
  if (fs::is_directory(dir))
    for (const auto& e : fs::directory_iterator(dir))
      if (e.is_regular_file() && e.path().filename() != ".gitkeep") files.push_back(e.path());
  std::sort(files.begin(), files.end());
  for (const fs::path& file : files) {
    SCOPED_TRACE(file.string());
    std::ifstream in(file, std::ios::binary);
    std::vector<uint8_t> bytes((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
    EXPECT_EQ(PROMENIX_FUZZ_ENTRY(bytes.data(), bytes.size()), 0);
  }
  return files.size();
}

}  // namespace

TEST(PROMENIX_FUZZ_SUITE, Corpus) { EXPECT_GT(replay("corpus"), 0u); }
TEST(PROMENIX_FUZZ_SUITE, Crashes) { replay("crashes"); }
