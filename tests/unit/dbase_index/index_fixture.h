// Shared fixture of the index tests: a generated table with one tag of each
// kind, and an independent reference order for each tag.
#pragma once

#include <filesystem>
#include <memory>
#include <random>
#include <string>
#include <vector>

#include "dbase/production_index.h"
#include "test_table.h"

namespace dbase::testing {

class IndexFixture {
 public:
  IndexFixture();
  // The tags: NR, NAME, NAME_DOWN, DATBEG, UPNAME, PREIS_DO, DATUM, LONG.
  static std::vector<TagDef> tagDefs();

  // Appends a row with random values (names with umlauts and mixed case,
  // blank dates now and then); returns its number.
  uint32_t appendRandom();
  // Changes one random field of the record.
  void changeRandom(uint32_t recno);

  // The live records in the order the tag must have, computed without the
  // engine's key code.
  std::vector<uint32_t> referenceOrder(const std::string& tag) const;
  static std::vector<uint32_t> orderOf(const ProductionIndex& index, size_t t);
  // Expects every tag of `index` to equal its reference order.
  void expectReferenceOrders(const ProductionIndex& index) const;

  TestTable table;
  std::mt19937 rng{12345};
};

}  // namespace dbase::testing
