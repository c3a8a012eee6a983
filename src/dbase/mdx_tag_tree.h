// dbase::MdxTagTree: the B-tree of one tag, changed in place.
//
// Entries are (key, record number), ordered by KeyOrder. insert and erase
// read the path from the root to one leaf, change it and mark only the
// touched blocks in the MdxFile:
//   - a full node splits in two (half and half, or, when the new entry goes
//     to the end, all old entries stay together so appends fill nodes up);
//     the new block takes the left part, a full root grows a new root;
//   - a leaf left empty is freed and unlinked from its parent; an interior
//     node left with a single child is merged into a neighbour when that has
//     room, and a root with a single child hands the root to it. Otherwise
//     under-full nodes stay as they are, as in dBase.
//   - the parent items' keys are kept equal to the last key of each child.
// walk visits every entry in order and checks the structure on the way: every
// page inside the file and visited once (so a cycle ends the walk), leaves all
// at one depth, counts that fit. The work is bounded by the page count.
#pragma once

#include <cstdint>
#include <functional>
#include <string>
#include <vector>

#include "mdx_file.h"
#include "mdx_key_order.h"
#include "mdx_node.h"

namespace dbase {

class MdxTagTree {
 public:
  MdxTagTree(MdxFile& file, size_t tagIndex, const KeyOrder& order)
      : file_(file), tagIndex_(tagIndex), order_(order) {}

  struct WalkOptions {
    // Collect problems here instead of throwing Error at the first one; also
    // checks key order and the parents' keys.
    std::vector<std::string>* problems = nullptr;
    // Pages already seen (by other tags); grows to the page count.
    std::vector<bool>* seen = nullptr;
  };
  using Visitor = std::function<void(uint32_t recno, const uint8_t* key)>;
  void walk(const Visitor& visit, WalkOptions options) const;

  // Adds the entry; false when exactly this entry is already there.
  bool insert(const uint8_t* key, uint32_t recno);
  // Removes the entry; false when it is not there.
  bool erase(const uint8_t* key, uint32_t recno);
  // True when some entry has this key (for unique tags).
  bool containsKey(const uint8_t* key) const;

  // Builds a compact tree of full nodes from entries already in tag order;
  // the tag's header block exists, the nodes are allocated here.
  struct Entry {
    uint32_t recno;
    const uint8_t* key;
  };
  void build(const std::vector<Entry>& entries);

 private:
  // Whether entry `pos` of `leaf` is exactly (key, recno).
  bool holdsAt(const MdxNode& leaf, size_t pos, const uint8_t* key, uint32_t recno) const;
  struct Path {
    std::vector<MdxNode> nodes;   // root first, leaf last
    std::vector<size_t> child;    // index of nodes[k+1] in nodes[k] (items.size() = right-most)
    size_t position = 0;          // in the leaf: first entry not before the searched one
  };
  struct Change;

  MdxTagHeader& tag() const { return file_.tags()[tagIndex_]; }
  // The common cases of insert and erase changed in the leaf's block itself,
  // without copying the path: the leaf keeps room (insert) or entries
  // (erase) and its last key stays, or it is on the right-most path, where no
  // parent holds its last key. Returns false when the general path must run.
  bool insertInPlace(const uint8_t* key, uint32_t recno, bool& inserted);
  bool eraseInPlace(const uint8_t* key, uint32_t recno, bool& erased);
  struct ViewPath {
    uint32_t leaf = 0;
    bool rightMost = true;  // every step took the right-most child
    size_t count = 0;       // entries in the leaf
    size_t position = 0;    // first entry not before the searched one
    bool exact = false;     // ... and it is the searched one
  };
  ViewPath descendView(const uint8_t* key, uint32_t recno) const;
  Path descend(const uint8_t* key, uint32_t recno) const;
  size_t chooseChild(const MdxNode& node, const uint8_t* key, uint32_t recno) const;
  template <typename KeyAt, typename PointerAt>
  size_t chooseChildOf(size_t count, KeyAt keyAt, PointerAt pointerAt, const uint8_t* key, uint32_t recno) const;
  uint32_t lastRecno(uint32_t page) const;
  // Moves `path` to the start of the next leaf; false after the last one.
  bool nextLeaf(Path& path) const;
  void settle(Path& path, bool appended);
  bool mergeSingleChild(MdxNode& parent, size_t c, const MdxNode& child);
  [[noreturn]] void fail(const std::string& what) const;

  MdxFile& file_;
  size_t tagIndex_;
  const KeyOrder& order_;
};

}  // namespace dbase
