// writeHelpPdf: lays out a HelpSource as an A4 PDF, one source page per PDF
// page, so that page N of the source is page N of the document.
//
// Each page is laid out on its own (body font DejaVu Sans, 10.5 pt; margins
// 20 mm, 15 mm at the foot); pages from 2 on carry the source's footer. The
// first page shows the logo (an SVG file, drawn as vector graphics) above its
// text when one is given. A page whose text does not fit on one A4 page is an error, not a
// silent second page: everything after it would slip away from the page
// numbers the program's context help uses.
//
// Needs a QGuiApplication (fonts). Throws std::runtime_error naming the page
// or the file on failure; the file may then be incomplete.
#pragma once

#include <QString>

struct HelpSource;

void writeHelpPdf(const HelpSource& source, const QString& pdfFile, const QString& logoFile);
