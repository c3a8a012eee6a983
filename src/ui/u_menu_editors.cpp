// TF_Menu::Men_LyricsClick, Men_ModulesClick, Men_GimmicksClick: the editors
// of the lyrics and of the modules and gimmicks. The main window hides
// while one is open and releases its own cursor on the table the editor
// writes, so that it reads the stored texts anew afterwards; then the
// window's reset and the song, module or gimmick the editor left current.
#include "dbase/table.h"
#include "remote_polling.h"
#include "song_list_panel.h"
#include "text_panes.h"
#include "u_global.h"
#include "u_lyrics.h"
#include "u_menu.h"
#include "u_modules.h"

using namespace u_global;

namespace {

void tellTableError(const std::exception& e) { Notify(true, QString::fromLocal8Bit(e.what()), QString(), QString()); }

}  // namespace

void TF_Menu::Men_LyricsClick() {
  RemoteButton->CloseCOMPort();  // the remote's polling pauses meanwhile (the activation restarts it)
  CurrentSongNr = Songs->currentSongNr();
  const QString tag = Songs->currentTag();
  Songs->closeTable();
  hide();
  try {
    TF_Lyrics editor(this);
    editor.exec();
  } catch (const std::exception& e) {
    tellTableError(e);
  }
  show();
  const int songNr = CurrentSongNr;  // the editor leaves the song it showed last
  try {
    Songs->openTable(tag);
  } catch (const std::exception& e) {
    tellTableError(e);
    return;
  }
  FormActivate();
  Songs->locateSong(songNr);
}

namespace {

// Opens the modules and gimmicks editor on the modules or the gimmicks
// (`tab`), with the main window's text tables released meanwhile, and
// returns to the row the editor left current (its number comes back
// through CurrentModuleNr or CurrentGimmickNr).
void openModulesEditor(TF_Menu& menu, bool modules) {
  TextListTab& tab = modules ? *menu.Texts->Modules : *menu.Texts->Gimmicks;
  int& currentNr = modules ? CurrentModuleNr : CurrentGimmickNr;
  if (dbase::Table* t = tab.table(); t && !t->isEmpty()) currentNr = int(t->integer("NR"));
  menu.RemoteButton->CloseCOMPort();
  menu.Texts->closeTables();
  menu.hide();
  ModulesMode = modules;
  try {
    TF_Modules editor(&menu);
    editor.exec();
  } catch (const std::exception& e) {
    tellTableError(e);
  }
  ModulesMode = true;
  menu.show();
  const int nr = currentNr;
  try {
    menu.Texts->openTables();
  } catch (const std::exception& e) {
    tellTableError(e);
    return;
  }
  menu.FormActivate();
  tab.locateNr(nr);
}

}  // namespace

void TF_Menu::Men_ModulesClick() { openModulesEditor(*this, true); }
void TF_Menu::Men_GimmicksClick() { openModulesEditor(*this, false); }
