/*
 * Builds the main window's menu bar: four menus (application, data, extras and help) with their
 * items, each captioned from the interface texts and given an object name equal to the member that
 * holds it. The constructor fills the public pointers in display order, and separators split the
 * extras and help menus. The MainMenu object is parented to the bar, so the bar owns it.
 */
#include "main_menu.h"

#include <QMenuBar>

#include "u_global.h"

using namespace u_global;

namespace {

// Both the menu and its menu action get the name, so the entry can be found by name either as a
// QMenu or as the action shown in the bar.
QMenu* menu(QMenuBar* bar, const char* name, const QString& caption) {
  QMenu* m = bar->addMenu(caption);
  m->setObjectName(QLatin1String(name));
  m->menuAction()->setObjectName(QLatin1String(name));
  return m;
}

QAction* item(QMenu* menu, const char* name, const QString& caption) {
  QAction* a = menu->addAction(caption);
  a->setObjectName(QLatin1String(name));
  return a;
}

}  // namespace

MainMenu::MainMenu(QMenuBar* bar) : QObject(bar) {
  bar->setObjectName(QStringLiteral("Men_Main"));
  bar->setAccessibleName(QStringLiteral("Menu"));
  Men_App = menu(bar, "Men_App", ID(34));
  Men_Exit = item(Men_App, "Men_Exit", ID(35));
  Men_Data = menu(bar, "Men_Data", ID(36));
  Men_Records = item(Men_Data, "Men_Records", ID(31));
  Men_Lyrics = item(Men_Data, "Men_Lyrics", ID(30));
  Men_Modules = item(Men_Data, "Men_Modules", ID(32));
  Men_Gimmicks = item(Men_Data, "Men_Gimmicks", ID(33));
  Men_Extras = menu(bar, "Men_Extras", ID(37));
  Men_Reorg = item(Men_Extras, "Men_Reorg", ID(38));
  Men_Extras->addSeparator();
  // This caption is a fixed word, not an interface text, so it does not change with the interface
  // language.
  Men_PlayList = item(Men_Extras, "Men_PlayList", QStringLiteral("Playlist"));
  Men_Extras->addSeparator();
  Men_Options = item(Men_Extras, "Men_Options", ID(97));
  Men_Extras->addSeparator();
  Men_Hilfe = menu(bar, "Men_Hilfe", ID(40));
  // The help menu and its help item share caption ID 40.
  Men_Help = item(Men_Hilfe, "Men_Help", ID(40));
  Men_Hilfe->addSeparator();
  Men_Lizenz = item(Men_Hilfe, "Men_Lizenz", ID(67));
  Men_Hilfe->addSeparator();
  Men_About = item(Men_Hilfe, "Men_About", ID(41));
}
