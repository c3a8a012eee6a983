// Damaged index files give a clear Error naming the file, never a crash, a
// hang or a write.
#include <gtest/gtest.h>

#include <chrono>
#include <filesystem>
#include <fstream>
#include <functional>
#include <iterator>

#include "dbase/error.h"
#include "dbase/production_index.h"
#include "index_fixture.h"

namespace dbase {
namespace {

namespace fs = std::filesystem;
using Bytes = std::vector<uint8_t>;

// Reads a little-endian 32-bit value at byte `at`; only the top byte needs the cast, since the
// lower three shifts stay within int.
uint32_t get32(const Bytes& b, size_t at) { return b[at] | b[at + 1] << 8 | b[at + 2] << 16 | uint32_t(b[at + 3]) << 24; }
// Writes `v` little-endian into four bytes that must already exist: the vector is never grown, so
// callers only patch fields inside the file.
void put32(Bytes& b, size_t at, uint32_t v) {
  for (int i = 0; i < 4; ++i) b[at + size_t(i)] = uint8_t(v >> (8 * i));
}
void put16(Bytes& b, size_t at, uint16_t v) {
  b[at] = uint8_t(v);
  b[at + 1] = uint8_t(v >> 8);
}

class MdxDamage : public ::testing::Test, public testing::IndexFixture {
 protected:
  // Every case damages a copy of `original`, so this must run before tagHeader() or root(), which
  // read it: 600 random rows, the index written to `good`, then its bytes read back.
  void SetUp() override {
    for (int i = 0; i < 600; ++i) appendRandom();
    ProductionIndex::create(good.string(), table.schema(), tagDefs(), table);
    std::ifstream in(good, std::ios::binary);
    original.assign(std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>());
  }
  // Page offsets in `original`: the header of tag t and its root node.
  size_t tagHeader(size_t t) const { return size_t(get32(original, 544 + 32 * t)) * 512; }
  // The first word of a tag header is taken as its root's page number and scaled by 512 like the
  // header's own. Example: a header on page 3 starts at byte 1536, and a word of 7 there puts the
  // root at byte 3584.
  size_t root(size_t t) const { return size_t(get32(original, tagHeader(t))) * 512; }

  // Writes `bytes` as the index and opens it writable; returns the error
  // message (empty when it opened). The file must be left as it was.
  std::string openDamaged(const Bytes& bytes) {
    {
      // The stream sits in its own block so it is closed, and the bytes are on disk, before open()
      // reads the file.
      std::ofstream out(bad, std::ios::binary | std::ios::trunc);
      out.write(reinterpret_cast<const char*>(bytes.data()), std::streamsize(bytes.size()));
    }
    std::string message;
    try {
      // The open is writable (last argument true), so the byte comparison below shows that even a
      // writer leaves a damaged file untouched when it refuses it.
      auto idx = ProductionIndex::open(bad.string(), table.schema(), table, true);
    } catch (const Error& e) {
      message = e.what();
    }
    std::ifstream in(bad, std::ios::binary);
    // The file is compared byte for byte with what was written, whether or not the open threw.
    EXPECT_EQ(Bytes(std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>()), bytes);
    return message;
  }

