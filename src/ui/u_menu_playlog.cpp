// TF_Menu::Men_PlayListClick: the play-log window from the menu. The main
// window hides meanwhile and releases its play-log cursor, since emptying or
// packing the log needs the table to itself; afterwards it opens the log
// again on its last row and returns to the song the caller had.
#include "db_grid.h"
#include "dbase/table.h"
#include "remote_polling.h"
#include "song_list_panel.h"
#include "u_global.h"
#include "u_menu.h"
#include "u_playlist.h"

using namespace u_global;

void TF_Menu::Men_PlayListClick() {
  RemoteButton->CloseCOMPort();  // the remote's polling pauses meanwhile (the activation restarts it)
  closePlayLog();
  CurrentSongNr = Songs->currentSongNr();
  hide();
  {
    TF_Playlist playLog(this);
    playLog.exec();
  }
  const int songNr = CurrentSongNr;
  show();
  try {
    openPlayLog();
  } catch (const dbase::Error& e) {
    Notify(true, QString::fromLocal8Bit(e.what()), QString(), QString());
  }
  // A window of the program closed: the window's reset, then the song the
  // caller had.
  FormActivate();
  Songs->locateSong(songNr);
  Songs->DBGrid_Records->viewport()->update();
}
