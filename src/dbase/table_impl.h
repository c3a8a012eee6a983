// The state of one cursor (dbase::Table), shared by table.cpp and the open
// table object that moves cursors when rows are deleted or the table is reset.
#pragma once

#include <map>
#include <memory>
#include <string>
#include <vector>

#include "shared_table.h"
#include "table.h"

namespace dbase {

struct Table::Impl {
  enum class Mode { Browse, Edit, Append };

  std::shared_ptr<SharedTable> t;
  Table* self = nullptr;
  bool readOnly = false;
  bool exclusive = false;
  int tag = -1;          // index of the selected tag, -1 for stored order
  std::string tagName;   // its stored name, kept across a reset
  uint32_t recno = 0;    // current record, 0 when the table is empty
  bool eof = true;
  bool bof = true;
  Mode mode = Mode::Browse;
  std::vector<uint8_t> buffer;        // the edit buffer (a whole record)
  std::map<int, std::string> memos;   // memo texts set in the edit buffer
  uint32_t beforeAppend = 0;
  uint32_t editRecno = 0;  // the row edit() started on (recno may move away)
  std::map<int, Listener> listeners;
  int nextListener = 1;
  size_t pendingPos = 0;  // position of a row being deleted under this cursor

  // Cached position of `recno` in `tag`, valid for one table generation.
  mutable uint64_t cacheGeneration = 0;
  mutable size_t cachePos = 0;
  mutable uint32_t cacheRecno = 0;
  mutable int cacheTag = -2;

  // Called by the open table after any change; `moved` when this cursor's
  // row was moved by it.
  void tableChanged(Change change, bool moved);
  void emit(Change change);
};

}  // namespace dbase
