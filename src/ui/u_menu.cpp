/*
 * Builds and runs the main window. FormCreate creates the panels inside client_, opens the tables
 * and joins the panels to the PlayerController through signals and callback members, so the panels
 * never call one another directly. One event filter, installed on the application, then handles
 * three kinds of event: resizes of client_ go to FormResize, mouse presses on the controls listed
 * in helpPages_ set the help page, and key presses inside this window go to FormKeyDown. The first
 * show runs FormActivate. ShowModal spins a local event loop that closeEvent quits, and
 * Men_ExitClick stops the timers and releases the tables.
 */
#include "u_menu.h"

#include <QAbstractScrollArea>
#include <QAction>
#include <QApplication>
#include <QCheckBox>
#include <QLabel>
#include <QCloseEvent>
#include <QEventLoop>
#include <QKeyEvent>
#include <QLineEdit>
#include <QMenuBar>
#include <QSlider>
#include <QTableWidget>

#include "db_grid.h"
#include "dbase/table.h"
#include "group_frame.h"
#include "help_viewer.h"
#include "rich_text_view.h"
#include "main_menu.h"
#include "menu_keys.h"
#include "player/engine_setup.h"
#include "player_controller.h"
#include "player_panel.h"
#include "play_log.h"
#include "playlist_panel.h"
#include "remote_polling.h"
#include "remote_indicator.h"
#include "rtf/code_page.h"
#include "song_file.h"
#include "song_list_panel.h"
#include "text_panes.h"
#include "u_global.h"

using namespace u_global;

TF_Menu::TF_Menu(QWidget* parent) : QMainWindow(parent) {
  setObjectName(QStringLiteral("F_Menu"));
  setWindowTitle(QStringLiteral("Promenix"));
  client_ = new QWidget(this);
  client_->setObjectName(QStringLiteral("client"));
  setCentralWidget(client_);
  // Catches client_'s resize events, which eventFilter turns into FormResize calls.
  client_->installEventFilter(this);
  FormCreate();
}

TF_Menu::~TF_Menu() {
  // Removed first so that no event reaches the filter while the window's members are being torn
  // down; closeTables then releases the song, text and play-log tables.
  qApp->removeEventFilter(this);
  closeTables();
}

