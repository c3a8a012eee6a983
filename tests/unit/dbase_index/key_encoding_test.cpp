// Collation, numeric keys and key expressions.
#include <gtest/gtest.h>

#include <algorithm>
#include <cstring>
#include <random>

#include "dbase/bcd.h"
#include "dbase/collation.h"
#include "dbase/error.h"
#include "dbase/key_expression.h"
#include "dbase/mdx_key_order.h"
#include "test_table.h"

namespace dbase {
namespace {

using testing::TestTable;

// Each adjacent pair of the measured order must compare strictly less under driver 0x58, and byte
// 0 must sort before order[0].
TEST(Collation, Driver58FollowsTheMeasuredByteOrder) {
  std::vector<uint8_t> order = testing::measuredOrder58();
  ASSERT_EQ(order.size(), 255u);
  Collation c(0x58);
  for (size_t i = 1; i < order.size(); ++i)
    EXPECT_LT(c.compare(&order[i - 1], &order[i], 1), 0) << std::hex << int(order[i - 1]) << " " << int(order[i]);
  uint8_t zero = 0;
  EXPECT_LT(c.compare(&zero, &order[0], 1), 0);
}

TEST(Collation, ComparesPerByteAndOtherDriversUseByteOrder) {
  // The length passed is a's size, so every pair below is padded to equal lengths.
  auto cmp = [](uint8_t driver, std::string a, std::string b) {
    return Collation(driver).compare(reinterpret_cast<const uint8_t*>(a.data()),
                                     reinterpret_cast<const uint8_t*>(b.data()), a.size());
  };
  EXPECT_LT(cmp(0x58, "az", "A "), 0);                  // a before A decides at the first byte
  EXPECT_LT(cmp(0x58, "apple blossom", "Apple Jack   "), 0);
  EXPECT_LT(cmp(0x58, "a", "\xE4"), 0);                  // a before ä
  EXPECT_LT(cmp(0x58, "\xC4", "b"), 0);                  // Ä before b
  EXPECT_LT(cmp(0x58, "9", "a"), 0);
  EXPECT_LT(cmp(0x57, "B", "a"), 0);                     // plain byte order
  EXPECT_LT(cmp(0x03, "Z", "a"), 0);
  EXPECT_LT(cmp(0x00, "Z", "a"), 0);
}

std::string hex(const uint8_t* p, size_t n) {
  static const char* d = "0123456789ABCDEF";
  std::string s;
  for (size_t i = 0; i < n; ++i) {
    if (i) s += ' ';
    // High nibble then low nibble in upper-case hex, bytes separated by single blanks, the form of
    // the expected strings.
    s += d[p[i] >> 4];
    s += d[p[i] & 15];
  }
  return s;
}

TEST(Bcd, EncodesFieldTextsAsOtherDBaseSoftwareDoes) {
  struct Case {
    const char* text;
    const char* bytes;
  } cases[] = {
      {"    3", "35 09 30 00 00 00 00 00 00 00 00 00"},
      {"   17", "36 09 17 00 00 00 00 00 00 00 00 00"},
      {"  100", "37 09 10 00 00 00 00 00 00 00 00 00"},
      {"12345", "39 19 12 34 50 00 00 00 00 00 00 00"},
      {"12345.67", "39 21 12 34 56 70 00 00 00 00 00 00"},
      {"    1.50", "35 09 15 00 00 00 00 00 00 00 00 00"},
      {"    0.01", "33 09 10 00 00 00 00 00 00 00 00 00"},
      {"   0.001", "32 09 10 00 00 00 00 00 00 00 00 00"},
      {"  -12.50", "36 91 12 50 00 00 00 00 00 00 00 00"},
      {"  -0.125", "34 91 12 50 00 00 00 00 00 00 00 00"},
      {"    0.00", "34 01 00 00 00 00 00 00 00 00 00 00"},
      {"        ", "34 01 00 00 00 00 00 00 00 00 00 00"},
      {"  garbage", "34 01 00 00 00 00 00 00 00 00 00 00"},
  };
  // Each text is encoded into a 12-byte key and compared as hex; blank and unparsable texts must
  // give the same key as "    0.00".
  for (const Case& c : cases) {
    uint8_t key[12];
    bcd::encode(c.text, key);
    EXPECT_EQ(hex(key, 12), c.bytes) << c.text;
  }
}

// The order of the values, except that zero sits between the positive
// values below 0.1 and those from 0.1 on, as in every .mdx file.
int fileOrder(double a, double b) {
  // Zero goes after positives below 0.1 and before those from 0.1 on: fileOrder(0, 0.05) is 1,
  // fileOrder(0, 0.5) is -1.
  if (a == 0 && b > 0 && b < 0.1) return 1;
  if (b == 0 && a > 0 && a < 0.1) return -1;
  return a < b ? -1 : (a > b ? 1 : 0);
}

TEST(Bcd, OrdersLikeTheNumbersWithZeroWhereFilesKeepIt) {
  std::mt19937 rng(7);
  std::vector<std::pair<double, std::vector<uint8_t>>> values;
  std::uniform_int_distribution<int> mant(-999999, 999999), scale(0, 6);
  // 3000 values with up to six decimals; every fiftieth is zero and every seventh gets six
  // decimals, so many fall below 0.1.
  for (int i = 0; i < 3000; ++i) {
    int m = mant(rng), s = scale(rng);
    if (i % 50 == 0) m = 0;
    if (i % 7 == 0) s = 6;  // many values below 0.1
    char text[32];
    // The key and the expected double both come from the same formatted text, so rounding in the
    // format cannot make them disagree.
    snprintf(text, sizeof text, "%.*f", s, m / std::pow(10.0, s));
    std::vector<uint8_t> key(12);
    bcd::encode(text, key.data());
    values.push_back({std::stod(text), key});
    EXPECT_NEAR(bcd::toDouble(key.data()), std::stod(text), 1e-9) << text;
  }
  // Neighbours in generation order are compared; the values are unsorted, so these amount to
  // random pairs.
  for (size_t i = 1; i < values.size(); ++i) {
    const auto& a = values[i - 1];
    const auto& b = values[i];
    int expected = fileOrder(a.first, b.first);
    int got = bcd::compare(a.second.data(), b.second.data());
    // compare's result is reduced to its sign before it is matched against fileOrder.
    EXPECT_EQ(got < 0 ? -1 : (got > 0 ? 1 : 0), expected) << a.first << " vs " << b.first;
  }
}

// The in-memory searches compare sort words first: wherever two keys' words
// differ, the keys must compare the same way round, and where they are equal
// and hold whole keys, the keys are equal.
TEST(KeyOrder, SortWordsAgreeWithTheKeyOrder) {
  std::mt19937 rng(11);
  auto check = [](const KeyOrder& order, const std::vector<std::vector<uint8_t>>& keys) {
    // Every ordered pair is checked, each key against itself included.
    for (const auto& a : keys)
      for (const auto& b : keys) {
        uint64_t wa = order.sortWord(a.data()), wb = order.sortWord(b.data());
        int c = order.compareKeys(a.data(), b.data());
        if (wa < wb) ASSERT_LT(c, 0);
        if (wa > wb) ASSERT_GT(c, 0);
        // Equal words prove equal keys only when both keys fit wholly in their words.
        if (wa == wb && order.wordIsWholeKey(a.data()) && order.wordIsWholeKey(b.data())) ASSERT_EQ(c, 0);
      }
  };
  std::vector<std::vector<uint8_t>> numbers;
  // Includes the empty text, pairs that differ only in the last digit, and negatives of the same
  // magnitudes.
  for (const char* text : {"0", "", "0.01", "0.09", "0.1", "0.5", "1", "1.5", "9", "10", "12345678901", "12345678902",
                           "-0.01", "-0.1", "-1", "-1.5", "-10", "-12345678901", "-12345678902", "99999"}) {
    std::vector<uint8_t> key(12);
    bcd::encode(text, key.data());
    numbers.push_back(key);
  }
  std::vector<std::vector<uint8_t>> texts;
  const std::string alphabet = "aAbB äÄzZ09.-";
  for (int i = 0; i < 120; ++i) {
    // Every third key is 4 bytes, the rest 12; a third of the positions stay blank.
    std::vector<uint8_t> key(i % 3 == 0 ? 4 : 12, ' ');
    for (size_t j = 0; j < key.size(); ++j)
      if (rng() % 3) key[j] = uint8_t(alphabet[rng() % alphabet.size()]);
    if (i % 5 == 0) std::fill(key.begin(), key.begin() + long(std::min<size_t>(8, key.size())), 'a');  // equal words
    if (i % 7 == 0) std::fill(key.begin() + long(std::min<size_t>(8, key.size())), key.end(), ' ');  // whole in the word
    texts.push_back(key);
  }
  std::vector<std::vector<uint8_t>> dates;
  // Dates are raw 8-byte doubles, with -0.0 beside 0.0, a negative value and a huge one.
  for (double d : {0.0, -0.0, 1.0, 2451545.0, 2461388.0, -5.0, 1e300}) {
    std::vector<uint8_t> key(8);
    std::memcpy(key.data(), &d, 8);
    dates.push_back(key);
  }
  for (bool descending : {false, true}) {
    check(KeyOrder('N', 12, descending, 0x58), numbers);
    check(KeyOrder('D', 8, descending, 0x58), dates);
    std::vector<std::vector<uint8_t>> shortKeys, longKeys;
    // Text keys are split by length to match the 4-byte and 12-byte key orders.
    for (const auto& k : texts) (k.size() == 4 ? shortKeys : longKeys).push_back(k);
    // Driver 0x58 uses the measured collation and 0x57 plain byte order, as the collation tests
    // check.
    for (uint8_t driver : {uint8_t(0x58), uint8_t(0x57)}) {
      check(KeyOrder('C', 4, descending, driver), shortKeys);
      check(KeyOrder('C', 12, descending, driver), longKeys);
    }
  }
}

class KeyExpressionTest : public ::testing::Test {
 protected:
  TestTable table{{{"NAME", 'C', 6}, {"NR", 'N', 5}, {"DATUM", 'D', 8}, {"BEGINN", 'C', 8}, {"MEMO", 'M', 10}}};

