// TF_Menu::Men_OptionsClick, Men_LizenzClick, Men_AboutClick: the options,
// licence and about windows. The remote button's port is released while
// they are open (the options window tests it itself); afterwards the
// window's reset runs and the caller is back on the same song.
#include "player_controller.h"
#include "remote_polling.h"
#include "song_list_panel.h"
#include "u_about.h"
#include "u_global.h"
#include "u_lizenz.h"
#include "u_menu.h"
#include "u_options.h"

using namespace u_global;

namespace {

// Shows `window` modally with the remote polling paused, then resets the
// main window (which restarts the polling with the settings as they are
// now) and finds the song again.
template <typename Window>
void showFromMenu(TF_Menu& menu) {
  menu.RemoteButton->CloseCOMPort();
  const int songNr = menu.Songs->currentSongNr();
  {
    Window window(&menu);
    window.exec();
  }
  menu.FormActivate();
  menu.Songs->locateSong(songNr);
}

}  // namespace

void TF_Menu::Men_OptionsClick() {
  // The volume test needs the output to itself, and the port test the port.
  Playback->BitBtn_StopClick();
  showFromMenu<TF_Options>(*this);
}

void TF_Menu::Men_LizenzClick() { showFromMenu<TF_Lizenz>(*this); }

void TF_Menu::Men_AboutClick() { showFromMenu<TF_About>(*this); }
