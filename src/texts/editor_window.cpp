/*
 * Builds the widgets the editors share and restores the window's frame from the referenced TFrame;
 * placeEditingArea and leave write that frame back. showEvent queues FormActivate once. Both the
 * Exit button and reject go through leave, which asks about unsaved text and releases the tables
 * before the dialog closes.
 */
#include "editor_window.h"

#include <QLineEdit>
#include <QPushButton>

#include "editor_search.h"
#include "format_toolbar.h"
#include "group_frame.h"
#include "memo_row_editor.h"

using namespace u_global;

EditorWindow::EditorWindow(const Names& names, TFrame& frame, TFontParams& fontParams, QWidget* parent)
    : QDialog(parent), frame_(frame) {
  setObjectName(names.window);
  Memo = new RichTextView(this);
  nameControl(Memo, names.memo, names.memoCaption);
  Memo->document()->setDefaultFont(editorDefaultFont());
  Toolbar = new FormatToolbar(this, Memo, fontParams, {ID(55), ID(56), ID(57), ID(58)});
  GRB_Search = new GroupFrame(ID(29), this);
  nameControl(GRB_Search, QStringLiteral("GRB_Search"), ID(29));
  SearchBox = new QLineEdit(GRB_Search->client());
  nameControl(SearchBox, names.search, ID(29));
  SearchBox->setMaxLength(50);
  Btn_Save = new QPushButton(ID(59), this);
  nameControl(Btn_Save, QStringLiteral("Btn_Save"), ID(59));
  Btn_Exit = new QPushButton(ID(54), this);
  nameControl(Btn_Exit, QStringLiteral("Btn_Exit"), ID(54));
  Btn_Save->setAutoDefault(false);
  Btn_Exit->setAutoDefault(false);
  // Editor is not a Qt child, so the destructor deletes it.
  Editor = new MemoRowEditor(*Memo);
  connect(Btn_Exit, &QPushButton::clicked, this, &EditorWindow::Btn_ExitClick);
  // A width of 0 means no frame has been remembered yet, so the window takes a default size.
  if (frame_.Width > 0)
    setGeometry(frame_.Left, frame_.Top, frame_.Width, frame_.Height);
  else
    resize(1152, 864);
}

EditorWindow::~EditorWindow() { delete Editor; }

void EditorWindow::showEvent(QShowEvent* event) {
  QDialog::showEvent(event);
  if (!activated_) {
    activated_ = true;
    // Queued, so activation runs from the event loop after showing. tablesOpen is checked at that
    // moment, not when the window is shown.
    QMetaObject::invokeMethod(
        this, [this] { if (tablesOpen()) FormActivate(); }, Qt::QueuedConnection);
  }
}

void EditorWindow::restoreFrame() {
  if (frame_.Width > 0) setGeometry(frame_.Left, frame_.Top, frame_.Width, frame_.Height);
}

void EditorWindow::presetFont() {
  Toolbar->readAttributesAt(1);
  Memo->SetTextAttributes(Memo->SelStart(), Memo->SelLength(), Toolbar->dialogFont());
}

void EditorWindow::placeEditingArea(const QString& caption) {
  // The current frame is stored before the editing area is laid out.
  frame_ = {x(), y(), width(), height()};
  setWindowTitle(Titel + QStringLiteral(" - ") + caption);
  // The editing area is sized from half the main window's width: the memo gets half - 9 and the
  // search group half - 2.
  const int half = RoundHalfEven(MenuBreit * 0.5);
  Toolbar->place(5, 3);
  Memo->setGeometry(5, 30, half - 9, MenuHoehe - 46);
  GRB_Search->setGeometry(Memo->width() + 7, Memo->y(), half - 2, 60);
  SearchBox->setGeometry(5, 5, 250, 25);
}

void EditorWindow::setHelpPage(int page) {
  setProperty("helpKeyword", Help_Prefix + QStringLiteral("promenix_hilfe.pdf#page=") + QString::number(page));
}

std::optional<QString> EditorWindow::searchText() {
  const QString cleaned = withoutPlusMinus(SearchBox->text());
  // When the box held "+" or "-", the box is rewritten with the cursor at the end and nothing is
  // returned; the change handler that setText triggers then sees the cleaned text.
  if (cleaned == SearchBox->text()) return cleaned;
  SearchBox->setText(cleaned);
  SearchBox->setCursorPosition(int(cleaned.size()));
  return std::nullopt;
}

bool EditorWindow::leave() {
  if (!Editor->confirmLeave()) return false;
  frame_ = {x(), y(), width(), height()};
  releaseTables();
  return true;
}

void EditorWindow::Btn_ExitClick() {
  if (leave()) QDialog::reject();
}

void EditorWindow::reject() {
  // With the tables not open, the window closes without asking.
  if (!tablesOpen() || leave()) QDialog::reject();
}
