/*
 * Reads and writes tag B-tree node blocks: MdxNodeView checks a block's item count against the
 * tag's limit and the block size, then reads pointers and keys in place, while MdxNode::read
 * copies them into an editable node and write lays them back into the block.
 */
#include "mdx_node.h"

#include <cstring>

#include "error.h"

namespace dbase {
namespace {

uint32_t get32(const uint8_t* p) { return MdxFile::readU32(p); }
// Least significant byte first; write() stores every field this way.
void put32(uint8_t* p, uint32_t v) {
  for (int i = 0; i < 4; ++i) p[i] = uint8_t(v >> (8 * i));
}

}  // namespace

MdxNodeView::MdxNodeView(const MdxFile& file, const MdxTagHeader& tag, uint32_t page)
    : data_(file.isBlock(page) ? file.block(page, "") : file.block(page, ("tag " + tag.name).c_str())),
      count_(get32(data_)),
      itemLength_(tag.itemLength) {
  // Computed in 64 bits so a huge claimed count cannot wrap past the size check.
  uint64_t end = 8 + uint64_t(count_) * itemLength_;
  if (count_ > tag.maxKeys || end > file.blockBytes())
    throw Error(file.path(), "tag " + tag.name + ": node at page " + std::to_string(page) + " claims " +
                                 std::to_string(count_) + " keys (at most " + std::to_string(tag.maxKeys) + " fit)");
  // When the items reach the block's end, rightChild_ stays 0 and the node reads as a leaf.
  if (end + 4 <= file.blockBytes()) rightChild_ = get32(data_ + end);
}

uint32_t MdxNodeView::pointer(uint32_t i) const { return get32(data_ + 8 + size_t(i) * itemLength_); }

MdxNode MdxNode::read(const MdxFile& file, const MdxTagHeader& tag, uint32_t page) {
  MdxNodeView v(file, tag, page);
  MdxNode n;
  n.page = page;
  n.leaf = v.leaf();
  n.rightChild = v.rightChild();
  n.items.resize(v.count());
  for (uint32_t i = 0; i < v.count(); ++i) {
    n.items[i].pointer = v.pointer(i);
    n.items[i].key.assign(reinterpret_cast<const char*>(v.key(i)), tag.keyLength);
  }
  return n;
}

void MdxNode::write(MdxFile& file, const MdxTagHeader& tag) const {
  uint8_t* b = file.writableBlock(page);
  // Zeroing first clears padding, the word at +4 and a leaf's trailing word.
  std::memset(b, 0, file.blockBytes());
  put32(b, uint32_t(items.size()));
  uint8_t* p = b + 8;
  for (const Item& it : items) {
    put32(p, it.pointer);
    std::memcpy(p + 4, it.key.data(), tag.keyLength);
    p += tag.itemLength;
  }
  if (!leaf) put32(p, rightChild);
}

}  // namespace dbase
