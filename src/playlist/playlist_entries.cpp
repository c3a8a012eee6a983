/*
 * Keeps the entries in a vector and the selection as an index that is valid whenever the vector is
 * not empty.
 */
#include "playlist_entries.h"

#include <utility>

const PlaylistEntry* PlaylistEntries::selected() const {
  return selected_ == kNone ? nullptr : &entries_[size_t(selected_)];
}

void PlaylistEntries::add(const PlaylistEntry& entry) {
  entries_.push_back(entry);
  selected_ = count() - 1;
}

bool PlaylistEntries::select(int index) {
  if (index < 0 || index >= count()) return false;
  selected_ = index;
  return true;
}

bool PlaylistEntries::selectNext() { return !isEmpty() && select(selected_ + 1); }

bool PlaylistEntries::removeSelected() {
  if (isEmpty()) return false;
  entries_.erase(entries_.begin() + selected_);
  // With three entries and index 2 removed, count becomes 2 and the selection 1. Removing the only
  // entry gives count 0 and selection -1.
  if (selected_ >= count()) selected_ = count() - 1;  // kNone once the list is empty
  return true;
}

void PlaylistEntries::clear() {
  entries_.clear();
  selected_ = kNone;
}

bool PlaylistEntries::moveUp() { return exchangeWith(selected_ - 1); }
bool PlaylistEntries::moveDown() { return exchangeWith(selected_ + 1); }

bool PlaylistEntries::exchangeWith(int other) {
  // isEmpty covers the case where selected_ is kNone and moveDown asks for index 0.
  if (isEmpty() || other < 0 || other >= count()) return false;
  std::swap(entries_[size_t(selected_)], entries_[size_t(other)]);
  selected_ = other;
  return true;
}
