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

// Opens the modules and gimmicks editor in the mode ModulesMode gives, with
// the main window's text tables released meanwhile; the number of the row
// the editor left current is returned through CurrentModuleNr or
// CurrentGimmickNr.
void openModulesEditor(TF_Menu& menu) {
  menu.RemoteButton->CloseCOMPort();
  menu.Texts->closeTables();
  menu.hide();
  try {
    TF_Modules editor(&menu);
    editor.exec();
  } catch (const std::exception& e) {
    tellTableError(e);
  }
  menu.show();
}

}  // namespace

void TF_Menu::Men_ModulesClick() {
  if (dbase::Table* t = Texts->Modules->table(); t && !t->isEmpty()) CurrentModuleNr = int(t->integer("NR"));
  openModulesEditor(*this);
  const int moduleNr = CurrentModuleNr;
  try {
    Texts->openTables();
  } catch (const std::exception& e) {
    tellTableError(e);
    return;
  }
  FormActivate();
  Texts->Modules->locateNr(moduleNr);
}

void TF_Menu::Men_GimmicksClick() {
  if (dbase::Table* t = Texts->Gimmicks->table(); t && !t->isEmpty()) CurrentGimmickNr = int(t->integer("NR"));
  ModulesMode = false;
  openModulesEditor(*this);
  ModulesMode = true;
  const int gimmickNr = CurrentGimmickNr;
  try {
    Texts->openTables();
  } catch (const std::exception& e) {
    tellTableError(e);
    return;
  }
  FormActivate();
  Texts->Gimmicks->locateNr(gimmickNr);
}
