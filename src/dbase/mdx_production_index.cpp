#include "mdx_production_index.h"

#include <algorithm>
#include <cctype>
#include <cmath>
#include <cstdint>
#include <cstring>
#include <numeric>

#include "bcd.h"
#include "error.h"
#include "mdx_tag_tree.h"

namespace dbase {
namespace {

std::string upperAscii(std::string_view s) {
  std::string r(s);
  for (char& c : r) c = char(std::toupper(static_cast<unsigned char>(c)));
  return r;
}

bool isLiveRecord(const uint8_t* record) { return record[0] != '*'; }

// Indexes into `live` (and the keys at `keys`, one per live record) in tag
// order. Character keys are mapped through the collation once into sort keys
// (weights, inverted for a descending tag, then the record number big-endian)
// that compare as plain words; the first two words sit beside the index so most
// comparisons never leave the array being sorted.
// Gathers the keys (`keys`, one per live record in stored order; `indexOf`
// maps a record number to its place there, empty when every record is live)
// into `ordered` in the order of
// `presumed` (record numbers), and tells whether that is the tag's order:
// every live record once, each entry after the one before. The tree build
// and the order in memory then read the keys in sequence.
bool gatherPresumedOrder(const KeyOrder& order, const std::vector<uint8_t>& keys,
                         const std::vector<uint32_t>& indexOf, const std::vector<uint32_t>& presumed,
                         std::vector<uint8_t>& ordered) {
  const size_t len = order.length(), n = presumed.size();
  // Without deleted records (a table just packed) record r is key r - 1.
  const bool dense = indexOf.empty();
  auto slot = [&](uint32_t r) {
    if (dense) return r >= 1 && r <= n ? r - 1 : UINT32_MAX;
    return r < indexOf.size() ? indexOf[r] : UINT32_MAX;
  };
  std::vector<uint8_t> seen(n, 0);
  ordered.resize(n * len);
  constexpr size_t kAhead = 8;  // keys lie scattered: fetch a few rows ahead
  for (size_t k = 0; k < n; ++k) {
    if (k + kAhead < n) {
      uint32_t ahead = slot(presumed[k + kAhead]);
      if (ahead != UINT32_MAX) __builtin_prefetch(keys.data() + size_t(ahead) * len);
    }
    const uint32_t i = slot(presumed[k]);
    if (i == UINT32_MAX || seen[i]) return false;  // not live, or listed twice
    seen[i] = 1;
    uint8_t* key = ordered.data() + k * len;
    std::memcpy(key, keys.data() + size_t(i) * len, len);
    if (k > 0 && order.compare(key - len, presumed[k - 1], key, presumed[k]) >= 0) return false;
  }
  return true;
}

std::vector<uint32_t> sortedEntries(const KeyOrder& order, const uint8_t* keys, const std::vector<uint32_t>& live) {
  const size_t n = live.size(), len = order.length();
  std::vector<uint32_t> idx(n);
  std::iota(idx.begin(), idx.end(), 0u);
  if (order.type() != 'C') {
    std::sort(idx.begin(), idx.end(), [&](uint32_t a, uint32_t b) {
      return order.compare(keys + size_t(a) * len, live[a], keys + size_t(b) * len, live[b]) < 0;
    });
    return idx;
  }
  // Sort keys as big-endian 64-bit words (zero-padded after the record
  // number, which no two entries share), compared word by word.
  const size_t words = (len + 4 + 7) / 8;
  std::vector<uint64_t> sortKeys(n * words);
  const Collation& collation = order.collation();
  const uint8_t flip = order.descending() ? 0xFF : 0x00;
  std::vector<uint8_t> bytes(words * 8);
  for (size_t i = 0; i < n; ++i) {
    const uint8_t* k = keys + i * len;
    std::fill(bytes.begin(), bytes.end(), 0);
    for (size_t j = 0; j < len; ++j) bytes[j] = uint8_t(collation.weight(k[j]) ^ flip);
    for (int b = 0; b < 4; ++b) bytes[len + size_t(b)] = uint8_t(live[i] >> (24 - 8 * b));
    for (size_t w = 0; w < words; ++w) {
      uint64_t v = 0;
      for (size_t j = 0; j < 8; ++j) v = v << 8 | bytes[w * 8 + j];
      sortKeys[i * words + w] = v;
    }
  }
  struct Item {
    uint64_t first, second;  // words 0 and 1 (0 when the key is shorter)
    uint32_t index;
  };
  std::vector<Item> items(n);
  for (size_t i = 0; i < n; ++i)
    items[i] = {sortKeys[i * words], words > 1 ? sortKeys[i * words + 1] : 0, uint32_t(i)};
  std::sort(items.begin(), items.end(), [&](const Item& a, const Item& b) {
    if (a.first != b.first) return a.first < b.first;
    if (a.second != b.second) return a.second < b.second;
    const uint64_t* x = sortKeys.data() + size_t(a.index) * words;
    const uint64_t* y = sortKeys.data() + size_t(b.index) * words;
    for (size_t w = 2; w < words; ++w)
      if (x[w] != y[w]) return x[w] < y[w];
    return false;
  });
  for (size_t i = 0; i < n; ++i) idx[i] = items[i].index;
  return idx;
}

}  // namespace

// ---------------------------------------------------------------- create

std::unique_ptr<MdxFile> MdxProductionIndex::build(const std::string& path, const Schema& schema,
                                                   const std::vector<TagDef>& defs, RecordSource& rows,
                                                   const std::string& tableName, BuiltOrders* built,
                                                   const std::vector<std::vector<uint32_t>>* presumed) {
  if (defs.size() > MdxFile::kMaxTags) throw Error(path, "an index holds at most 47 tags");
  std::vector<MdxTagHeader> headers;
  std::vector<KeyExpression> expressions;
  for (const TagDef& d : defs) {
    std::string name = upperAscii(d.name);
    if (name.empty() || name.size() > 10 || name.find_first_of(" \t\r\n") != std::string::npos)
      throw Error(path, "the tag name \"" + d.name + "\" is not valid (1 to 10 characters, no blanks)");
    for (const MdxTagHeader& h : headers)
      if (h.name == name) throw Error(path, "the tag name " + name + " is given twice");
    expressions.push_back(KeyExpression::compile(d.expression, schema, path));
    MdxTagHeader h;
    h.name = name;
    h.keyType = expressions.back().type();
    h.keyLength = expressions.back().length();
    h.options = uint8_t((d.descending ? 0x08 : 0) | (h.keyType == 'C' ? 0x10 : 0));
    h.expression = d.expression;
    headers.push_back(std::move(h));
  }
  std::unique_ptr<MdxFile> file = MdxFile::fresh(path, tableName, schema.languageDriver, std::move(headers));

  // The live records in stored order, and their keys (one buffer per tag).
  const uint32_t count = rows.recordCount();
  std::vector<uint32_t> live;
  std::vector<std::vector<uint8_t>> keys(defs.size());
  // Room for appends once the buffers serve as the orders' key arenas.
  const size_t room = size_t(count) + std::max<size_t>(count / 8, 1024);
  for (size_t t = 0; t < defs.size(); ++t) keys[t].reserve(room * expressions[t].length());
  for (uint32_t r = 1; r <= count; ++r) {
    const uint8_t* rec = rows.record(r);
    if (!isLiveRecord(rec)) continue;
    live.push_back(r);
    for (size_t t = 0; t < defs.size(); ++t) {
      size_t len = expressions[t].length();
      keys[t].resize(keys[t].size() + len);
      expressions[t].evaluate(rec, keys[t].data() + keys[t].size() - len);
    }
  }
  std::vector<uint32_t> indexOf;  // record number -> place in `live`; empty: record r is place r - 1
  if (presumed && live.size() != count) {
    indexOf.assign(size_t(count) + 1, UINT32_MAX);
    for (size_t i = 0; i < live.size(); ++i) indexOf[live[i]] = uint32_t(i);
  }
  size_t blocks = 0;
  for (const MdxTagHeader& h : file->tags()) {
    size_t leaves = live.size() / std::max<size_t>(1, file->capacity(h)) + 1;
    blocks += leaves + leaves / std::max<size_t>(1, file->interiorCapacity(h)) + 4;
  }
  file->reserveBlocks(blocks);
  for (size_t t = 0; t < defs.size(); ++t) {
    const MdxTagHeader& h = file->tags()[t];
    const size_t len = h.keyLength;
    KeyOrder order(h.keyType, h.keyLength, h.descending(), schema.languageDriver);
    std::vector<MdxTagTree::Entry> entries;
    entries.reserve(live.size());
    std::vector<uint8_t> ordered;
    if (presumed) ordered.reserve(room * len);
    if (presumed && !live.empty() && t < presumed->size() && (*presumed)[t].size() == live.size() &&
        gatherPresumedOrder(order, keys[t], indexOf, (*presumed)[t], ordered)) {
      keys[t].swap(ordered);
      for (size_t k = 0; k < live.size(); ++k) entries.push_back({(*presumed)[t][k], keys[t].data() + k * len});
    } else {
      const uint8_t* base = keys[t].data();
      for (uint32_t i : sortedEntries(order, base, live)) entries.push_back({live[i], base + size_t(i) * len});
    }
    MdxTagTree(*file, t, order).build(entries);
    if (built) built->entries.push_back(std::move(entries));
  }
  if (built) built->keys = std::move(keys);  // the entries point into these buffers
  return file;
}

// ---------------------------------------------------------------- open

std::unique_ptr<MdxProductionIndex> MdxProductionIndex::load(std::unique_ptr<MdxFile> file, const Schema& schema,
                                                             RecordSource& rows, bool writable,
                                                             BuiltOrders* built) {
  std::unique_ptr<MdxProductionIndex> idx(new MdxProductionIndex);
  idx->schema_ = schema;
  idx->writable_ = writable;
  idx->leftDirty_ = file->leftDirty();
  if (idx->leftDirty_) {
    // A writer did not finish: trust the records, not the trees.
    std::vector<TagDef> defs;
    for (const MdxTagHeader& h : file->tags()) defs.push_back({h.name, h.expression, h.descending()});
    BuiltOrders fresh;
    idx->file_ = build(file->path(), schema, defs, rows, file->tableName(), &fresh);
    idx->stale_ = std::move(file);
    idx->loadTags(rows, &fresh);
  } else {
    idx->file_ = std::move(file);
    idx->loadTags(rows, built);
  }
  return idx;
}

MdxProductionIndex::~MdxProductionIndex() {
  // Errors cannot be reported here; a mark left set makes the next open
  // rebuild from the records.
  try {
    if (writable_ && !stale_ && file_) file_->flush(broken_);  // no file when open failed
  } catch (...) {
  }
}

void MdxProductionIndex::takeOverStaleFile() {
  if (!stale_) return;
  stale_->replaceContent(*file_);
  file_ = std::move(stale_);
}

void MdxProductionIndex::loadTags(RecordSource& rows, BuiltOrders* built) {
  const std::string& path = file_->path();
  const uint32_t count = rows.recordCount();
  std::vector<bool> live(size_t(count) + 1, false);
  for (uint32_t r = 1; r <= count; ++r) live[r] = isLiveRecord(rows.record(r));

  tags_.clear();
  std::vector<bool> seen(file_->pageCount(), false);
  for (size_t t = 0; t < file_->tags().size(); ++t) {
    const MdxTagHeader& h = file_->tags()[t];
    KeyExpression expr = KeyExpression::compile(h.expression, schema_, path);
    if (expr.type() != h.keyType || expr.length() != h.keyLength)
      throw Error(path, "tag " + h.name + ": its expression \"" + h.expression + "\" gives a " +
                            std::to_string(expr.length()) + "-byte " + expr.type() + " key, but the tag holds " +
                            std::to_string(h.keyLength) + "-byte " + h.keyType + " keys");
    KeyOrder order(h.keyType, h.keyLength, h.descending(), schema_.languageDriver);
    auto tag = std::unique_ptr<Tag>(new Tag{TagDef{h.name, h.expression, h.descending()}, expr, MdxTagOrder(order),
                                            h.unique()});
    MdxTagOrder& o = tag->order;
    o.reset(count);
    if (built) {
      // Every entry of a built tree is a live record, in tag order; its key
      // buffer becomes the order's key arena.
      o.adopt(std::move(built->keys.at(t)), built->entries.at(t));
      tags_.push_back(std::move(tag));
      continue;
    }
    MdxTagTree tree(*file_, t, o.keyOrder());
    tree.walk(
        [&](uint32_t recno, const uint8_t* key) {
          if (recno == 0 || recno > count)
            throw Error(path, "tag " + h.name + " holds record " + std::to_string(recno) + ", but the table has " +
                                  std::to_string(count) + " records");
          if (o.key(recno)) return;  // listed twice: the first entry counts
          o.setKey(recno, key);
          if (live[recno]) o.appendLive(recno);
        },
        {nullptr, &seen});
    tags_.push_back(std::move(tag));
  }

  // The free chain must lead through unused blocks only; otherwise forget it.
  uint32_t page = file_->freeHead(), n = 0;
  std::vector<bool> onChain(file_->pageCount(), false);
  bool sound = true;
  while (page != 0 && sound) {
    sound = file_->isBlock(page) && !seen[page] && !onChain[page] && ++n <= file_->freeCount();
    if (sound) {
      onChain[page] = true;
      page = file_->nextFree(page);
    }
  }
  if (!sound || n != file_->freeCount()) file_->dropFreeChain();
  key_.resize(512);  // a key and, for an edit, the key before it
}

// ---------------------------------------------------------------- queries

int MdxProductionIndex::findTag(std::string_view name) const {
  std::string wanted = upperAscii(name);
  for (size_t t = 0; t < tags_.size(); ++t)
    if (upperAscii(tags_[t]->def.name) == wanted) return int(t);
  return -1;
}

std::vector<uint32_t> MdxProductionIndex::liveOrder(size_t t) const {
  std::vector<uint32_t> out;
  out.reserve(tags_.at(t)->order.size());
  tags_[t]->order.live().forEach([&](uint32_t r) { out.push_back(r); });
  return out;
}

size_t MdxProductionIndex::positionOf(size_t t, uint32_t recno, const uint8_t* record) const {
  const Tag& tag = *tags_.at(t);
  if (!record) return tag.order.positionOf(recno);
  uint8_t key[256];
  tag.expression.evaluate(record, key);
  return tag.order.positionOf(recno, key);
}

// ---------------------------------------------------------------- changes

void MdxProductionIndex::requireWritable() const {
  if (!writable_) throw Error(file_->path(), "the index is open read-only");
  if (broken_)
    throw Error(file_->path(), "an earlier change found the index damaged; it must be rebuilt before further changes");
}

void MdxProductionIndex::insert(uint32_t recno, const uint8_t* record) { apply(recno, record, isLiveRecord(record)); }

void MdxProductionIndex::update(uint32_t recno, const uint8_t* oldRecord, const uint8_t* newRecord) {
  apply(recno, newRecord, isLiveRecord(newRecord), oldRecord);
}

void MdxProductionIndex::remove(uint32_t recno, const uint8_t* record) { apply(recno, nullptr, false, record); }

// Brings every tag in line with `record` (nullptr: keys stay as they are)
// and takes the record into the memory order when `live`. `oldRecord`: the
// record before an edit or a deletion; a tag whose key it shares with
// `record` is left as it is without looking at the stored key (most edits
// change one or two tags, and the stored keys lie all over memory), and its
// key finds the row in the order.
void MdxProductionIndex::apply(uint32_t recno, const uint8_t* record, bool live, const uint8_t* oldRecord) {
  requireWritable();
  if (recno == 0) throw Error(file_->path(), "record number 0 does not exist");
  takeOverStaleFile();
  try {
    for (size_t t = 0; t < tags_.size(); ++t) {
      Tag& tag = *tags_[t];
      MdxTagOrder& o = tag.order;
      const size_t len = tag.expression.length();
      const uint8_t* oldKey = nullptr;
      if (oldRecord) {
        tag.expression.evaluate(oldRecord, key_.data() + len);
        oldKey = key_.data() + len;
      }
      if (record) {
        tag.expression.evaluate(record, key_.data());
        if (oldKey && live && o.isLive(recno) && std::memcmp(key_.data(), oldKey, len) == 0) continue;
      }
      const uint8_t* stored = record ? o.key(recno) : nullptr;
      const bool changed = record && (!stored || std::memcmp(stored, key_.data(), len) != 0);
      // A row that stays live with its key stays where it is.
      if (!changed && live && o.isLive(recno)) continue;
      o.removeLive(recno, oldKey);
      if (record) {
        if (changed) {
          MdxTagTree tree(*file_, t, o.keyOrder());
          if (stored) tree.erase(stored, recno);
          o.clearKey(recno);
          if (!tag.unique || !tree.containsKey(key_.data())) {
            tree.insert(key_.data(), recno);
            o.setKey(recno, key_.data());
          }
        }
      }
      if (live) o.addLive(recno);
    }
    file_->defer();
  } catch (const Error&) {
    broken_ = true;
    try {
      file_->setDirtyMark();
    } catch (const Error&) {
    }
    throw;
  }
}

void MdxProductionIndex::prepareChange() {
  // A file left dirty keeps its mark until it is rewritten.
  if (writable_ && !stale_) file_->setDirtyMark();
}

void MdxProductionIndex::rebuild(RecordSource& rows) {
  if (!writable_) throw Error(file_->path(), "the index is open read-only");
  // The orders shown now are handed over as presumed orders: build() takes
  // each that proves right instead of sorting again.
  std::vector<TagDef> defs;
  std::vector<std::vector<uint32_t>> presumed;
  for (size_t t = 0; t < tags_.size(); ++t) {
    defs.push_back(tags_[t]->def);
    if (!broken_) presumed.push_back(liveOrder(t));
  }
  BuiltOrders built;
  std::unique_ptr<MdxFile> fresh = build(file_->path(), schema_, defs, rows, file_->tableName(), &built, &presumed);
  if (stale_) file_ = std::move(stale_);
  file_->replaceContent(*fresh);
  broken_ = false;
  loadTags(rows, &built);
}

void MdxProductionIndex::flush() {
  if (writable_ && !stale_) file_->flush(broken_);
}

// ---------------------------------------------------------------- check

std::vector<std::string> MdxProductionIndex::check(RecordSource& rows) const {
  std::vector<std::string> out;
  if (file_->declaredPageCount() != file_->pageCount())
    out.push_back("the header counts " + std::to_string(file_->declaredPageCount()) + " pages, the file has " +
                  std::to_string(file_->pageCount()));
  std::vector<bool> seen(file_->pageCount(), false);
  for (size_t t = 0; t < tags_.size(); ++t) checkTag(t, rows, seen, out);
  return out;
}

void MdxProductionIndex::checkTag(size_t t, RecordSource& rows, std::vector<bool>& seen,
                                  std::vector<std::string>& out) const {
  const Tag& tag = *tags_[t];
  const std::string prefix = "tag " + tag.def.name + ": ";
  const KeyOrder& order = tag.order.keyOrder();
  const size_t len = order.length();
  const uint32_t count = rows.recordCount();
  size_t reported = 0;
  auto problem = [&](const std::string& what) {
    if (reported++ < 20) out.push_back(prefix + what);
  };

  std::vector<uint8_t> treeKeys(size_t(count) * len);
  std::vector<uint32_t> hits(size_t(count) + 1, 0);
  std::vector<uint32_t> walked;
  std::vector<std::string> structure;
  MdxTagTree tree(*file_, t, order);
  tree.walk(
      [&](uint32_t recno, const uint8_t* key) {
        if (recno == 0 || recno > count) {
          problem("holds a key for record " + std::to_string(recno) + ", which the table does not have");
          return;
        }
        if (hits[recno]++ == 0) std::memcpy(treeKeys.data() + size_t(recno - 1) * len, key, len);
        walked.push_back(recno);
      },
      {&structure, &seen});
  for (const std::string& s : structure) out.push_back(s);

  // Other dBase software derives numeric keys through binary floating point
  // (12.34 may be stored as 12.339999999999999): such keys count as equal.
  auto sameKey = [&](const uint8_t* stored, const uint8_t* fresh) {
    if (order.compareKeys(stored, fresh) == 0) return true;
    if (tag.expression.sameAsOtherWriters(stored, fresh)) return true;  // TDbf's blank DTOS() key
    if (order.type() != 'N') return false;
    double a = bcd::toDouble(stored), b = bcd::toDouble(fresh);
    return std::fabs(a - b) <= 1e-12 * std::max(1.0, std::fabs(b));
  };
  std::vector<uint8_t> computed(len);
  std::vector<bool> live(size_t(count) + 1, false);
  for (uint32_t r = 1; r <= count; ++r) {
    const uint8_t* rec = rows.record(r);
    live[r] = isLiveRecord(rec);
    tag.expression.evaluate(rec, computed.data());
    if (hits[r] == 0) {
      if (live[r] && !tag.unique) problem("record " + std::to_string(r) + " is missing");
      continue;
    }
    if (hits[r] > 1) problem("record " + std::to_string(r) + " is listed " + std::to_string(hits[r]) + " times");
    if (!sameKey(treeKeys.data() + size_t(r - 1) * len, computed.data()))
      problem("the key of record " + std::to_string(r) + " does not match the record");
  }

  std::vector<uint32_t> liveWalk;
  for (uint32_t r : walked)
    if (live[r] && (liveWalk.empty() || hits[r] == 1 || std::find(liveWalk.begin(), liveWalk.end(), r) == liveWalk.end()))
      liveWalk.push_back(r);
  std::vector<uint32_t> mem;
  mem.reserve(tag.order.size());
  tag.order.live().forEach([&](uint32_t r) { mem.push_back(r); });
  if (mem.size() != liveWalk.size()) {
    problem("the index shows " + std::to_string(mem.size()) + " rows, but the file holds " +
            std::to_string(liveWalk.size()) + " live records");
  } else {
    // Equal keys may stand in any order of record numbers in files that
    // other software changed; only a different key at a row counts.
    auto keyOf = [&](uint32_t r) { return treeKeys.data() + size_t(r - 1) * len; };
    for (size_t i = 0; i < mem.size(); ++i)
      if (mem[i] != liveWalk[i] && order.compareKeys(keyOf(mem[i]), keyOf(liveWalk[i])) != 0) {
        problem("the order in memory differs from the file from row " + std::to_string(i + 1));
        break;
      }
  }
}

}  // namespace dbase