void TF_Menu::FormCreate() {
  // Texts, captions and tool tips come with the panels.
  Texts = new TextPanes(client_);
  Player = new PlayerPanel(client_);
  Songs = new SongListPanel(client_);
  Remote = new RemoteIndicator(client_);
  Playlist = new PlaylistPanel(client_);
  Menu = new MainMenu(menuBar());

  RemoteButton = new RemotePolling(this);

  // The tables open before the playlist columns are set and before the player controller is built,
  // so the play log is already open when the controller is handed its way to it.
  openTables();
  // Three columns, each heading taken from ID(n) and followed by its width: 35, 240 and 55.
  Playlist->setColumns(ID(2), 35, ID(3), 240, ID(4), 55);

  // Zoom_X is divided by 100 to give each pane's factor: a Zoom_X of 125 gives 1.25 for the
  // lyrics, the modules and the gimmicks alike.
  LyricsZoom = ModulesZoom = GimmicksZoom = Zoom_X / 100.0;
  // The slider takes a whole number: a Volume of 0.125 gives 12.5, which rounds half to even to
  // 12.
  Player->setVolumePosition(RoundHalfEven(Volume * 100));
  // The play log is handed over as a lambda rather than a pointer, so the controller always
  // reaches whatever table playLog_ holds at that moment: null after closePlayLog, and the newly
  // opened table after openPlayLog.
  Playback = new PlayerController(*Player, std::make_unique<TablePlayLog>([this] { return playLog_.get(); }));
  Playback->currentSong = [this] { return currentSong(); };
  Playback->onHelpPage = [this](int page) { setHelpPage(page); };
  // Uses the frame remembered in MenuLinks, MenuOben, MenuBreit and MenuHoehe, which FormResize
  // writes back on every resize.
  setGeometry(MenuLinks, MenuOben, MenuBreit, MenuHoehe);

  // Without a usable sound output the caller can still prepare the evening;
  // the set-up has told what is wrong.
  SetUpAudioEngine(reinterpret_cast<void*>(winId()));
  Player->VU_Balken_Init();

  connect(Songs, &SongListPanel::songChanged, this, &TF_Menu::ShowLyrics);
  connect(Songs, &SongListPanel::helpPage, this, &TF_Menu::setHelpPage);
  connect(Songs, &SongListPanel::volumeStep, this, [this](int steps) { Playback->volumeStep(steps); });
  connect(Songs, &SongListPanel::playRequested, this, [this] { Playback->DBGrid_RecordsDblClick(); });
  connect(Songs, &SongListPanel::addToPlaylistRequested, this, &TF_Menu::FillPlayList1);
  Playlist->onSelectSong = [this](const PlaylistEntry& e) {
    // Exactly the entry's song; one removed meanwhile leaves the list where it is.
    if (dbase::Table* songs = Songs->Records1()) songs->goToRecord(e.recordNo);
  };
  Playlist->onHelpPage = [this](int page) { setHelpPage(page); };
  Playlist->onPlay = [this] { Playback->BitBtn_PlayClick(); };
  Playlist->onPause = [this] { Playback->BitBtn_PauseClick(); };
  Playlist->onStop = [this] { Playback->BitBtn_StopClick(); };
  // When playback stops, the playlist moves its selection on to the following entry.
  Playback->onStopped = [this] { Playlist->selectNext(); };
  Playback->onSongEnd = [] { RemotePolling::SetRemoteFlag(false); };  // a press being handled is over
  // Lets the remote's polling ask the player core whether a song is playing.
  RemoteButton->isPlaying = [this] { return Playback->core().playing(); };
  RemoteButton->onPlay = [this] { Playback->BitBtn_PlayClick(); };
  RemoteButton->onPause = [this] { Playback->BitBtn_PauseClick(); };
  Texts->onHelpPage = [this](int page) { setHelpPage(page); };
  connect(Menu->Men_Exit, &QAction::triggered, this, &TF_Menu::Men_ExitClick);
  connect(Menu->Men_Reorg, &QAction::triggered, this, &TF_Menu::Men_ReorgClick);
  connect(Menu->Men_Records, &QAction::triggered, this, &TF_Menu::Men_RecordsClick);
  connect(Menu->Men_Lyrics, &QAction::triggered, this, &TF_Menu::Men_LyricsClick);
  connect(Menu->Men_Modules, &QAction::triggered, this, &TF_Menu::Men_ModulesClick);
  connect(Menu->Men_Gimmicks, &QAction::triggered, this, &TF_Menu::Men_GimmicksClick);
  connect(Menu->Men_PlayList, &QAction::triggered, this, &TF_Menu::Men_PlayListClick);
  connect(Menu->Men_Options, &QAction::triggered, this, &TF_Menu::Men_OptionsClick);
  connect(Menu->Men_Lizenz, &QAction::triggered, this, &TF_Menu::Men_LizenzClick);
  connect(Menu->Men_About, &QAction::triggered, this, &TF_Menu::Men_AboutClick);
  connect(Menu->Men_Help, &QAction::triggered, this, [this] { HelpViewer::show(helpKeyword_); });
  // Clicks that point the help at the part of the window touched last.
  helpPages_ = {{Texts->RTF_Memo_Lyrics, 6},   {Songs->GrB_Records, 6},          {Songs->GrB_Search, 4},
                {Player->GrB_Player, 7},       {Player->LS_Regler, 7},           {Texts->Modules->Memo, 14},
                {Texts->Modules->Group, 14},   {Texts->Gimmicks->Memo, 17},      {Texts->Gimmicks->Group, 17},
                {Playlist->GrB_PlayList1, 8},  {Playlist->StrG_PlayList1, 8}};
  // The keys are copied first because the loop inserts into helpPages_, and inserting would
  // disturb an iteration over the hash itself. A scroll area registered with page 14 gets its
  // viewport registered with 14 as well.
  const QList<QObject*> controls = helpPages_.keys();
  for (QObject* control : controls)  // a scroll area is clicked on its viewport
    if (auto* area = qobject_cast<QAbstractScrollArea*>(control)) helpPages_.insert(area->viewport(), helpPages_[control]);
  // This is also the only way presses on the controls in helpPages_ reach eventFilter, since none
  // of those controls has a filter of its own.
  qApp->installEventFilter(this);  // key preview: the window sees every key first
  QCoreApplication::processEvents();
}

void TF_Menu::openTables() {
  Songs->openTable();
  Texts->openTables();
  openPlayLog();
}

void TF_Menu::openPlayLog() {
  // Opened writable and not exclusive, ordered by the RECORDNAME tag and placed on the last row. A
  // failure to open throws out of here; Men_PlayListClick and Men_ReorgClick catch it.
  playLog_ = dbase::Table::open(MDBF_Lw.toStdString(), "records5.dbf", /*readOnly=*/false, /*exclusive=*/false);
  playLog_->selectTag("RECORDNAME");
  playLog_->last();
}

