// The about and licence windows, and the three windows opened from the main
// window's menu: each shows, closes with its exit button and leaves the main
// window on the song it was on.
#include <QApplication>
#include <QFile>
#include <QLabel>
#include <QPlainTextEdit>
#include <QPushButton>
#include <gtest/gtest.h>

#include "fake_com_line.h"
#include "installation.h"
#include "player_controller.h"
#include "song_list_panel.h"
#include "top_level_watcher.h"
#include "main_menu.h"
#include "u_about.h"
#include "u_global.h"
#include "u_lizenz.h"
#include "u_menu.h"
#include "u_options.h"

using namespace u_global;

namespace {

// The main window is placed at 107, 0 with size 1152 x 837, so the info windows centre against it.
class InfoWindowsTest : public ::testing::Test {
 protected:
  void SetUp() override {
    inst.configure();
    // The main window of the edge case: at 107, 0, 1152 x 837.
    MenuLinks = 107;
    MenuOben = 0;
    MenuBreit = 1152;
    MenuHoehe = 837;
  }
  void TearDown() override { ResetSettings(); }
  Installation inst;
};

TEST_F(InfoWindowsTest, AboutShowsTitleMakerAndVersionCentredInTheMainWindow) {
  TF_About about;
  about.show();
  QApplication::processEvents();
  // Centred in the main window: x = 107 + (1152-410)/2 = 478. y = (837-410)/2 = 213.5, which shows
  // as 214.
  EXPECT_EQ(about.pos(), QPoint(478, 214));
  EXPECT_EQ(about.size(), QSize(410, 410));
  EXPECT_EQ(about.windowTitle(), "Promenix");
  EXPECT_EQ(about.Lbl_Titel->text(), Titel);
  EXPECT_EQ(about.Lbl_CopyRight->text(), OwnerNotice);
  EXPECT_EQ(about.Lbl_Version->text(), "Version: " + ProgVersion);
  EXPECT_TRUE(ProgVersion.startsWith(VersionText()));
  EXPECT_FALSE(about.property("helpKeyword").isValid());
  about.Btn_Exit->click();
  EXPECT_FALSE(about.isVisible());
  EXPECT_EQ(about.result(), QDialog::Accepted);
}

TEST_F(InfoWindowsTest, LicenceShowsTheGplAndTheLibrariesLicences) {
  TF_Lizenz licence;
  licence.show();
  QApplication::processEvents();
  // x = 107 + (1152-790)/2 = 288. y = (837-510)/2 = 163.5, which shows as 164.
  EXPECT_EQ(licence.pos(), QPoint(288, 164));
  EXPECT_EQ(licence.size(), QSize(790, 510));
  EXPECT_EQ(licence.windowTitle(), ID(67));
  EXPECT_EQ(licence.Mem_Lizenz->width(), 395);
  const QString terms = licence.Mem_Lizenz->toPlainText();
  EXPECT_TRUE(terms.startsWith("Promenix\n=========="));
  EXPECT_TRUE(terms.contains("GPL-3.0-or-later"));
  // The full licence text, to its last section.
  EXPECT_TRUE(terms.contains("GNU GENERAL PUBLIC LICENSE Version 3, 29 June 2007"));
  EXPECT_TRUE(terms.contains("\n17. Interpretation of Sections 15 and 16.\n"));
  EXPECT_TRUE(terms.endsWith("License.  But first, please read <https://www.gnu.org/licenses/why-not-lgpl.html>."));
  const QString libraries = licence.Memo1->toPlainText();
  for (const char* l : {"Qt 6 - GNU Lesser General Public License v3.0 (LGPL-3.0)", "SoundTouch - GNU Lesser",
                        "mpg123 - GNU Lesser General Public License v2.1", "SDL2 - zlib License",
                        "TagLib - GNU Lesser General Public License v2.1", "Mozilla Public License 1.1"})
    EXPECT_TRUE(libraries.contains(QString::fromLatin1(l))) << l;
  EXPECT_EQ(licence.Label1->text(), ID(69));
  EXPECT_EQ(licence.Label2->text(), ID(68));
  EXPECT_TRUE(licence.Label11->text().startsWith(ID(70) + " "));
  // Unlike the main window test, hidden widgets are checked as well.
  for (QWidget* w : licence.findChildren<QWidget*>()) {
    if (w->objectName().isEmpty() || w->objectName() == "client" || w->objectName().startsWith("qt_")) continue;
    EXPECT_FALSE(w->accessibleName().isEmpty()) << w->objectName().toStdString();
  }
  EXPECT_FALSE(licence.property("helpKeyword").isValid());
  licence.Btn_Exit->click();
  EXPECT_FALSE(licence.isVisible());
}

// The menu's windows, opened from a running main window and left with
// their exit buttons.
TEST(MenuWindows, EachOpensFromTheMenuClosesAndLeavesTheMainWindowOnItsSong) {
  // One fake port is present. The ini is rewritten to COM1 before configure, so the main window
  // opens and polls that port.
  FakeComLine::Install();
  FakeComLine::Port("/dev/ttyS0");
  Installation inst;
  inst.addSongs({{1, "Alpha", "alpha", 30, ""}, {7, "Echo", "echo", 30, ""}});
  {
    // The remote button on COM1, polled by the main window.
    QFile ini(inst.folder() + QStringLiteral("/promenix.ini"));
    // The file is rewritten in place: read, truncated, rewound and written. Closing at the end of
    // the scope means configure reads the new text.
    ini.open(QIODevice::ReadWrite);
    const QByteArray bytes = ini.readAll().replace("ComPortNr=0", "ComPortNr=COM1");
    ini.resize(0);
    ini.seek(0);
    ini.write(bytes);
  }
  inst.configure();
  ASSERT_TRUE(ComPortOK);
  QStringList messages;
  SetNotifyBox([&](const QString& text) { messages << text; });
  {
    TF_Menu menu;
    menu.show();
    QApplication::processEvents();
    // Each case names the window's object name, its menu action and the TF_Menu member that opens
    // it.
    struct Case {
      const char* window;
      QAction* item;
      void (TF_Menu::*open)();
    };
    const Case cases[] = {{"F_Options", menu.Menu->Men_Options, &TF_Menu::Men_OptionsClick},
                          {"F_Lizenz", menu.Menu->Men_Lizenz, &TF_Menu::Men_LizenzClick},
                          {"F_About", menu.Menu->Men_About, &TF_Menu::Men_AboutClick}};
    for (const Case& c : cases) {
      SCOPED_TRACE(c.window);
      EXPECT_TRUE(c.item->isEnabled());
      menu.Songs->locateSong(7);
      QStringList seen;
      // The watcher's callback answers only the expected window. It records the window, activates
      // the options window, and closes it with Btn_Exit so the opening call can return.
      TopLevelWatcher answer([&](QWidget* w) {
        if (w->objectName() != QLatin1String(c.window)) return false;
        seen << w->objectName();
        if (auto* options = qobject_cast<TF_Options*>(w)) {
          options->FormActivate();
          // The remote port is free for the window's own test meanwhile.
          EXPECT_FALSE(FakeComLine::Port("/dev/ttyS0").held);
        }
        w->findChild<QPushButton*>(QStringLiteral("Btn_Exit"))->click();
        return true;
      });
      (menu.*c.open)();
      EXPECT_EQ(seen, QStringList{QString::fromLatin1(c.window)});
      EXPECT_EQ(menu.Songs->currentSongNr(), 7);
      EXPECT_TRUE(FakeComLine::Port("/dev/ttyS0").held);  // polled again
    }
  }
  EXPECT_TRUE(messages.isEmpty()) << messages.join(" | ").toStdString();
  // The sink is cleared only after the window's scope has ended, so its closing messages are still
  // checked.
  SetNotifyBox({});
  FakeComLine::Uninstall();
  ResetSettings();
}

}  // namespace
