// MainMenu: the main window's menu bar with its items under their names
// (Men_App, Men_Exit, Men_Data, Men_Records, ...), captions from the
// interface texts. The window connects the items.
#pragma once

#include <QObject>

class QAction;
class QMenu;
class QMenuBar;

class MainMenu : public QObject {
 public:
  explicit MainMenu(QMenuBar* bar);

  QMenu *Men_App, *Men_Data, *Men_Extras, *Men_Hilfe;
  QAction* Men_Exit;
  QAction *Men_Records, *Men_Lyrics, *Men_Modules, *Men_Gimmicks;
  QAction *Men_Reorg, *Men_PlayList, *Men_Options;
  QAction *Men_Help, *Men_Lizenz, *Men_About;
};