void TF_Menu::closePlayLog() { playLog_.reset(); }

void TF_Menu::closeTables() {
  if (Songs) Songs->closeTable();
  if (Texts) Texts->closeTables();
  playLog_.reset();
}

void TF_Menu::ShowModal() {
  // Makes the window application-modal and gives it its own event loop. The call returns only
  // after closeEvent quits that loop, and modalLoop_ goes back to null so that a later closeEvent
  // has no loop to quit.
  setWindowModality(Qt::ApplicationModal);
  show();
  QEventLoop loop;
  modalLoop_ = &loop;
  loop.exec();
  modalLoop_ = nullptr;
}

// ---- activation ------------------------------------------------------------------

void TF_Menu::showEvent(QShowEvent* event) {
  QMainWindow::showEvent(event);
  // Only the first show activates the window. The menu handlers that hide it call FormActivate
  // themselves after reopening their tables.
  if (!activated_) {
    activated_ = true;
    FormActivate();
  }
}

void TF_Menu::FormActivate() {
  // After an aborted start, nothing is reset or started.
  if (StartAbort) return;
  Songs->first();
  ShowLyrics();
  Songs->Edt_RecordSearch->clear();
  Texts->showLyricsTab();
  Playlist->reset();
  Remote->AnzeigeCom();
  Playback->reset();
  // The remote flag is cleared before ComStart restarts the polling that the menu handlers paused
  // with CloseCOMPort.
  RemotePolling::SetRemoteFlag(false);
  RemoteButton->ComStart();
  QCoreApplication::processEvents();
  // Page 6 is also the page that the lyrics memo and the song list point to.
  setHelpPage(6);
}

void TF_Menu::setHelpPage(int page) {
  // The keyword is the help file plus a page fragment: page 8 gives Help_Prefix followed by
  // promenix_hilfe.pdf#page=8.
  helpKeyword_ = Help_Prefix + QStringLiteral("promenix_hilfe.pdf#page=") + QString::number(page);
  setProperty("helpKeyword", helpKeyword_);  // F1 (help_key.h) opens this page
}

// ---- the current song ----------------------------------------------------------------

void TF_Menu::ShowLyrics() {
  dbase::Table* songs = Songs->Records1();
  // With no song table there is nothing to show or prepare.
  if (!songs) return;
  try {
    // An empty catalogue still goes through showLyrics; the song file is cleared and playback is
    // prepared with no song.
    if (songs->isEmpty()) {
      Texts->showLyrics(*songs);
      SongFile.clear();
      Playback->prepareSong(std::nullopt);
      return;
    }
    // The global song number is set first so that the notice below can name it.
    CurrentSongNr = int(songs->integer("LFD_NR"));
    Texts->showLyrics(*songs);
    // Names are stored in code page 1252 and are decoded before the file lookup in Music_Lw.
    const QString name = rtf::decodeCp1252String(songs->text("RECORDNAME"));
    const std::optional<QString> path = songFilePath(Music_Lw, name);
    if (!path) {
      SongFile.clear();
      Playback->prepareSong(std::nullopt);
      Notify(true, QStringLiteral("File #%1 \"%2\"").arg(CurrentSongNr).arg(name), QString(), ID(23));
      return;
    }
    SongFile = *path;
    // The duration is passed on only when the header read found an MPEG frame; otherwise the
    // controller is prepared without a length.
    mpegHeader_.ReadHeader(SongFile);
    Playback->prepareSong(mpegHeader_.LastReadFoundFrame() ? std::optional<int64_t>(mpegHeader_.Duration())
                                                           : std::nullopt);
  } catch (const std::exception& e) {
    // An unreadable song file or lyrics memo: say so; the list stays usable.
    Notify(true, QString::fromLocal8Bit(e.what()), QString(), QString());
  }
}

void TF_Menu::FillPlayList1(int row) {
  dbase::Table* songs = Songs->Records1();
  // Rows outside the table, such as -1 or a row equal to rowCount, are ignored.
  if (!songs || row < 0 || size_t(row) >= songs->rowCount()) return;
  setHelpPage(8);
  Playback->ResetSpeed();
  const dbase::Schema& schema = songs->schema();
  // Reads the row by its index instead of moving the cursor, so the song shown and its lyrics stay
  // as they are.
  auto text = [&](const char* field) { return rtf::decodeCp1252String(songs->textAt(size_t(row), schema.fieldIndex(field))); };
  // The record number goes with the entry, so that onSelectSong can later return to exactly this
  // record.
  Playlist->FillPlayList1({songs->recnoAt(size_t(row)), text("LFD_NR"), text("RECORDNAME"), text("DAUER")});
}

