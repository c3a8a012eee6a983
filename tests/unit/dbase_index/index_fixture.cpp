/*
 * Builds a random table and an independent model of how each index tag must order its live
 * records, so a ProductionIndex can be checked against it. appendRandom and changeRandom draw
 * every value from the fixed-seed rng, so a run repeats exactly. referenceOrder sorts undeleted
 * record numbers with its own comparison for each tag, using weights built from measuredOrder58
 * and its own upper-casing. expectReferenceOrders reads each tag of an index in position order and
 * compares it with that reference.
 */
#include "index_fixture.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <functional>

namespace dbase::testing {
namespace {

// Weights of the measured byte order of driver 0x58.
const std::vector<int>& weights() {
  // A byte's weight is its position plus one in the measured order, so order[0] gets weight 1 and
  // any byte not listed keeps weight 0 and sorts before every listed byte.
  static const std::vector<int> w = [] {
    std::vector<int> v(256, 0);
    std::vector<uint8_t> order = measuredOrder58();
    for (size_t i = 0; i < order.size(); ++i) v[order[i]] = int(i) + 1;
    return v;
  }();
  return w;
}

int collate(const std::string& a, const std::string& b) {
  // Weights are compared only over the shorter length; a tie there puts the shorter string first,
  // e.g. collate("az", "a") returns 1.
  for (size_t i = 0; i < a.size() && i < b.size(); ++i) {
    int d = weights()[uint8_t(a[i])] - weights()[uint8_t(b[i])];
    if (d) return d;
  }
  return int(a.size()) - int(b.size());
}

std::string upper(std::string s) {
  for (char& c : s) {
    uint8_t u = uint8_t(c);
    // Subtracts 32 from a–z and from 0xE0–0xFE except 0xF7; every other byte is left as it is.
    if ((u >= 'a' && u <= 'z') || (u >= 0xE0 && u <= 0xFE && u != 0xF7)) c = char(u - 32);
  }
  return s;
}

// Fourteen names, indexed with rng() % 14 in changeRandom, so adding a name means changing that
// modulus too; the empty and leading-blank entries give blank and space-led keys.
const char* const kNames[] = {"apple", "Apple", "\xC4rger", "\xE4rger", "zebra", "Zebra", "banana",
                              "B\xE4r",  "bar",   "  lead",  "9lives",  "",      "az",    "A"};

}  // namespace

IndexFixture::IndexFixture()
    : table({{"NR", 'N', 5}, {"Name", 'C', 12}, {"DATUM", 'D', 8}, {"BEGINN", 'C', 8}, {"PREIS", 'N', 8, 2},
             {"LONGNAME", 'C', 100}}) {}

std::vector<TagDef> IndexFixture::tagDefs() {
  return {{"NR", "NR", false},
          {"NAME", "NAME", false},
          {"NAME_DOWN", "name", true},
          {"DATBEG", "DTOS(DATUM)+BEGINN", false},
          {"UpName", "UPPER(NAME)", false},
          {"PREIS_DO", "PREIS", true},
          {"DATUM", "DATUM", false},
          {"LONG", "LONGNAME", false}};
}

uint32_t IndexFixture::appendRandom() {
  // Six random changes may hit one field several times and leave others unset; NR is then always
  // set, so every row has a number from 0 to 299.
  uint32_t r = table.append({});
  for (int f = 0; f < 6; ++f) {
    changeRandom(r);
  }
  table.set(r, "NR", std::to_string(rng() % 300));
  return r;
}

void IndexFixture::changeRandom(uint32_t r) {
  char text[32];
  switch (rng() % 6) {
    case 0:
      // Ranges from -20 to 279, so negative numbers are covered.
      table.set(r, "NR", std::to_string(int(rng() % 300) - 20));
      break;
    case 1:
      // Half the time a blank and a number 0..19 are appended, e.g. "bar 7".
      table.set(r, "NAME", std::string(kNames[rng() % 14]) + (rng() % 2 ? " " + std::to_string(rng() % 20) : ""));
      break;
    case 2:
      // About one date in ten is left blank.
      if (rng() % 10 == 0) {
        table.set(r, "DATUM", "");
      } else {
        // Days stop at 28, so every generated date exists in every month.
        snprintf(text, sizeof text, "%04u%02u%02u", 2020 + unsigned(rng() % 7), 1 + unsigned(rng() % 12),
                 1 + unsigned(rng() % 28));
        table.set(r, "DATUM", text);
      }
      break;
    case 3:
      snprintf(text, sizeof text, "%02u:%02u:%02u", unsigned(rng() % 24), unsigned(rng() % 60), unsigned(rng() % 60));
      table.set(r, "BEGINN", text);
      break;
    case 4:
      // Prices run from (0-200)*0.25 = -50.00 to (400-200)*0.25 = 50.00 in steps of 0.25.
      snprintf(text, sizeof text, "%.2f", (int(rng() % 401) - 200) * 0.25);
      table.set(r, "PREIS", text);
      break;
    default:
      table.set(r, "LONGNAME", "long " + std::to_string(rng() % 400) + std::string(kNames[rng() % 14]));
      break;
  }
}

std::vector<uint32_t> IndexFixture::referenceOrder(const std::string& tag) const {
  std::vector<uint32_t> live;
  // Record numbers start at 1; deleted records are skipped, so only live ones are ordered.
  for (uint32_t r = 1; r <= table.recordCount(); ++r)
    if (!table.deleted(r)) live.push_back(r);
  auto number = [&](uint32_t r, const char* f) {
    std::string s = table.get(r, f);
    // A blank field counts as 0.0; otherwise stod parses the text, skipping its leading blanks.
    return s.find_first_not_of(' ') == std::string::npos ? 0.0 : std::stod(s);
  };
  auto text = [&](uint32_t r, const char* f) { return table.get(r, f); };
  // <0, 0, >0 of the two records' keys.
  std::function<int(uint32_t, uint32_t)> cmp;
  bool descending = false;
  if (tag == "NR") {
    // Two comparisons give -1, 0 or 1.
    cmp = [&](uint32_t a, uint32_t b) { return (number(a, "NR") > number(b, "NR")) - (number(a, "NR") < number(b, "NR")); };
  } else if (tag == "NAME" || tag == "NAME_DOWN") {
    cmp = [&](uint32_t a, uint32_t b) { return collate(text(a, "NAME"), text(b, "NAME")); };
    // NAME_DOWN reuses the NAME comparison and only flips the direction.
    descending = tag == "NAME_DOWN";
  } else if (tag == "DATBEG") {
    cmp = [&](uint32_t a, uint32_t b) {
      return collate(text(a, "DATUM") + text(a, "BEGINN"), text(b, "DATUM") + text(b, "BEGINN"));
    };
  } else if (tag == "UPNAME") {
    // Matches "UPNAME" although the tag is defined as "UpName", so this branch is taken only if
    // index.tag(t).name reports the name upper-cased; any other spelling falls through to the
    // LONGNAME comparison.
    cmp = [&](uint32_t a, uint32_t b) { return collate(upper(text(a, "NAME")), upper(text(b, "NAME"))); };
  } else if (tag == "PREIS_DO") {
    cmp = [&](uint32_t a, uint32_t b) {
      return (number(a, "PREIS") > number(b, "PREIS")) - (number(a, "PREIS") < number(b, "PREIS"));
    };
    descending = true;
  } else if (tag == "DATUM") {
    // Compares the raw date text in plain byte order rather than collated, so a blank date sorts
    // before every real date.
    cmp = [&](uint32_t a, uint32_t b) { return text(a, "DATUM").compare(text(b, "DATUM")); };
  } else {
    // Every other tag name, LONG included, lands here.
    cmp = [&](uint32_t a, uint32_t b) { return collate(text(a, "LONGNAME"), text(b, "LONGNAME")); };
  }
  // stable_sort keeps records with equal keys in ascending record number, in both directions,
  // because descending flips only the key comparison.
  std::stable_sort(live.begin(), live.end(), [&](uint32_t a, uint32_t b) {
    int c = cmp(a, b);
    return descending ? c > 0 : c < 0;
  });
  return live;
}

std::vector<uint32_t> IndexFixture::orderOf(const ProductionIndex& index, size_t t) {
  std::vector<uint32_t> v;
  // Reads the tag's entries by position, from 0 to size-1.
  for (size_t p = 0; p < index.size(t); ++p) v.push_back(index.recnoAt(t, p));
  return v;
}

void IndexFixture::expectReferenceOrders(const ProductionIndex& index) const {
  // ASSERT returns from the function on a count mismatch, so the loop below runs only when the tag
  // counts agree.
  ASSERT_EQ(index.tagCount(), tagDefs().size());
  for (size_t t = 0; t < index.tagCount(); ++t)
    EXPECT_EQ(orderOf(index, t), referenceOrder(index.tag(t).name)) << "tag " << index.tag(t).name;
}

}  // namespace dbase::testing
