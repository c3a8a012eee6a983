// TF_Menu::Men_RecordsClick: the catalogue maintenance from the menu. The
// window needs records.dbf to itself, so the song list releases it
// meanwhile; the main window hides until the caller comes back, and then
// shows the song the catalogue window left current.
#include <QApplication>

#include "dbase/table.h"
#include "remote_polling.h"
#include "song_list_panel.h"
#include "u_global.h"
#include "u_menu.h"
#include "u_records.h"

using namespace u_global;

void TF_Menu::Men_RecordsClick() {
  RemoteButton->CloseCOMPort();  // the remote's polling pauses meanwhile (the activation restarts it)
  CurrentSongNr = Songs->currentSongNr();
  Songs->closeTable();
  hide();
  try {
    TF_Records records(this);
    records.exec();
  } catch (const dbase::Error& e) {
    // Another program holds the catalogue: the window cannot open.
    Notify(true, QString::fromLocal8Bit(e.what()), QString(), QString());
  }
  const int songNr = CurrentSongNr;
  show();
  try {
    Songs->openTable();
  } catch (const dbase::Error& e) {
    Notify(true, QString::fromLocal8Bit(e.what()), QString(), QString());
    return;
  }
  // A window of the program closed: the window's reset, then the song the
  // catalogue window left current.
  FormActivate();
  Songs->locateSong(songNr);
}
