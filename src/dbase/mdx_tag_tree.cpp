/*
 * Reads and changes one tag's B-tree inside an MdxFile. walk visits every leaf entry in order and
 * checks the structure on the way; descend and descendView find where a (key, record number) entry
 * belongs. insert and erase first try a quick edit of a single leaf block through descendView.
 * When the leaf would overflow or empty, or its last key would have to change in a parent, they
 * fall back to descend, which copies each node on the path; settle then writes the leaf and
 * carries splits, removals and new last keys up to the root. Each interior item holds a child page
 * and the last key of that child's subtree, with the right-most child kept apart as rightChild.
 */
#include "mdx_tag_tree.h"

#include <algorithm>
#include <cstring>
#include <optional>

#include "error.h"

namespace dbase {
namespace {

// Every descent stops after this many levels, so a cycle among pages ends in an error instead of a
// loop.
constexpr size_t kMaxDepth = 24;
// walk keeps at most this many messages per tag, though it keeps counting past the limit.
constexpr size_t kMaxProblemsPerTag = 20;

// Least significant byte first, the layout used for counts and record numbers in node blocks.
void putU32(uint8_t* p, uint32_t v) {
  for (int i = 0; i < 4; ++i) p[i] = uint8_t(v >> (8 * i));
}

// Sizes of `groups` nearly equal parts of `count` items, none above `per`.
std::vector<size_t> balancedChunks(size_t count, size_t per) {
  // For example, 1000 items with per = 400 give 3 groups of 334, 333 and 333. Both callers in
  // build pass a nonzero count.
  size_t groups = (count + per - 1) / per;
  std::vector<size_t> sizes(groups, count / groups);
  for (size_t i = 0; i < count % groups; ++i) ++sizes[i];
  return sizes;
}

}  // namespace

// What a node's change means for its parent: settle reads one level's Change at the next level up
// and fills a fresh one for the level above that.
struct MdxTagTree::Change {
  std::optional<std::string> lastKey;       // the child's subtree now ends with this key
  bool removed = false;                     // the child is gone
  bool singleChild = false;                 // the child is an interior node without items
  std::optional<MdxNode::Item> newLeft;     // split: a new node to link before the child
};

void MdxTagTree::fail(const std::string& what) const { throw Error(file_.path(), "tag " + tag().name + ": " + what); }

// ---------------------------------------------------------------- walk

void MdxTagTree::walk(const Visitor& visit, WalkOptions opt) const {
  std::vector<bool> localSeen;
  std::vector<bool>& seen = opt.seen ? *opt.seen : localSeen;
  // seen may be shared across tags through opt.seen, so a page reached from two tags is reported.
  // It grows to the page count so that seen[page] can be read for any block.
  if (seen.size() < file_.pageCount()) seen.resize(file_.pageCount(), false);
  const MdxTagHeader& t = tag();
  std::vector<std::string>* problems = opt.problems;
  size_t reported = 0;
  // Without a problems list the first fault throws through fail. With a list, faults are collected
  // and the walk goes on wherever the structure allows.
  auto problem = [&](const std::string& what) {
    if (!problems) fail(what);
    if (reported++ < kMaxProblemsPerTag) problems->push_back("tag " + t.name + ": " + what);
  };
  // The depth of the first leaf met; every later leaf must be at this same depth.
  int leafDepth = -1;
  std::string previous;
  uint32_t previousRecno = 0;

  // Returns false after a structural fault (the walk stops there).
  std::function<bool(uint32_t, size_t, std::string&)> node = [&](uint32_t page, size_t depth,
                                                                   std::string& lastKey) -> bool {
    std::string where = "page " + std::to_string(page);
    // When no problems list is given, problem throws and the false is never reached.
    if (depth > kMaxDepth) return problem("the tree is deeper than " + std::to_string(kMaxDepth) + " levels"), false;
    if (!file_.isBlock(page)) return problem(where + " lies outside the file"), false;
    if (seen[page]) return problem(where + " is reached twice (a cycle or a node shared by two tags)"), false;
    // The page is marked before it is read, so a path that leads back to it is caught at the seen
    // check.
    seen[page] = true;
    std::optional<MdxNodeView> v;
    try {
      v.emplace(file_, t, page);
    } catch (const Error& e) {
      return problem(where + " holds more keys than fit in a node"), false;
    }
    if (v->leaf()) {
      if (leafDepth < 0) leafDepth = int(depth);
      if (leafDepth != int(depth)) return problem("the leaves are not all at the same depth (" + where + ")"), false;
      for (uint32_t i = 0; i < v->count(); ++i) {
        uint32_t recno = v->pointer(i);
        const uint8_t* key = v->key(i);
        if (problems) {
          const uint8_t* prev = reinterpret_cast<const uint8_t*>(previous.data());
          // The order check runs only when problems are collected. A plain walk just visits
          // entries in the order the pages hold them.
          if (!previous.empty() && order_.compare(prev, previousRecno, key, recno) >= 0)
            problem("record " + std::to_string(recno) + " (" + where + ") is out of order" +
                    (order_.compareKeys(prev, key) == 0 ? ": it follows record " + std::to_string(previousRecno) +
                                                              " with the same key"
                                                        : ""));
          previous.assign(reinterpret_cast<const char*>(key), t.keyLength);
          previousRecno = recno;
        }
        visit(recno, key);
      }
      // An empty leaf is allowed only as the root, which is how an empty tree looks (build writes
      // one when there are no entries).
      if (v->count() > 0)
        lastKey.assign(reinterpret_cast<const char*>(v->key(v->count() - 1)), t.keyLength);
      else if (depth > 0 && problems)
        problem("empty leaf at " + where);
      return true;
    }
    // An interior node with count keys has count + 1 children. For example, maxKeys 10 with 10
    // keys gives 11 children, which is reported.
    if (problems && v->count() >= t.maxKeys)
      problem(where + " holds " + std::to_string(v->count()) + " keys and " + std::to_string(v->count() + 1) +
              " children, more than the " + std::to_string(t.maxKeys) + " a node may have");
    for (uint32_t i = 0; i <= v->count(); ++i) {
      uint32_t child = i < v->count() ? v->pointer(i) : v->rightChild();
      // Nodes lie in the file in the order they were created: fetch the
      // next child while this one is walked.
      uint32_t next = i + 1 < v->count() ? v->pointer(i + 1) : (i + 1 == v->count() ? v->rightChild() : 0);
      // Prefetches the next child's block in 64-byte steps while the current child is walked.
      if (file_.isBlock(next)) {
        const uint8_t* b = file_.block(next, "");
        for (uint32_t off = 0; off < file_.blockBytes(); off += 64) __builtin_prefetch(b + off);
      }
      std::string childLast;
      if (!node(child, depth + 1, childLast)) return false;
      // An item's key must equal the last key of the subtree it points to, because descents choose
      // children by comparing against these keys.
      if (problems && i < v->count() && !childLast.empty() &&
          std::memcmp(childLast.data(), v->key(i), t.keyLength) != 0)
        problem(where + " item " + std::to_string(i + 1) + ": the key differs from the last key of page " +
                std::to_string(child));
      // A node's last key is the last key of its right child, which the caller compares against
      // its own item.
      if (i == v->count()) lastKey = childLast;
    }
    return true;
  };
  std::string last;
  node(t.rootPage, 0, last);
}

// ---------------------------------------------------------------- search

MdxTagTree::Path MdxTagTree::descend(const uint8_t* key, uint32_t recno) const {
  // Every node on the path is copied. child[k] is the index taken at nodes[k], with an index equal
  // to items.size() meaning rightChild. position is the first leaf entry not before (key, recno).
  Path p;
  uint32_t page = tag().rootPage;
  for (;;) {
    if (p.nodes.size() > kMaxDepth) fail("the tree is deeper than " + std::to_string(kMaxDepth) + " levels (a cycle?)");
    p.nodes.push_back(MdxNode::read(file_, tag(), page));
    const MdxNode& n = p.nodes.back();
    if (n.leaf) break;
    size_t c = chooseChild(n, key, recno);
    p.child.push_back(c);
    page = c < n.items.size() ? n.items[c].pointer : n.rightChild;
  }
  const MdxNode& leaf = p.nodes.back();
  size_t lo = 0, hi = leaf.items.size();
  while (lo < hi) {
    size_t mid = (lo + hi) / 2;
    if (order_.compare(leaf.keyAt(mid), leaf.items[mid].pointer, key, recno) < 0)
      lo = mid + 1;
    else
      hi = mid;
  }
  p.position = lo;
  return p;
}

// The first child whose last entry is not before (key, recno). Interior items
// carry no record numbers, so among children whose last key equals `key` the
// record number of each child's last entry decides.
size_t MdxTagTree::chooseChild(const MdxNode& n, const uint8_t* key, uint32_t recno) const {
  return chooseChildOf(n.items.size(), [&](size_t i) { return n.keyAt(i); },
                       [&](size_t i) { return n.items[i].pointer; }, key, recno);
}

template <typename KeyAt, typename PointerAt>
size_t MdxTagTree::chooseChildOf(size_t count, KeyAt keyAt, PointerAt pointerAt, const uint8_t* key,
                                 uint32_t recno) const {
  size_t lo = 0, hi = count;
  while (lo < hi) {
    size_t mid = (lo + hi) / 2;
    if (order_.compareKeys(keyAt(mid), key) < 0) lo = mid + 1; else hi = mid;
  }
  size_t first = lo;
  // No item carries this key, so first is the one child whose range covers it.
  if (first == count || order_.compareKeys(keyAt(first), key) > 0) return first;
  size_t end = first;
  lo = first, hi = count;
  while (lo < hi) {
    size_t mid = (lo + hi) / 2;
    if (order_.compareKeys(keyAt(mid), key) <= 0) lo = mid + 1; else hi = mid;
  }
  end = lo;
  // An entry after every equal one (an appended record) goes past the run:
  // one look at the run's last child saves a descent per search step.
  if (lastRecno(pointerAt(end - 1)) < recno) return end;
  // Otherwise, take the first child in the run whose last record number is not below recno. For
  // example, a run of children ending with records 5, 9 and 14 and a recno of 7 gives first + 1.
  // Each probe follows right children down to a leaf.
  lo = first, hi = end;
  while (lo < hi) {
    size_t mid = (lo + hi) / 2;
    if (lastRecno(pointerAt(mid)) < recno) lo = mid + 1; else hi = mid;
  }
  return lo;
}

// An empty leaf gives 0, which sorts before any record number.
uint32_t MdxTagTree::lastRecno(uint32_t page) const {
  for (size_t depth = 0; depth <= kMaxDepth; ++depth) {
    MdxNodeView v(file_, tag(), page);
    if (v.leaf()) return v.count() ? v.pointer(v.count() - 1) : 0;
    page = v.rightChild();
  }
  fail("the tree is deeper than " + std::to_string(kMaxDepth) + " levels (a cycle?)");
}

bool MdxTagTree::containsKey(const uint8_t* key) const {
  // Record number 0 puts the search before every entry with this key, so if the key exists the
  // found position holds it.
  Path p = descend(key, 0);
  const MdxNode& leaf = p.nodes.back();
  return p.position < leaf.items.size() && order_.compareKeys(leaf.keyAt(p.position), key) == 0;
}

// ---------------------------------------------------------------- changes

MdxTagTree::ViewPath MdxTagTree::descendView(const uint8_t* key, uint32_t recno) const {
  // Reads nodes in place without copying them. rightMost is cleared whenever a step takes a child
  // other than the right child, so it stays set only for the tree's last leaf, whose last key no
  // parent item holds.
  ViewPath p;
  uint32_t page = tag().rootPage;
  for (size_t depth = 0;; ++depth) {
    if (depth > kMaxDepth) fail("the tree is deeper than " + std::to_string(kMaxDepth) + " levels (a cycle?)");
    MdxNodeView v(file_, tag(), page);
    if (v.leaf()) break;
    size_t c = chooseChildOf(
        v.count(), [&](size_t i) { return v.key(uint32_t(i)); }, [&](size_t i) { return v.pointer(uint32_t(i)); },
        key, recno);
    if (c < v.count()) p.rightMost = false;
    page = c < v.count() ? v.pointer(uint32_t(c)) : v.rightChild();
  }
  p.leaf = page;
  MdxNodeView leaf(file_, tag(), page);
  size_t lo = 0, hi = leaf.count();
  while (lo < hi) {
    size_t mid = (lo + hi) / 2;
    if (order_.compare(leaf.key(uint32_t(mid)), leaf.pointer(uint32_t(mid)), key, recno) < 0)
      lo = mid + 1;
    else
      hi = mid;
  }
  p.count = leaf.count();
  p.position = lo;
  // exact: the leaf already holds this very entry at position.
  p.exact = lo < p.count && leaf.pointer(uint32_t(lo)) == recno && order_.compareKeys(leaf.key(uint32_t(lo)), key) == 0;
  return p;
}


bool MdxTagTree::insertInPlace(const uint8_t* key, uint32_t recno, bool& inserted) {
  const MdxTagHeader& t = tag();
  ViewPath p = descendView(key, recno);
  if (p.exact) {
    inserted = false;
    return true;
  }
  const size_t n = p.count, pos = p.position;
  // Falls back when the leaf is full, or when the entry would become the leaf's new last key while
  // a parent item holds that key.
  if (n + 1 > file_.capacity(t) || (pos == n && !p.rightMost)) return false;
  uint8_t* b = file_.writableBlock(p.leaf);
  // Items begin 8 bytes into the block, after the count. Each item is a 4-byte record number and
  // then the key, padded to itemLength by the memset.
  uint8_t* at = b + 8 + pos * t.itemLength;
  std::memmove(at + t.itemLength, at, (n - pos) * t.itemLength);
  std::memset(at, 0, t.itemLength);
  putU32(at, recno);
  std::memcpy(at + 4, key, t.keyLength);
  putU32(b, uint32_t(n + 1));
  // For example, with n = 3 and pos = 1, items 1 and 2 move one place right, and the word after
  // the new fourth item is zeroed.
  putU32(b + 8 + (n + 1) * t.itemLength, 0);  // a leaf's trailing pointer
  inserted = true;
  return true;
}

bool MdxTagTree::eraseInPlace(const uint8_t* key, uint32_t recno, bool& erased) {
  const MdxTagHeader& t = tag();
  ViewPath p = descendView(key, recno);
  if (!p.exact) return false;  // not where it belongs: the general search looks further
  const size_t n = p.count, pos = p.position;
  // Falls back when the erase would empty the leaf, which must then be removed, or would change a
  // last key held in a parent. The last test keeps the clearing memset within the block.
  if (n < 2 || (pos == n - 1 && !p.rightMost) || 8 + n * t.itemLength + 4 > file_.blockBytes()) return false;
  uint8_t* b = file_.writableBlock(p.leaf);
  uint8_t* at = b + 8 + pos * t.itemLength;
  std::memmove(at, at + t.itemLength, (n - 1 - pos) * t.itemLength);
  // Clears the freed last item and the 4 bytes after it, so the trailing pointer reads zero.
  std::memset(b + 8 + (n - 1) * t.itemLength, 0, t.itemLength + 4);
  putU32(b, uint32_t(n - 1));
  erased = true;
  return true;
}

bool MdxTagTree::holdsAt(const MdxNode& leaf, size_t pos, const uint8_t* key, uint32_t recno) const {
  return pos < leaf.items.size() && leaf.items[pos].pointer == recno &&
         order_.compareKeys(leaf.keyAt(pos), key) == 0;
}

bool MdxTagTree::insert(const uint8_t* key, uint32_t recno) {
  bool inserted = false;
  // When the entry is already present, inserted stays false and insert returns false without
  // changing anything.
  if (insertInPlace(key, recno, inserted)) return inserted;
  Path p = descend(key, recno);
  MdxNode& leaf = p.nodes.back();
  size_t pos = p.position;
  if (holdsAt(leaf, pos, key, recno)) return false;
  // An entry at the leaf's end makes settle split off all but the new entry. Inserts in rising
  // order therefore leave full leaves behind them.
  bool appended = pos == leaf.items.size();
  leaf.items.insert(leaf.items.begin() + long(pos),
                    MdxNode::Item{recno, std::string(reinterpret_cast<const char*>(key), order_.length())});
  settle(p, appended);
  return true;
}

bool MdxTagTree::erase(const uint8_t* key, uint32_t recno) {
  bool erased = false;
  if (eraseInPlace(key, recno, erased)) return erased;
  Path p = descend(key, recno);
  MdxNode& leaf = p.nodes.back();
  size_t pos = p.position;
  if (holdsAt(leaf, pos, key, recno)) {
    leaf.items.erase(leaf.items.begin() + long(pos));
    settle(p, false);
    return true;
  }
  // Other dBase software adds an entry after all equal keys, whatever its
  // record number: look through the whole run of equal keys.
  p = descend(key, 0);
  // Bounded by the page count, so broken links between leaves cannot make the scan run forever.
  for (uint32_t guard = 0; guard < file_.pageCount(); ++guard) {
    MdxNode& l = p.nodes.back();
    for (size_t i = p.position; i < l.items.size(); ++i) {
      if (order_.compareKeys(l.keyAt(i), key) != 0) return false;
      if (l.items[i].pointer == recno) {
        l.items.erase(l.items.begin() + long(i));
        settle(p, false);
        return true;
      }
    }
    if (!nextLeaf(p)) return false;
  }
  return false;
}

bool MdxTagTree::nextLeaf(Path& p) const {
  // Climbs to the deepest node on the path that has a child right of the one taken, steps to that
  // child, then goes down left-most children to a leaf. Returns false when the path already ends
  // at the tree's last leaf.
  for (size_t k = p.child.size(); k-- > 0;) {
    const MdxNode& n = p.nodes[k];
    if (p.child[k] >= n.items.size()) continue;  // already the right-most child here
    size_t c = ++p.child[k];
    uint32_t page = c < n.items.size() ? n.items[c].pointer : n.rightChild;
    p.nodes.resize(k + 1);
    p.child.resize(k + 1);
    for (;;) {
      if (p.nodes.size() > kMaxDepth) fail("the tree is deeper than " + std::to_string(kMaxDepth) + " levels (a cycle?)");
      p.nodes.push_back(MdxNode::read(file_, tag(), page));
      const MdxNode& m = p.nodes.back();
      if (m.leaf) break;
      p.child.push_back(0);
      page = m.items.empty() ? m.rightChild : m.items[0].pointer;
    }
    p.position = 0;
    return true;
  }
  return false;
}

// Writes the changed leaf of `path` and carries splits, removals and new last
// keys up to the root.
void MdxTagTree::settle(Path& path, bool appended) {
  MdxTagHeader& t = tag();
  const size_t cap = file_.capacity(t), interiorCap = file_.interiorCapacity(t);
  const size_t depth = path.nodes.size() - 1;
  Change ch;
  {
    MdxNode& leaf = path.nodes.back();
    // Leaf split: for example, with cap 20 and 21 items (not appended), m = 10. A new page to the
    // left takes 10 items, and the old page keeps 11 so that the parent's link to it stays valid.
    if (leaf.items.size() > cap) {
      size_t m = appended ? leaf.items.size() - 1 : leaf.items.size() / 2;
      MdxNode left;
      left.page = file_.allocateBlock(t);
      left.items.assign(leaf.items.begin(), leaf.items.begin() + long(m));
      leaf.items.erase(leaf.items.begin(), leaf.items.begin() + long(m));
      left.write(file_, t);
      ch.newLeft = MdxNode::Item{left.page, left.items.back().key};
    }
    // A leaf emptied below the root is freed, and its parent drops the link. An emptied root leaf
    // stays as the empty tree.
    if (leaf.items.empty() && depth > 0) {
      ch.removed = true;
      file_.freeBlock(t, leaf.page);
    } else {
      leaf.write(file_, t);
      if (!leaf.items.empty()) ch.lastKey = leaf.items.back().key;
    }
  }
  // Walks from the leaf's parent up to the root, turning each child's Change into the parent's.
  for (size_t k = depth; k-- > 0;) {
    MdxNode& p = path.nodes[k];
    size_t c = path.child[k];
    Change up;
    bool dirty = false;
    if (ch.removed) {
      if (c < p.items.size()) {
        p.items.erase(p.items.begin() + long(c));
      } else if (!p.items.empty()) {
        // The right child is gone: the last item's child becomes rightChild, and that item's key
        // is now this node's last key, which goes up.
        p.rightChild = p.items.back().pointer;
        up.lastKey = p.items.back().key;
        p.items.pop_back();
      } else {
        // The node has lost its last child, so the check below marks it removed.
        p.rightChild = 0;
      }
      dirty = true;
    } else {
      // A new last key updates the child's item, or for the right child becomes this node's own
      // new last key for the level above.
      if (ch.lastKey) {
        if (c < p.items.size()) {
          if (p.items[c].key != *ch.lastKey) {
            p.items[c].key = *ch.lastKey;
            dirty = true;
          }
        } else {
          up.lastKey = ch.lastKey;
        }
      }
      if (ch.newLeft) {
        p.items.insert(p.items.begin() + long(c), *ch.newLeft);
        dirty = true;
      }
      if (ch.singleChild && mergeSingleChild(p, c, path.nodes[k + 1])) dirty = true;
    }
    // Interior split: with 11 items and interiorCap 10 (not appended), m = 5. A new left node
    // takes items 0 to 4 plus item 5's child as its right child, and item 5's key goes up. This
    // node keeps items 6 to 10.
    if (p.items.size() > interiorCap) {
      size_t n = p.items.size();
      // After an append at the end, the split leaves this node a single item plus its right child.
      size_t m = (appended && c + 1 >= n) ? n - 2 : n / 2;
      MdxNode left;
      left.leaf = false;
      left.page = file_.allocateBlock(t);
      left.items.assign(p.items.begin(), p.items.begin() + long(m));
      left.rightChild = p.items[m].pointer;
      left.write(file_, t);
      up.newLeft = MdxNode::Item{left.page, p.items[m].key};
      p.items.erase(p.items.begin(), p.items.begin() + long(m) + 1);
      dirty = true;
    }
    if (p.items.empty() && p.rightChild == 0) {
      up.removed = true;
      // The root page is never freed here; the root cases after the loop handle it.
      if (k > 0) file_.freeBlock(t, p.page);
    } else if (p.items.empty()) {
      up.singleChild = true;
    }
    // A freed page is not written.
    if (dirty && !(up.removed && k > 0)) p.write(file_, t);
    ch = std::move(up);
  }

  MdxNode& root = path.nodes.front();
  // Root split: a new root gets one item for the new left node and the old root as its right
  // child, and the tag header points to it.
  if (ch.newLeft) {
    MdxNode r;
    r.leaf = false;
    r.page = file_.allocateBlock(t);
    r.items.push_back(*ch.newLeft);
    r.rightChild = root.page;
    r.write(file_, t);
    t.rootPage = r.page;
    file_.writeTagHeader(t);
  } else if (depth > 0 && ch.removed) {
    root.leaf = true;
    root.items.clear();
    root.rightChild = 0;
    root.write(file_, t);
  } else if (depth > 0 && ch.singleChild) {
    MdxNode node = root;
    for (size_t guard = 0; !node.leaf && node.items.empty() && guard <= kMaxDepth; ++guard) {
      uint32_t child = node.rightChild;
      file_.freeBlock(t, node.page);
      t.rootPage = child;
      node = MdxNode::read(file_, t, child);
    }
    file_.writeTagHeader(t);
  }
}

// `child` (at index c of `parent`) is an interior node with one child left:
// move that grandchild into a neighbour with room and drop `child`.
bool MdxTagTree::mergeSingleChild(MdxNode& parent, size_t c, const MdxNode& child) {
  MdxTagHeader& t = tag();
  const size_t cap = file_.interiorCapacity(t);
  const size_t n = parent.items.size();
  const uint32_t only = child.rightChild;
  // Left sibling with room: its old right child becomes an item keyed by the separator, which is
  // that child's last key, and the orphan becomes its new right child.
  if (c > 0) {
    MdxNode s = MdxNode::read(file_, t, parent.items[c - 1].pointer);
    if (!s.leaf && s.items.size() < cap) {
      s.items.push_back(MdxNode::Item{s.rightChild, parent.items[c - 1].key});
      s.rightChild = only;
      s.write(file_, t);
      if (c < n) {
        // The sibling now ends where the dropped child ended, so it takes over the child's key.
        parent.items[c - 1].key = parent.items[c].key;
        parent.items.erase(parent.items.begin() + long(c));
      } else {
        parent.rightChild = s.page;
        parent.items.erase(parent.items.begin() + long(c) - 1);
      }
      file_.freeBlock(t, child.page);
      return true;
    }
  }
  // Right sibling with room: the orphan goes first, keyed by the dropped child's separator.
  // Returns false when no interior sibling has room, leaving the single-child node in place.
  if (c < n) {
    MdxNode s = MdxNode::read(file_, t, c + 1 < n ? parent.items[c + 1].pointer : parent.rightChild);
    if (!s.leaf && s.items.size() < cap) {
      s.items.insert(s.items.begin(), MdxNode::Item{only, parent.items[c].key});
      s.write(file_, t);
      parent.items.erase(parent.items.begin() + long(c));
      file_.freeBlock(t, child.page);
      return true;
    }
  }
  return false;
}

// ---------------------------------------------------------------- bulk build

void MdxTagTree::build(const std::vector<Entry>& entries) {
  MdxTagHeader& t = tag();
  const size_t cap = file_.capacity(t);
  struct Ref {
    uint32_t page;
    std::string lastKey;
  };
  std::vector<Ref> level;
  // No entries gives a single empty leaf as the root.
  if (entries.empty()) {
    MdxNode leaf;
    leaf.page = file_.allocateBlock(t);
    leaf.write(file_, t);
    level.push_back({leaf.page, {}});
  }
  size_t at = 0;
  // Leaves of near-equal size, none above cap, are written in entry order.
  for (size_t size : entries.empty() ? std::vector<size_t>{} : balancedChunks(entries.size(), cap)) {
    // Leaves are written straight into their (zeroed) blocks.
    uint32_t page = file_.allocateBlock(t);
    uint8_t* b = file_.writableBlock(page);
    putU32(b, uint32_t(size));
    uint8_t* p = b + 8;
    for (size_t i = 0; i < size; ++i, ++at, p += t.itemLength) {
      putU32(p, entries[at].recno);
      std::memcpy(p + 4, entries[at].key, t.keyLength);
    }
    level.push_back({page, std::string(reinterpret_cast<const char*>(entries[at - 1].key), t.keyLength)});
  }
  while (level.size() > 1) {
    std::vector<Ref> next;
    size_t from = 0;
    // Each interior node groups up to interiorCap + 1 children, as size - 1 items plus a right
    // child. For example, 25 leaves with interiorCap 10 give nodes of 9, 8 and 8 children.
    for (size_t size : balancedChunks(level.size(), file_.interiorCapacity(t) + 1)) {
      MdxNode node;
      node.leaf = false;
      node.page = file_.allocateBlock(t);
      for (size_t i = 0; i + 1 < size; ++i) node.items.push_back({level[from + i].page, level[from + i].lastKey});
      node.rightChild = level[from + size - 1].page;
      node.write(file_, t);
      next.push_back({node.page, level[from + size - 1].lastKey});
      from += size;
    }
    level.swap(next);
  }
  // The loop ends with one node left, which becomes the root, and the header is written so the
  // tree is reachable.
  t.rootPage = level.front().page;
  file_.writeTagHeader(t);
}

}  // namespace dbase