SongToPlay TF_Menu::currentSong() const {
  // The file comes from SongFile, which ShowLyrics sets. The names come from the cursor's record
  // and are left empty when the catalogue is empty or closed.
  SongToPlay song;
  song.file = SongFile;
  if (dbase::Table* songs = Songs->Records1(); songs && !songs->isEmpty()) {
    auto text = [songs](const char* field) { return rtf::decodeCp1252String(songs->text(field)); };
    song.recordName = text("RECORDNAME");
    song.interpret = text("INTERPRETE");
    song.bstnr = text("BSTNR");
  }
  return song;
}

// ---- keyboard ------------------------------------------------------------------------

bool TF_Menu::FormKeyDown(int key, Qt::KeyboardModifiers modifiers) {
  // While SearchFocus is set, every key is passed on unchanged.
  if (SearchFocus) return false;
  switch (menuKeyAction(key, modifiers)) {
    case MenuKey::PassOn: return false;
    case MenuKey::PageDown:
      // When pageDown reports false, the key is not consumed and goes on to its target.
      if (!Songs->pageDown()) return false;
      break;
    case MenuKey::PageUp:
      if (!Songs->pageUp()) return false;
      break;
    case MenuKey::Home: Songs->first(); break;
    case MenuKey::End: Songs->last(); break;
    case MenuKey::Up: Songs->prior(); break;
    case MenuKey::Down: Songs->next(); break;
    case MenuKey::ZoomIn: Texts->zoomShowing(true); break;
    case MenuKey::ZoomOut: Texts->zoomShowing(false); break;
    case MenuKey::VolumeUp: Playback->volumeStep(1); break;
    case MenuKey::VolumeDown: Playback->volumeStep(-1); break;
    case MenuKey::Play: Playback->BitBtn_PlayClick(); break;
    case MenuKey::Stop: Playback->BitBtn_StopClick(); break;
    case MenuKey::Pause: Playback->BitBtn_PauseClick(); break;
    case MenuKey::Loop: Playback->BitBtn_LoopClick(); break;
    case MenuKey::SpeedNorm: Playback->Btn_SpeedNormClick(); break;
    case MenuKey::SpeedUp1: Playback->Btn_SpeedUp1Click(); break;
    case MenuKey::SpeedUp2: Playback->Btn_SpeedUp2Click(); break;
    case MenuKey::SpeedDown1: Playback->Btn_SpeedDown1Click(); break;
    case MenuKey::SpeedDown2: Playback->Btn_SpeedDown2Click(); break;
    case MenuKey::NoAction: break;
  }
  // Lets pending events run before returning true, which tells eventFilter to swallow the key.
  QCoreApplication::processEvents();
  return true;
}

bool TF_Menu::eventFilter(QObject* watched, QEvent* event) {
  if (watched == client_ && event->type() == QEvent::Resize) {
    FormResize();
  } else if (event->type() == QEvent::MouseButtonPress && helpPages_.contains(watched)) {
    // Presses are only observed: the event still goes on to the control.
    setHelpPage(helpPages_.value(watched));
  } else if (event->type() == QEvent::KeyPress && isVisible() && isActiveWindow() && watched->isWidgetType() &&
             static_cast<QWidget*>(watched)->window() == this) {
    // Only keys for this visible, active window are previewed, so the dialogs opened from the menu
    // get their keys untouched. A consumed key returns true, and its widget never sees it.
    auto* key = static_cast<QKeyEvent*>(event);
    if (FormKeyDown(key->key(), key->modifiers())) return true;
  }
  return QMainWindow::eventFilter(watched, event);
}

// ---- closing --------------------------------------------------------------------------

void TF_Menu::closeEvent(QCloseEvent* event) {
  // The remote port closes before the tables do. The modal loop quits only after the event is
  // accepted, so ShowModal returns with the window already closed.
  RemoteButton->CloseCOMPort();
  Men_ExitClick();
  event->accept();
  if (modalLoop_) modalLoop_->quit();
}

void TF_Menu::Men_ExitClick() {
  // The display timers stop first; close() runs only while the window is still visible.
  Playback->Tim_Zeitanzeige->stop();
  Playback->Tim_BlinkZeitAnzeige->stop();
  closeTables();
  if (isVisible()) close();
}
