/*
 * Converts between the bytes of a table's memo field and the text of a view or document.
 * decodeMemo is the shared first step of both loaders: it chooses between RTF and plain text, and
 * the loaders pass the result to the RTF reader or to setPlainText. Saving writes the view's RTF
 * into the memo and posts the row, entering edit mode only when the row is not being edited yet.
 */
#include "texts/memo_text.h"

#include <QStringDecoder>
#include <QTextDocument>

#include "dbase/table.h"
#include "rtf/code_page.h"
#include "rtf/rtf_reader.h"
#include "texts/rich_text_view.h"

// Example: "a\r\nb\r" becomes "a\nb"; only one final line end is removed, so "a\n\n" keeps an
// empty last paragraph.
QString paragraphsOfPlainText(QString text) {
  text.replace(QStringLiteral("\r\n"), QStringLiteral("\n"));
  text.replace(QLatin1Char('\r'), QLatin1Char('\n'));
  if (text.endsWith(QLatin1Char('\n'))) text.chop(1);
  return text;
}

MemoContent decodeMemo(std::string_view memo) {
  QStringDecoder utf8(QStringDecoder::Utf8, QStringConverter::Flag::Stateless);
  QString text = utf8.decode(QByteArrayView(memo.data(), qsizetype(memo.size())));
  // Any invalid UTF-8 sequence sends the whole memo through code page 1252, so the two decodings
  // are never mixed.
  if (utf8.hasError()) text = rtf::decodeBytes(QByteArray(memo.data(), qsizetype(memo.size())), 1252);
  MemoContent content;
  // The RTF test runs on the 1252 bytes, which for 7-bit RTF equal the memo's own bytes.
  const QByteArray bytes = rtf::encodeCp1252String(text);
  if (rtf::isRtf(bytes)) {
    content.isRtf = true;
    content.rtf = bytes;
  } else {
    content.text = text;
  }
  return content;
}

void loadMemoIntoDocument(std::string_view memo, QTextDocument* doc) {
  const MemoContent content = decodeMemo(memo);
  if (content.isRtf)
    rtf::readRtf(content.rtf, doc);
  else
    doc->setPlainText(paragraphsOfPlainText(content.text));
}

void LoadMemoText(dbase::Table& table, RichTextView& view) {
  // An empty table gives an empty memo, which decodes as empty plain text.
  const std::string memo = table.isEmpty() ? std::string() : table.memo(kMemoField);
  const MemoContent content = decodeMemo(memo);
  if (content.isRtf)
    view.LoadRichText(content.rtf);
  else
    view.LoadPlainText(content.text);
}

void SaveMemoBytes(const QByteArray& rtf, dbase::Table& table) {
  const bool wasEditing = table.editing();
  if (!wasEditing) table.edit();
  try {
    table.setMemo(kMemoField, std::string_view(rtf.constData(), size_t(rtf.size())));
    table.post();
  } catch (...) {
    // Only an edit begun here is cancelled; an edit the caller started stays open, and the error
    // is rethrown in both cases.
    if (!wasEditing && table.editing()) table.cancel();
    throw;
  }
}

void SaveMemoText(RichTextView& view, dbase::Table& table) { SaveMemoBytes(view.SaveRichText(), table); }
