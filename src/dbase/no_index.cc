// Stand-in used only while the production index sources are not in this
// folder: tables open without tags, and creating an index is refused.
#include "production_index.h"

namespace dbase {

std::unique_ptr<ProductionIndex> ProductionIndex::create(const std::string& path, const Schema&,
                                                         const std::vector<TagDef>&, RecordSource&) {
  throw Error(path, "production index support is not built into this program");
}
std::unique_ptr<ProductionIndex> ProductionIndex::open(const std::string& path, const Schema&, RecordSource&, bool) {
  throw Error(path, "production index support is not built into this program");
}
std::vector<TagDef> ProductionIndex::readTagDefs(const std::string& path) {
  throw Error(path, "production index support is not built into this program");
}

}  // namespace dbase
