// dbase::MdxNode: one B-tree node of a tag, as laid out in its block.
//
//   +0   uint32  number of items n
//   +4   uint32  0
//   +8   n items of `item length` bytes: uint32 pointer, key, zero padding
//   +8+n*item    uint32  interior: page of the right-most child; leaf: 0
// In a leaf the pointer is a record number (1-based); in an interior node it
// is the page of a child, and the item's key is the last key (in tag order) of
// that child's subtree. Keys after the last item's key live under the
// right-most child, so an interior node with n items has n + 1 children.
// A node whose items fill the block to the end has no room for the trailing
// pointer and counts as a leaf.
#pragma once

#include <cstdint>
#include <string>
#include <vector>

#include "mdx_file.h"

namespace dbase {

// Read-only view of a node block, for walks that must not copy.
class MdxNodeView {
 public:
  // Throws Error when the block is outside the file or its count is absurd.
  MdxNodeView(const MdxFile& file, const MdxTagHeader& tag, uint32_t page);
  uint32_t count() const { return count_; }
  bool leaf() const { return rightChild_ == 0; }
  uint32_t pointer(uint32_t i) const;
  const uint8_t* key(uint32_t i) const { return data_ + 8 + size_t(i) * itemLength_ + 4; }
  uint32_t rightChild() const { return rightChild_; }

 private:
  const uint8_t* data_;
  uint32_t count_;
  uint32_t itemLength_;
  uint32_t rightChild_ = 0;
};

struct MdxNode {
  struct Item {
    uint32_t pointer = 0;  // record number (leaf) or child page (interior)
    std::string key;       // `key length` bytes
  };
  uint32_t page = 0;
  bool leaf = true;
  std::vector<Item> items;
  uint32_t rightChild = 0;  // interior nodes only

  static MdxNode read(const MdxFile& file, const MdxTagHeader& tag, uint32_t page);
  // Writes the node into its block (marked for the next commit).
  void write(MdxFile& file, const MdxTagHeader& tag) const;
  const uint8_t* keyAt(size_t i) const { return reinterpret_cast<const uint8_t*>(items[i].key.data()); }
};

}  // namespace dbase
