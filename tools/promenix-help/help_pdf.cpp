/*
 * Renders the help pages into an A4 PDF at 300 dpi. Each source page becomes its own
 * QTextDocument, filled from Markdown, given grey-grid tables by styleTables and laid out against
 * the PDF writer so its measures match the printed page. On the first page an SVG logo may come
 * first and push the text down; later pages get a footer strip at the foot. A page that needs more
 * than one page of layout throws std::runtime_error through fail, as do an unreadable logo and a
 * painter that cannot begin or end.
 */
#include "help_pdf.h"

#include <QAbstractTextDocumentLayout>
#include <QPageSize>
#include <QPainter>
#include <QPdfWriter>
#include <QSvgRenderer>
#include <QTextDocument>
#include <QTextFrame>
#include <QTextTable>
#include <stdexcept>

#include "help_source.h"

namespace {

constexpr int kDpi = 300;
constexpr qreal kBodyPoints = 10.5;
constexpr qreal kFooterPoints = 8.5;
constexpr qreal kLogoMm = 55;

// Converts millimetres to device pixels at kDpi: 10 mm is 10 / 25.4 × 300, about 118 pixels.
qreal mm(qreal millimetres) { return millimetres / 25.4 * kDpi; }
// Table borders and padding are given at 96 dpi; the layout scales them to the PDF's resolution.
qreal mm96(qreal millimetres) { return millimetres / 25.4 * 96; }

[[noreturn]] void fail(const QString& what) { throw std::runtime_error(what.toStdString()); }

QFont bodyFont(qreal points) {
  QFont font(QStringLiteral("DejaVu Sans"));
  font.setPointSizeF(points);
  return font;
}

// Tables as thin grey grids with some room in the cells, instead of the
// double-ruled boxes Markdown tables get by default.
void styleTables(QTextDocument& doc) {
  for (QTextFrame* frame : doc.rootFrame()->childFrames()) {
    auto* table = qobject_cast<QTextTable*>(frame);
    if (!table) continue;
    QTextTableFormat format = table->format();
    format.setBorderStyle(QTextFrameFormat::BorderStyle_Solid);
    format.setBorder(mm96(0.15));
    format.setBorderBrush(QColor(0x99, 0x99, 0x99));
    format.setCellSpacing(0);
    format.setCellPadding(mm96(1));
    format.setTopMargin(mm96(1));
    format.setBottomMargin(mm96(2));
    table->setFormat(format);
  }
}

}  // namespace

void writeHelpPdf(const HelpSource& source, const QString& pdfFile, const QString& logoFile) {
  QSvgRenderer logo;
  if (!logoFile.isEmpty() && !logo.load(logoFile)) fail(QStringLiteral("cannot read the logo %1").arg(logoFile));

  QPdfWriter writer(pdfFile);
  writer.setResolution(kDpi);
  writer.setPageSize(QPageSize(QPageSize::A4));
  writer.setPageMargins(QMarginsF(20, 20, 20, 15), QPageLayout::Millimeter);
  writer.setTitle(source.title);
  writer.setCreator(QStringLiteral("Promenix"));
  QPainter painter;
  if (!painter.begin(&writer)) fail(QStringLiteral("cannot write %1").arg(pdfFile));

  // Measured in device pixels of the printable area, with the margins already taken off.
  const qreal width = writer.width();
  const qreal footerHeight = mm(8);
  for (int i = 0; i < source.pages.size(); ++i) {
    const int page = i + 1;
    if (i > 0) writer.newPage();

    qreal top = 0;
    if (page == 1 && logo.isValid()) {
      const qreal size = mm(kLogoMm);
      logo.render(&painter, QRectF((width - size) / 2, mm(10), size, size));
      // With the logo, the text starts below 10 mm of space, the 55 mm logo and 10 mm more: 75 mm,
      // about 886 pixels.
      top = mm(10) + size + mm(10);
    }

    QTextDocument doc;
    doc.documentLayout()->setPaintDevice(&writer);  // lay out at the PDF's resolution
    doc.setDefaultFont(bodyFont(kBodyPoints));
    doc.setDocumentMargin(0);
    doc.setMarkdown(source.pages[i]);
    styleTables(doc);
    // The text area is the page height less the logo block and the 8 mm footer strip, so a body
    // that passes the pageCount check never runs into the footer.
    doc.setPageSize(QSizeF(width, writer.height() - top - footerHeight));
    if (doc.pageCount() > 1)
      fail(QStringLiteral("page %1 does not fit on one A4 page; shorten its text").arg(page));

    painter.save();
    painter.translate(0, top);
    doc.drawContents(&painter);
    painter.restore();

    // Page 1 never gets a footer, even when one is set.
    if (page > 1 && !source.footer.isEmpty()) {
      painter.setFont(bodyFont(kFooterPoints));
      painter.setPen(Qt::darkGray);
      const QRectF footer(0, writer.height() - footerHeight, width, footerHeight);
      painter.drawLine(footer.topLeft(), footer.topRight());
      painter.drawText(footer, Qt::AlignHCenter | Qt::AlignBottom, source.footerFor(page));
    }
  }
  if (!painter.end()) fail(QStringLiteral("cannot finish %1").arg(pdfFile));
}
