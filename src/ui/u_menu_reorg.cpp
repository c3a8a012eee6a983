// TF_Menu::Men_ReorgClick: the reorganisation from the menu. Every table of
// the data folder is released for the rebuild (it needs each to itself) and
// opened again afterwards on the same song in the same order.
#include "dbase/table.h"
#include "remote_indicator.h"
#include "remote_polling.h"
#include "song_list_panel.h"
#include "u_global.h"
#include "u_menu.h"
#include "u_neuindiz.h"

using namespace u_global;

void TF_Menu::Men_ReorgClick() {
  RemoteButton->CloseCOMPort();  // the remote's polling pauses meanwhile (the activation restarts it)
  const QString tag = Songs->currentTag();
  CurrentSongNr = Songs->currentSongNr();
  closeTables();
  {
    TF_NeuIndiz reorganisation(this);
    reorganisation.exec();
  }
  const int songNr = CurrentSongNr;
  try {
    openTables();
  } catch (const dbase::Error& e) {
    Notify(true, QString::fromLocal8Bit(e.what()), QString(), QString());
    return;
  }
  // A window of the program closed: the window's reset, then the song and
  // the order the caller had before.
  FormActivate();
  Songs->Records1()->selectTag(tag.toStdString());
  Songs->locateSong(songNr);
}
