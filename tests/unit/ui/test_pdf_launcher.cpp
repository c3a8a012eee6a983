/*
 * Tests the two pure helpers behind opening the help PDF, neither of which starts a process.
 * PageCommand builds the argument list a known viewer needs to open the document at a page.
 * DesktopEntryProgram takes the viewer program from a desktop entry's text.
 */
#include "pdf_launcher.h"

#include <gtest/gtest.h>

// Viewers are recognised by the program's file name, with or without a folder. Browsers get the
// whole URL including its #page fragment, and an unknown or empty program gives no command.
TEST(PdfLauncher, PageOptionsOfTheKnownViewers) {
  const QString file = "/p/help/de/promenix_hilfe.pdf";
  const QUrl url = QUrl("file:///p/help/de/promenix_hilfe.pdf#page=9");
  struct Case {
    QString program;
    QStringList want;  // empty: not a viewer that takes a page
  };
  const Case cases[] = {
      {"evince", {"--page-index=9", file}},
      {"/usr/bin/atril", {"--page-index=9", file}},
      {"/usr/bin/okular", {"--page", "9", file}},
      {"zathura", {"--page=9", file}},
      {"qpdfview", {file + "#9"}},
      {"mupdf-gl", {file, "9"}},
      {"/usr/lib/firefox-esr/firefox-esr", {"file:///p/help/de/promenix_hilfe.pdf#page=9"}},
      {"chromium", {"file:///p/help/de/promenix_hilfe.pdf#page=9"}},
      {"xpdf", {}},
      {"", {}},
  };
  for (const Case& c : cases) {
    const auto command = PageCommand(c.program, file, url, 9);
    if (c.want.isEmpty()) {
      EXPECT_FALSE(command) << c.program.toStdString();
    } else {
      ASSERT_TRUE(command) << c.program.toStdString();
      EXPECT_EQ(*command, (LaunchCommand{c.program, c.want})) << c.program.toStdString();
    }
  }
  EXPECT_FALSE(PageCommand("evince", file, url, 0));  // the document's start needs no page option
}

// Only the Exec line of the [Desktop Entry] group counts, whichever group comes first in the text.
// Its first word is the program, a quoted path keeps its spaces, and a missing Exec gives an empty
// string.
TEST(PdfLauncher, ProgramOfADesktopEntry) {
  EXPECT_EQ(DesktopEntryProgram("[Desktop Entry]\nName=Document Viewer\nExec=evince %U\n"
                                "[Desktop Action new-window]\nExec=evince --new-window\n"),
            "evince");
  EXPECT_EQ(DesktopEntryProgram("[Desktop Action x]\nExec=other\n[Desktop Entry]\nExec=\"/opt/my viewer/okular\" %U\n"),
            "/opt/my viewer/okular");
  EXPECT_EQ(DesktopEntryProgram("[Desktop Entry]\nName=No exec\n"), "");
}
