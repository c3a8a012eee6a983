/*
 * Implements the static factories of ProductionIndex on top of the MDX classes. The three create
 * forms chain down to the fullest one: it builds the file with MdxProductionIndex::build, writes
 * every page with writeAll, then loads it as a writable index that reuses the tag orders worked
 * out during the build. open loads an existing file, and readTagDefs reads only the tag headers.
 */
#include "production_index.h"

#include "mdx_file.h"
#include "mdx_production_index.h"

namespace dbase {

std::unique_ptr<ProductionIndex> ProductionIndex::create(const std::string& path, const Schema& schema,
                                                         const std::vector<TagDef>& tags, RecordSource& rows) {
  size_t slash = path.find_last_of('/');
  // Example: "data/KURSE.DBF" gives "KURSE.DBF", then "KURSE". A name with no dot is kept whole,
  // because substr(0, npos) takes it all.
  std::string name = slash == std::string::npos ? path : path.substr(slash + 1);
  return create(path, schema, tags, rows, name.substr(0, name.find_last_of('.')));
}

std::unique_ptr<ProductionIndex> ProductionIndex::create(const std::string& path, const Schema& schema,
                                                         const std::vector<TagDef>& tags, RecordSource& rows,
                                                         const std::string& tableName) {
  // An empty list gives no tag a presumed order, so every tag is sorted.
  return create(path, schema, tags, rows, tableName, {});
}

std::unique_ptr<ProductionIndex> ProductionIndex::create(const std::string& path, const Schema& schema,
                                                         const std::vector<TagDef>& tags, RecordSource& rows,
                                                         const std::string& tableName,
                                                         const std::vector<std::vector<uint32_t>>& presumedOrders) {
  MdxProductionIndex::BuiltOrders built;
  std::unique_ptr<MdxFile> file =
      MdxProductionIndex::build(path, schema, tags, rows, tableName, &built, &presumedOrders);
  // The file is complete on disk before load reads it.
  file->writeAll();
  return MdxProductionIndex::load(std::move(file), schema, rows, true, &built);
}

std::unique_ptr<ProductionIndex> ProductionIndex::open(const std::string& path, const Schema& schema,
                                                       RecordSource& rows, bool writable) {
  return MdxProductionIndex::load(MdxFile::open(path, writable), schema, rows, writable);
}

std::vector<TagDef> ProductionIndex::readTagDefs(const std::string& path) {
  std::unique_ptr<MdxFile> file = MdxFile::open(path, false);
  std::vector<TagDef> defs;
  for (const MdxTagHeader& h : file->tags()) defs.push_back({h.name, h.expression, h.descending()});
  return defs;
}

}  // namespace dbase