  // Each test gets a fresh directory named after itself, so no two tests share `good` or `bad`.
  fs::path dir = testing::freshDir(::testing::UnitTest::GetInstance()->current_test_info()->name());
  fs::path good = dir / "good.mdx", bad = dir / "bad.mdx";
  Bytes original;
};

TEST_F(MdxDamage, EachFaultIsNamed) {
  // LONG (tag 7) has 9 keys per node: its root is interior, two levels up.
  const size_t longRoot = root(7);
  // A node's first word is its key count; this reads the word just past its last entry, which the
  // assert takes to be nonzero only in an interior node, as the child cases below need.
  ASSERT_NE(get32(original, longRoot + 8 + get32(original, longRoot) * 104), 0u) << "root should be interior";
  struct Case {
    const char* what;
    std::function<void(Bytes&)> damage;
    const char* message;
  };
  // Each case damages one field; the expected text is only a fragment, and the message must also
  // hold the file's path.
  std::vector<Case> cases = {
      {"truncated to its header", [](Bytes& b) { b.resize(1000); }, "too short"},
      {"truncated in the middle", [](Bytes& b) { b.resize(b.size() / 2 / 512 * 512); }, "truncated"},
      {"page count lies", [](Bytes& b) { put32(b, 32, get32(b, 32) + 10); }, "truncated"},
      {"block size", [](Bytes& b) { put16(b, 22, 1000); }, "block size"},
      {"tag count", [](Bytes& b) { put16(b, 28, 200); }, "tags"},
      {"tag header outside", [](Bytes& b) { put32(b, 544 + 32 * 2, 0x7FFFFFF0); }, "outside the file"},
      {"root outside", [&](Bytes& b) { put32(b, tagHeader(1), 999999); }, "outside the file"},
      {"key length", [&](Bytes& b) { put16(b, tagHeader(1) + 12, 999); }, "key length"},
      {"key length against expression", [&](Bytes& b) { put16(b, tagHeader(1) + 12, 11); }, "key"},
      {"item length", [&](Bytes& b) { put16(b, tagHeader(1) + 18, 3); }, "item length"},
      {"keys per node", [&](Bytes& b) { put16(b, tagHeader(1) + 14, 5000); }, "keys per node"},
      {"key count in a node", [&](Bytes& b) { put32(b, root(0), 0xFFFF); }, "keys"},
      {"child outside", [&](Bytes& b) { put32(b, longRoot + 8, 0x00FFFFFF); }, "outside the file"},
      {"child is the root: a cycle", [&](Bytes& b) { put32(b, longRoot + 8, uint32_t(longRoot / 512)); }, "twice"},
      {"record beyond the table", [&](Bytes& b) {
         // The leftmost child is followed while the word past the last 16-byte entry is nonzero,
         // for at most 8 levels, so the loop ends even on a malformed tree.
         size_t leaf = root(0);  // NR's root may be interior: follow the first child to a leaf
         for (int i = 0; i < 8 && get32(b, leaf + 8 + get32(b, leaf) * 16) != 0; ++i) leaf = size_t(get32(b, leaf + 8)) * 512;
         // The first entry of that leaf now names record 70000, far beyond the 600 rows of the
         // table.
         put32(b, leaf + 8, 70000);
       }, "record 70000"},
      {"expression", [&](Bytes& b) { b[tagHeader(3) + 24] = '('; }, "expression"},
      {"unknown key type", [&](Bytes& b) { b[tagHeader(3) + 9] = 'X'; }, "key type"},
  };
  // Each case starts from a fresh copy of `original`, so the damage from one case never carries
  // into the next.
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    Bytes b = original;
    c.damage(b);
    std::string message = openDamaged(b);
    EXPECT_NE(message.find(bad.string()), std::string::npos) << message;
    EXPECT_NE(message.find(c.message), std::string::npos) << message;
  }
}

// Random damage: every outcome is an Error or a usable index, quickly.
TEST_F(MdxDamage, RandomDamageNeverCrashesOrHangs) {
  // A fixed seed makes every run damage the same bytes, so a failure can be repeated.
  std::mt19937 rng(99);
  auto start = std::chrono::steady_clock::now();
  int opened = 0;
  for (int round = 0; round < 300; ++round) {
    Bytes b = original;
    int hits = 1 + int(rng() % 8);
    for (int i = 0; i < hits; ++i) {
      // One hit in three lands in the first 2048 bytes, where the header fields damaged above lie
      // (from byte 22 up to the tag table at 544), so header faults come up often.
      size_t at = rng() % 3 == 0 ? rng() % 2048 : rng() % b.size();
      // One byte in four is set to zero, the rest to a random value.
      b[at] = uint8_t(rng() % 4 == 0 ? 0 : rng());
    }
    // One round in ten also cuts the file to a random length, which may be zero.
    if (rng() % 10 == 0) b.resize(rng() % b.size());
    {
      std::ofstream out(bad, std::ios::binary | std::ios::trunc);
      out.write(reinterpret_cast<const char*>(b.data()), std::streamsize(b.size()));
    }
    try {
      // Writable, so a file that does open is then checked and changed as well, and any Error from
      // open, check or update is swallowed; only a crash or a hang fails the round.
      auto idx = ProductionIndex::open(bad.string(), table.schema(), table, true);
      ++opened;
      idx->check(table);
      for (uint32_t r = 1; r <= 20; ++r) {
        std::vector<uint8_t> old = table.raw(r);
        // The index is told that record r now reads like record r+20, while the table itself is
        // left unchanged.
        idx->update(r, old.data(), table.record(r + 20));
      }
    } catch (const Error&) {
    }
  }
  // More than 10 of the 300 rounds must open, so the later steps are actually exercised and not
  // just the refusals.
  EXPECT_GT(opened, 10);
  // All 300 rounds together must finish within 20 seconds.
  EXPECT_LT(std::chrono::steady_clock::now() - start, std::chrono::seconds(20));
}

}  // namespace
}  // namespace dbase