  // The buffer is exactly the compiled key length, so the compared strings show any padding or
  // width the expression produces.
  std::string keyOf(const std::string& expression, uint32_t recno) {
    KeyExpression k = KeyExpression::compile(expression, table.schema());
    std::string out(k.length(), '\0');
    k.evaluate(table.record(recno), reinterpret_cast<uint8_t*>(out.data()));
    return out;
  }
};

TEST_F(KeyExpressionTest, FieldsFunctionsAndConcatenation) {
  // Values go to fields in order; MEMO gets no value.
  uint32_t r = table.append({"abc\xE4", "42", "20261213", "20:15:00"});
  // NAME is 6 wide, so the 4-byte value comes back padded with two blanks.
  EXPECT_EQ(keyOf("NAME", r), "abc\xE4  ");
  // Field and function names match in any case, and blanks around tokens are ignored, as the
  // spaced form below shows.
  EXPECT_EQ(keyOf("name", r), "abc\xE4  ");
  EXPECT_EQ(keyOf("upper(Name)", r), "ABC\xC4  ");
  EXPECT_EQ(keyOf("DTOS(DATUM)", r), "20261213");
  EXPECT_EQ(keyOf("DTOS(DATUM)+BEGINN", r), "2026121320:15:00");
  EXPECT_EQ(keyOf(" dtos( datum ) + beginn ", r), "2026121320:15:00");
  // UPPER applies to the whole concatenation, including NAME's padding.
  EXPECT_EQ(keyOf("UPPER(NAME+BEGINN)", r), "ABC\xC4  20:15:00");

  KeyExpression n = KeyExpression::compile("NR", table.schema());
  EXPECT_EQ(n.type(), 'N');
  // The numeric key is 12 bytes although NR is only 5 wide.
  EXPECT_EQ(n.length(), 12);
  std::string key = keyOf("NR", r);
  EXPECT_DOUBLE_EQ(bcd::toDouble(reinterpret_cast<const uint8_t*>(key.data())), 42.0);

  KeyExpression d = KeyExpression::compile("DATUM", table.schema());
  EXPECT_EQ(d.type(), 'D');
  double jd;
  key = keyOf("DATUM", r);
  memcpy(&jd, key.data(), 8);
  EXPECT_EQ(jd, 2461388.0);  // 2026-12-13
  const uint8_t epoch[] = "20000101";
  EXPECT_EQ(julianDay(epoch), 2451545.0);
}

TEST_F(KeyExpressionTest, RefusesWhatItCannotIndex) {
  // An empty text, an unknown field, an unclosed call, DTOS on a text field, a memo field, a
  // trailing +, an unsupported function, and two fields with no operator.
  for (const char* bad : {"", "NOPE", "UPPER(NAME", "DTOS(NAME)", "MEMO", "NAME+", "LEFT(NAME,2)", "NAME NR"}) {
    try {
      // The third argument is a file name that every error message must contain.
      KeyExpression::compile(bad, table.schema(), "x.mdx");
      // Reached only when compile returns without throwing.
      ADD_FAILURE() << "accepted \"" << bad << "\"";
    } catch (const Error& e) {
      EXPECT_NE(std::string(e.what()).find("x.mdx"), std::string::npos);
    }
  }
}

}  // namespace
}  // namespace dbase
