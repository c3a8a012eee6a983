// PlaylistEntries: the evening's playlist as a plain list: the entries in
// the caller's order and the one selected entry.
//
// An entry is a song of the catalogue: its record number in records.dbf
// (how the main window finds exactly that song again, even when several
// songs share the beginning of their names) and the texts the grid shows.
// The same song may be entered several times; each entry stands alone.
//
// Selection: an entry is selected whenever the list is not empty, and none
// when it is empty. Every operation keeps this: adding selects the new
// entry, moving keeps the moved entry selected, removing selects the entry
// that takes the removed one's place (the new last one when the last was
// removed). Operations that cannot act (moving the first entry up, selecting
// past the last) change nothing and return false.
#pragma once

#include <QString>
#include <cstdint>
#include <vector>

struct PlaylistEntry {
  uint32_t recordNo = 0;  // record number of the song in records.dbf (1-based)
  QString nr;             // LFD_NR as text
  QString name;           // RECORDNAME
  QString length;         // DAUER as text
  friend bool operator==(const PlaylistEntry&, const PlaylistEntry&) = default;
};

class PlaylistEntries {
 public:
  static constexpr int kNone = -1;

  int count() const { return int(entries_.size()); }
  bool isEmpty() const { return entries_.empty(); }
  const PlaylistEntry& at(int index) const { return entries_.at(size_t(index)); }
  // The selected entry's index, kNone when the list is empty.
  int selectedIndex() const { return selected_; }
  // The selected entry, nullptr when the list is empty.
  const PlaylistEntry* selected() const;

  // Appends `entry` and selects it.
  void add(const PlaylistEntry& entry);
  // Selects entry `index`; false (and nothing changes) when there is none.
  bool select(int index);
  // Selects the entry after the selected one; false on the last entry.
  bool selectNext();
  // Removes the selected entry; false when the list is empty.
  bool removeSelected();
  void clear();
  // Exchange the selected entry with its neighbour above / below; the
  // selection follows the moved entry. False at the top / bottom.
  bool moveUp();
  bool moveDown();

 private:
  bool exchangeWith(int other);

  std::vector<PlaylistEntry> entries_;
  int selected_ = kNone;
};
