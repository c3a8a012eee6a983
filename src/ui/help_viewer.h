// HelpViewer: opens the help document at the page a window's help keyword
// names, in the desktop's PDF viewer or browser.
//
// Call it from F1 and from the Help menu item of every window that offers
// help, with that window's current keyword, for example in the main window:
//
//     HelpViewer::show(HelpKeyword());
//
// A help keyword is Help_Prefix + "promenix_hilfe.pdf#page=N", or
// Help_Prefix + "promenix_hilfe.pdf" for the document's start (start window).
// The prefix is removed and the rest is appended to the help folder:
// "file://" + the absolute path of Help_Path (relative to the program folder,
// the working directory) + "promenix_hilfe.pdf#page=N". Help_Path and
// Help_Prefix come from the settings (u_global) and follow the interface
// language, so German and English each open their own document.
//
// Failures reach the caller through Notify, with the warning tone:
// - a keyword that does not begin with Help_Prefix, or names no file, is not
//   one of this help document's: "no help page for this place", with the
//   keyword (nothing is opened, since its page would be a guess);
// - a missing document: its full path followed by ID23 ("was not found!");
// - nothing could open it: its path and "no program to show PDF files".
//
// The opener is replaceable (tests record the target instead of starting a
// viewer); the default is OpenPdfAtPage (pdf_launcher.h), which starts the
// viewer at the page where it can.
#pragma once

#include <QString>
#include <QUrl>
#include <functional>
#include <optional>

struct HelpTarget {
  QString file;  // absolute path of the document
  int page = 0;  // 1-based page; 0: the document's start
  QUrl url;      // "file://" + file, with "#page=N" when a page is named
};

class HelpViewer {
 public:
  // Opens the page `keyword` names; returns true when a viewer was started.
  static bool show(const QString& keyword);

  // The document and page `keyword` names, with the help folder `helpPath`
  // and prefix `helpPrefix` taken relative to `programFolder`; nothing when
  // the keyword is not one of this help's (see above).
  static std::optional<HelpTarget> resolve(const QString& keyword, const QString& helpPath,
                                           const QString& helpPrefix, const QString& programFolder);

  // Replace how a target is opened; returns the previous opener. The opener
  // returns false when nothing could show the document.
  using Opener = std::function<bool(const HelpTarget&)>;
  static Opener setOpener(Opener opener);
};
