// MemoRowEditor: an editing area bound to the memo (MODULE) of a table's
// current row, as the lyrics and the modules editors use it.
//
// Each time another row becomes current (a click in the grid, a key, a
// search, the navigator) the row's text is loaded into the view. Edits are
// never lost silently: when the text was changed since it was loaded or
// saved and another row is about to take its place, `ask` decides:
//   Save    - the text is stored into the row it belongs to, then the new
//             row's text is loaded;
//   Discard - the changes are dropped and the new row's text is loaded;
//   Cancel  - the cursor goes back to the row being edited and the text
//             stays as it is.
// The same question guards leaving the window (confirmLeave).
//
// The table belongs to the caller; detach it (setTable(nullptr)) before
// closing it. Errors of the table layer are reported through Notify and
// leave the text in the view.
#pragma once

#include <cstdint>
#include <functional>

class RichTextView;

namespace dbase {
class Table;
}

class MemoRowEditor {
 public:
  enum class Answer { Save, Discard, Cancel };

  explicit MemoRowEditor(RichTextView& view);
  ~MemoRowEditor();

  // Binds the editor to `table` (once) and loads its current row's text.
  void setTable(dbase::Table* table);
  dbase::Table* table() const { return table_; }

  // Loads the current row's text (dropping any changes).
  void load();
  // Stores the text into the row it was loaded from; false (after telling
  // the user) when the table refuses.
  bool save();
  // The text was changed since it was loaded or saved.
  bool modified() const;
  // Before leaving: asks when there are changes; false when the user cancels
  // (or saving failed).
  bool confirmLeave();

  // The user's choice about unsaved changes; the default asks in a message
  // box (Save, Discard, Cancel).
  std::function<Answer()> ask;
  // Runs after a row's text was loaded (the cursor is on that row).
  std::function<void()> onLoaded;

 private:
  void tableChanged();
  bool saveInto(uint32_t recno);

  RichTextView& view_;
  dbase::Table* table_ = nullptr;
  int listener_ = -1;
  uint32_t loadedRecno_ = 0;
  bool busy_ = false;
};

// The question about unsaved changes as a message box in the configured
// language.
MemoRowEditor::Answer askAboutUnsavedText();
