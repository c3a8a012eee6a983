// EditorWindow: what the lyrics editor and the modules and gimmicks editor
// share: the editing area under the formatting toolbar, bound to a table's
// memo through a MemoRowEditor; the search group with its box; the Save
// and Exit buttons; the window's remembered frame; the help keyword; and
// the way out.
//
// Activation runs once, from the window's own event loop (the activation
// processes pending events, and a close among them must end that loop).
// Leaving (Exit, Escape, the close box) first asks about unsaved text
// (MemoRowEditor::confirmLeave); when the user cancels, the window stays.
// Then the frame is remembered and the window's tables are released
// (releaseTables) before it closes.
//
// A subclass creates its tables and grids, binds Editor to its table, and
// must detach Editor (setTable(nullptr)) in its destructor before its
// tables go.
#pragma once

#include <QDialog>
#include <optional>

#include "rich_text_view.h"
#include "u_global.h"

class FormatToolbar;
class GroupFrame;
class MemoRowEditor;
class QLineEdit;
class QPushButton;

class EditorWindow : public QDialog {
 public:
  struct Names {
    QString window, memo, memoCaption, search;
  };
  EditorWindow(const Names& names, u_global::TFrame& frame, TFontParams& fontParams, QWidget* parent);
  ~EditorWindow() override;

  RichTextView* Memo;
  FormatToolbar* Toolbar;
  GroupFrame* GRB_Search;
  QLineEdit* SearchBox;
  QPushButton* Btn_Save;
  QPushButton* Btn_Exit;
  MemoRowEditor* Editor;

  virtual void FormActivate() = 0;
  void Btn_ExitClick();
  void reject() override;

 protected:
  // Places the toolbar, the editing area (left half of the main window's
  // frame) and the search group; remembers the frame and sets the caption.
  void placeEditingArea(const QString& caption);
  // The activation's common part: the window's frame, and the toolbar's
  // font from the text's second character applied to what is typed next.
  void restoreFrame();
  void presetFont();
  void setHelpPage(int page);
  // The search box's text; nothing when it held "+" or "-", which are taken
  // out (writing the box anew runs its change handler again).
  std::optional<QString> searchText();
  virtual bool tablesOpen() const = 0;
  virtual void releaseTables() = 0;

  void showEvent(QShowEvent* event) override;

 private:
  bool leave();

  u_global::TFrame& frame_;
  bool activated_ = false;
};
