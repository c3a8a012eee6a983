// Replays the kept inputs of one fuzz target through its entry function,
// without libFuzzer: corpus/ (inputs that reached new code) and crashes/
// (inputs that once broke the engine; each must now be answered with an
// error or a clean walk).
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

std::vector<fs::path> inputs(const std::string& sub) {
  std::vector<fs::path> files;
  fs::path dir = fs::path(PROMENIX_FUZZ_INPUTS) / sub;
  if (fs::is_directory(dir))
    for (const auto& e : fs::directory_iterator(dir))
      if (e.is_regular_file() && e.path().filename() != ".gitkeep") files.push_back(e.path());
  std::sort(files.begin(), files.end());
  return files;
}

void replay(const std::string& sub) {
  for (const fs::path& file : inputs(sub)) {
    SCOPED_TRACE(file.string());
    std::ifstream in(file, std::ios::binary);
    std::vector<uint8_t> bytes((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
    EXPECT_EQ(PROMENIX_FUZZ_ENTRY(bytes.data(), bytes.size()), 0);
  }
}

// Parameterised by the target's name only so that CTest names the target.
class FuzzReplay : public ::testing::TestWithParam<std::string> {};

TEST_P(FuzzReplay, Corpus) { replay("corpus"); }
TEST_P(FuzzReplay, FixedCrashes) { replay("crashes"); }

INSTANTIATE_TEST_SUITE_P(Target, FuzzReplay, ::testing::Values(std::string(PROMENIX_FUZZ_NAME)),
                         [](const ::testing::TestParamInfo<std::string>& info) { return info.param; });

}  // namespace
