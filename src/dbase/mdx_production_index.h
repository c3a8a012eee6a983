// dbase::MdxProductionIndex: ProductionIndex over a dBase IV .mdx file.
//
// At open every tag's tree is walked once (checked as it goes) and its live
// records are kept in tag order in memory (MdxTagOrder). Changes go to the
// tree pages (in the memory image) and to the memory order together; only
// touched blocks are written, behind, by MdxFile (see its dirty mark). A file
// found with the dirty mark set is not walked: its image is built afresh from
// the records and written over the file at the first change.
//
// Deleted records: like dBase, a record marked deleted keeps its keys in
// every tag's tree until the table is packed and the index rebuilt; remove()
// only takes the record out of the in-memory order and writes nothing. So
// other dBase software that shows deleted rows still finds them in its tags,
// and recalling a record (insert() again) finds its key already in place.
// create() and rebuild() write only live records.
//
// Other choices made for files other dBase software must read:
//   - numeric keys keep the order .mdx files have always had around zero
//     (see bcd.h); interior nodes hold fewer keys than the header's keys per
//     node; free blocks are chained from the header, which other software
//     leaves alone (it appends);
//   - DTOS() of a blank date is eight blanks; a tag on a bare date field gets
//     dBase IV date keys, which some dBase tools cannot walk, so tags on dates
//     should use DTOS();
//   - entries that other software put among equal keys out of record order
//     are still found and changed.
// The index assumes it is the only writer of its file while open (the
// record layer's locks see to that); it does not re-read pages others wrote.
//
// After a change fails half-way (a damaged page found on the way), the index
// refuses further changes until rebuild().
#pragma once

#include <memory>
#include <string>
#include <vector>

#include "key_expression.h"
#include "mdx_file.h"
#include "mdx_tag_order.h"
#include "mdx_tag_tree.h"
#include "production_index.h"

namespace dbase {

class MdxProductionIndex final : public ProductionIndex {
 public:
  // What build() sorted: per tag its entries in tag order (keys held in
  // `keys`), so that the orders in memory need no walk of the new trees.
  struct BuiltOrders {
    std::vector<std::vector<uint8_t>> keys;
    std::vector<std::vector<MdxTagTree::Entry>> entries;
  };
  // `built`: the orders build() gave for this very image (else the trees are
  // walked); its key buffers are taken over.
  static std::unique_ptr<MdxProductionIndex> load(std::unique_ptr<MdxFile> file, const Schema& schema,
                                                  RecordSource& rows, bool writable,
                                                  BuiltOrders* built = nullptr);
  // A fresh file image holding `tags` built from the live records of `rows`.
  // `presumed`: per tag an order to take when it proves right (see
  // ProductionIndex::create).
  static std::unique_ptr<MdxFile> build(const std::string& path, const Schema& schema,
                                        const std::vector<TagDef>& tags, RecordSource& rows,
                                        const std::string& tableName, BuiltOrders* built = nullptr,
                                        const std::vector<std::vector<uint32_t>>* presumed = nullptr);

  size_t tagCount() const override { return tags_.size(); }
  const TagDef& tag(size_t t) const override { return tags_.at(t)->def; }
  int findTag(std::string_view name) const override;
  size_t size(size_t t) const override { return tags_.at(t)->order.size(); }
  uint32_t recnoAt(size_t t, size_t pos) const override { return tags_[t]->order.at(pos); }
  std::vector<uint32_t> liveOrder(size_t t) const override;
  void renamed(const std::string& path) override { file_->renamed(path); }
  size_t positionOf(size_t t, uint32_t recno, const uint8_t* record) const override;
  void insert(uint32_t recno, const uint8_t* record) override;
  void update(uint32_t recno, const uint8_t* oldRecord, const uint8_t* newRecord) override;
  void remove(uint32_t recno, const uint8_t* record) override;
  void rebuild(RecordSource& rows) override;
  void flush() override;
  bool wasLeftDirty() const override { return leftDirty_; }
  bool staleOnDisk() const override { return stale_ != nullptr; }
  void prepareChange() override;
  ~MdxProductionIndex() override;
  std::vector<std::string> check(RecordSource& rows) const override;

 private:
  struct Tag {
    TagDef def;
    KeyExpression expression;
    MdxTagOrder order;
    bool unique = false;
  };
  MdxProductionIndex() = default;
  // `built`: what build() gave for this image; its key buffers are taken over.
  void loadTags(RecordSource& rows, BuiltOrders* built = nullptr);
  void apply(uint32_t recno, const uint8_t* record, bool live, const uint8_t* oldRecord = nullptr);
  void requireWritable() const;
  // Before a change: a file found dirty is replaced by the image built from
  // the records.
  void takeOverStaleFile();
  void checkTag(size_t t, RecordSource& rows, std::vector<bool>& seen, std::vector<std::string>& out) const;

  std::unique_ptr<MdxFile> file_;
  Schema schema_;
  std::vector<std::unique_ptr<Tag>> tags_;
  bool writable_ = false;
  bool broken_ = false;
  bool leftDirty_ = false;
  // The file as opened while file_ is an image built from the records (the
  // file carried the dirty mark); null otherwise.
  std::unique_ptr<MdxFile> stale_;
  std::vector<uint8_t> key_;
};

}  // namespace dbase
