// u_global: the settings every window reads, and the shared helpers.
//
// The settings are read once from promenix.ini (in the working directory) by
// ReadConfiguration before any window exists, and are kept for the whole run
// under the configuration file's key names. Afterwards only the options
// window (ComPortNr, ComTimer, Volume, Language), the player (SongFile) and
// the windows' own frames change them. Everything here belongs to the user
// interface thread.
#pragma once

#include <QSize>
#include <QString>
#include <QStringList>
#include <array>
#include <functional>

#include "rounding.h"

namespace u_global {

struct TFrame {
  int Left = 0, Top = 0, Width = 0, Height = 0;
  bool operator==(const TFrame&) const = default;
};

// The configuration version this program requires.
inline const QString ReqIniVersion = QStringLiteral("3.2");
inline constexpr int kTextCount = 109;

// ---- settings under their key names ------------------------------------
inline QString Titel, MTIni;
inline QString MDBF_Lw, Music_Lw, NewRec_Lw, Res_Lw, Sich_Lw, Backup_Lw, MTHelp;
inline QString ComPortNr = QStringLiteral("0");
inline int ComTimer = 100;
inline float Volume = 1.0f;  // 0.0 .. 1.0
inline QString Language, Help_DE, Help_DE_Prefix, Help_EN, Help_EN_Prefix;

// ---- derived values ----------------------------------------------------
inline int ScreenWidth = 0, ScreenHeight = 0;
inline int Zoom_X = 100, Zoom_Y = 100;
inline int MenuLinks = 0, MenuOben = 0, MenuBreit = 0, MenuHoehe = 0;
inline TFrame LyricsFrame, RecordsFrame, ModulesFrame, PlaylistFrame;
inline QString Help_Path, Help_Prefix, Prog_Path, ProgVersion, OwnerNotice;
inline bool StartAbort = false;
inline bool ComPortOK = false;
inline QString SongFile, MissingFile;
// The main window's width as configured, before any resize (the pane zoom
// grows with the window relative to it).
inline int MenuBreit0 = 0;

// ---- selection and pane state shared by the windows -------------------
// Running number of the current song and NR of the current module and
// gimmick: a window opened from the main window stores them first, and the
// main window finds the same rows again when it closes.
inline int CurrentSongNr = 1, CurrentModuleNr = 1, CurrentGimmickNr = 1;
inline bool ModulesMode = true;   // the modules editor works on modules (not gimmicks)
inline bool SearchFocus = false;  // a search box has the focus: no window shortcuts
inline double LyricsZoom = 1.0, ModulesZoom = 1.0, GimmicksZoom = 1.0;

// The interface texts ID1 .. ID109; ID(n) returns text n (empty when absent).
inline std::array<QString, kTextCount + 1> IDText;
inline const QString& ID(int n) { return IDText.at(size_t(n)); }

// ---- pure arithmetic (tested without a screen) -------------------------
struct Frames {
  int Zoom_X, Zoom_Y, MenuLinks, MenuOben;
  TFrame PlaylistFrame;
};
// Zoom percentages and frames for a screen and a main-window size.
Frames ComputeFrames(int screenWidth, int screenHeight, int menuBreit, int menuHoehe);
// The text Notify shows for three messages: up to the last non-empty one,
// joined by carriage returns (character 13). Empty when all three are empty.
QString NotifyText(const QString& m1, const QString& m2, const QString& m3);

// ---- start-up ------------------------------------------------------------
// Reads promenix.ini from the working directory, checks screen and version,
// writes back the screen values and derives every setting; sets StartAbort on
// any failed check (after telling the user through Notify).
void ReadConfiguration();
// The same for a given screen size (what ReadConfiguration finds on the
// primary screen).
void ReadConfigurationFor(QSize screen);
// Restores every setting to its initial value (for tests and a fresh start).
void ResetSettings();

// ---- shared helpers ------------------------------------------------------
// Optional warning tone (880 Hz, 250 ms), then up to three lines in a modal
// box with an OK button; returns when the user closes it.
void Notify(bool beep, const QString& m1, const QString& m2, const QString& m3);
// Sounds a tone of `hz` for `ms` milliseconds, keeping the interface alive.
void Tone(int hz, int ms);
// Waits `ms` milliseconds processing pending events; returns at once when
// the application is terminating.
void WaitMs(int ms);
// "3.2.0 Build 30": the program's version from the build.
QString VersionText();
// Bare names of the files (not folders) in `folder` (which ends with a
// separator) whose names match the wild-card `mask`, ignoring case; sorted.
QStringList ListFiles(const QString& folder, const QString& mask);

// ---- seams ---------------------------------------------------------------
// Replace how a message box is shown (tests record instead of showing).
using NotifyBox = std::function<void(const QString& text)>;
NotifyBox SetNotifyBox(NotifyBox box);
// Replace how a tone is produced (the audio layer installs its tone here).
using ToneSink = std::function<void(int hz, int ms)>;
ToneSink SetToneSink(ToneSink sink);
// The device the default tone sink sounds on: start a continuous tone, stop
// it. Start-up installs the audio output here; until then it is the system beep.
void SetToneDevice(std::function<void(int hz)> start, std::function<void()> stop);
// Replace the screen size ReadConfiguration finds (tests); an invalid size
// means "ask the primary screen".
void SetScreenSizeOverride(QSize size);

}  // namespace u_global
