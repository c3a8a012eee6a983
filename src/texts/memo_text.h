// LoadMemoText and SaveMemoText: the one rule by which rich text is kept in
// the memo field MODULE (lyrics of records.dbf, modules of records2.dbf,
// gimmicks of records4.dbf).
//
// Saving stores the control's whole RTF document, unchanged, as the memo.
//
// Loading decodes the memo as UTF-8 (a memo that is not valid UTF-8 is
// taken as code page 1252, so legacy 8-bit text keeps every character).
// An RTF document is then handed to the RTF import in code page 1252, as
// RTF readers expect its raw 8-bit characters; RTF as written by any
// rich-edit control is 7-bit and passes unchanged. A memo that is not RTF,
// such as the import's "Lyrics not available" followed by a carriage
// return, shows as plain text, one paragraph per line; an empty memo gives
// an empty text.
//
// Errors of the table layer (dbase::Error) pass through; SaveMemoText
// leaves the row as it was when the post fails.
#pragma once

#include <QByteArray>
#include <QString>

#include <string>
#include <string_view>

class QTextDocument;
class RichTextView;

namespace dbase {
class Table;
}

inline constexpr const char* kMemoField = "MODULE";

// The memo's content as the rich-text import sees it.
struct MemoContent {
  bool isRtf = false;
  QByteArray rtf;   // when isRtf: the document in code page 1252
  QString text;     // otherwise: the plain text
};
MemoContent decodeMemo(std::string_view memo);

// Plain text as QTextDocument::setPlainText wants it: lines ended by CR LF,
// CR or LF are paragraphs, and a final line end ends the last paragraph
// rather than opening an empty one.
QString paragraphsOfPlainText(QString text);

// Fills `doc` (a document without a view, e.g. for export) by the rule above.
void loadMemoIntoDocument(std::string_view memo, QTextDocument* doc);

// Reads MODULE of the table's current row into `view`, replacing its content.
void LoadMemoText(dbase::Table& table, RichTextView& view);
// Stores the RTF document of `view` into MODULE of the table's current row
// and posts the row.
void SaveMemoText(RichTextView& view, dbase::Table& table);
// The same for a memo already in RTF (a file being imported).
void SaveMemoBytes(const QByteArray& rtf, dbase::Table& table);
