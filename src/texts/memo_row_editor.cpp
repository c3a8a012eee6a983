/*
 * Keeps a rich-text view in step with the memo of a table's current row. setTable registers a
 * listener, and tableChanged runs on each table change: it compares the current record number with
 * loadedRecno_, the row whose text the view holds, and asks through `ask` before replacing
 * modified text. saveInto moves the cursor to the target row, stores the text and moves back, with
 * busy_ set so that the listener ignores the moves it causes itself. A loadedRecno_ of 0 means no
 * row is loaded, and then nothing is saved or asked.
 */
#include "memo_row_editor.h"

#include <QApplication>
#include <QMessageBox>

#include "dbase/table.h"
#include "memo_text.h"
#include "rich_text_view.h"
#include "u_global.h"

using namespace u_global;

// Save and Discard map to their answers, and any other result of the box maps to Cancel; the
// language test ignores case, so "deu" also gives the German texts.
MemoRowEditor::Answer askAboutUnsavedText() {
  const bool german = Language.compare(QStringLiteral("DEU"), Qt::CaseInsensitive) == 0;
  QMessageBox box(QMessageBox::Question, Titel.isEmpty() ? QStringLiteral("Promenix") : Titel,
                  german ? QStringLiteral("Der Text wurde geändert. Änderungen speichern?")
                         : QStringLiteral("The text has been changed. Save the changes?"),
                  QMessageBox::Save | QMessageBox::Discard | QMessageBox::Cancel, QApplication::activeWindow());
  box.setObjectName(QStringLiteral("UnsavedTextQuestion"));
  box.setDefaultButton(QMessageBox::Save);
  switch (box.exec()) {
    case QMessageBox::Save: return MemoRowEditor::Answer::Save;
    case QMessageBox::Discard: return MemoRowEditor::Answer::Discard;
    default: return MemoRowEditor::Answer::Cancel;
  }
}

// The message box is only the default; `ask` may be replaced after construction.
MemoRowEditor::MemoRowEditor(RichTextView& view) : view_(view) { ask = askAboutUnsavedText; }

// Detaching removes the listener, so the table cannot call back into a destroyed editor.
MemoRowEditor::~MemoRowEditor() { setTable(nullptr); }

void MemoRowEditor::setTable(dbase::Table* table) {
  // Binding the same table again only reloads, so the listener stays registered once.
  if (table && table == table_) {
    load();
    return;
  }
  // The old listener is removed only while its table is still open.
  if (table_ && listener_ >= 0 && table_->isOpen()) table_->removeListener(listener_);
  listener_ = -1;
  table_ = table;
  loadedRecno_ = 0;
  if (!table_) return;
  listener_ = table_->addListener([this](dbase::Change) { tableChanged(); });
  load();
}

void MemoRowEditor::load() {
  if (!table_ || table_->isEmpty()) {
    loadedRecno_ = 0;
    view_.LoadRichText(QByteArray());
  } else {
    // The row number is taken before loading, so after a failed load the emptied view still counts
    // as this row's text.
    loadedRecno_ = table_->recno();
    try {
      LoadMemoText(*table_, view_);
    } catch (const std::exception& e) {
      view_.LoadRichText(QByteArray());
      Notify(true, QString::fromLocal8Bit(e.what()), QString(), QString());
    }
  }
  // Runs after a failed load and for an empty table as well.
  if (onLoaded) onLoaded();
}

bool MemoRowEditor::modified() const { return view_.document()->isModified(); }

bool MemoRowEditor::save() { return saveInto(loadedRecno_); }

bool MemoRowEditor::saveInto(uint32_t recno) {
  if (!table_ || recno == 0) return false;
  // Keeps tableChanged from reacting to the cursor moves made here.
  busy_ = true;
  const uint32_t current = table_->recno();
  bool ok = false;
  try {
    // The cursor moves only when it is elsewhere; a refused move leaves ok false and stores
    // nothing.
    if (current == recno || table_->goToRecord(recno)) {
      SaveMemoText(view_, *table_);
      view_.document()->setModified(false);
      ok = true;
    }
  } catch (const std::exception& e) {
    Notify(true, QString::fromLocal8Bit(e.what()), QString(), QString());
  }
  // The cursor returns to its row even after an error or a refused move; a current of 0 (no row)
  // is not restored.
  if (current != recno && current != 0) table_->goToRecord(current);
  busy_ = false;
  return ok;
}

bool MemoRowEditor::confirmLeave() {
  // Unchanged text, or no loaded row, has nothing to lose.
  if (!modified() || loadedRecno_ == 0) return true;
  switch (ask()) {
    case Answer::Save: return save();
    case Answer::Discard: view_.document()->setModified(false); return true;
    case Answer::Cancel: return false;
  }
  return false;
}

void MemoRowEditor::tableChanged() {
  if (busy_ || !table_) return;
  // An empty table counts as record 0, the same value as "nothing loaded".
  const uint32_t now = table_->isEmpty() ? 0 : table_->recno();
  // Changes that keep the same row current, such as a post, do not reload the view.
  if (now == loadedRecno_) return;
  // Set during the question, so that the goToRecord of a Cancel does not re-enter this method.
  busy_ = true;
  bool load = true;
  if (modified() && loadedRecno_ != 0) {
    switch (ask()) {
      case Answer::Save:
        // saveInto sets and clears busy_ itself; afterwards its cursor is back on the new row,
        // which is loaded below even when the save failed.
        busy_ = false;
        saveInto(loadedRecno_);
        busy_ = true;
        break;
      case Answer::Discard: break;
      case Answer::Cancel:
        // Back to the row being edited; a row that is gone meanwhile cannot
        // take the text back, so the new row is loaded after all.
        load = !table_->goToRecord(loadedRecno_);
        break;
    }
  }
  busy_ = false;
  // this-> is needed because the local bool shadows the method.
  if (load) this->load();
}
