// TF_Options: the options window. The caller chooses and tests the serial
// port of the remote button and its polling interval, chooses the interface
// language, and tries and sets the start volume; each of the three groups
// has its own save button, and a note after a save says that the change
// takes effect at the next start.
//
// Port: the list offers "0" (no remote button) and the ports present that
// can be opened now (ScanPorts), with the configured one selected. Select
// takes the chosen port and the interval into ComPortNr and ComTimer (what
// the main window polls next, saved or not) and starts the button test
// (ButtonTest): "Button" lights while the button is pressed. An interval
// below 50 ms is raised to 50 with the message ID100; an empty or
// non-numeric interval is refused with a message and Select changes
// nothing.
//
// Volume: the slider sets the output volume at once; Start Test plays the
// main window's current song (SongFile) at the slider's volume, Stop Test
// ends it, and leaving the window always stops it.
//
// Every save writes only its own keys of the promenix.ini the program read
// at start (the working directory's) and keeps every other byte; a file that
// cannot be written is reported and nothing else changes.
//
// The caller creates the window, shows it modally and destroys it; it
// reads the file and scans the ports when it first becomes active. The
// caller closes its own hold on the remote port before (the test needs it)
// and restarts its polling afterwards.
#pragma once

#include <QDialog>
#include <memory>

#include "audio_port.h"
#include "volume_test.h"

class ButtonTest;
class GroupFrame;
class QLabel;
class QLineEdit;
class QListWidget;
class QPushButton;
class QSlider;

class TF_Options : public QDialog {
  Q_OBJECT
 public:
  // `audio` (for the volume test) defaults to the real audio layer.
  explicit TF_Options(QWidget* parent = nullptr, std::unique_ptr<AudioPort> audio = nullptr);
  ~TF_Options() override;

  void FormActivate();
  void FormResize();
  void Btn_SelectClick();
  void Btn_SaveComClick();
  void Btn_LanguageClick();
  void LS_ReglerChange();
  void Btn_StartTestClick();
  void Btn_StopTestClick();
  void Btn_SaveVolClick();
  void Btn_ExitClick();

  bool volumeTestPlaying() const { return volume_.playing(); }
  double OptionsVolume = 100;

  GroupFrame *GrB_ComPort, *GrB_Language, *GrB_Volume;
  QLabel *Lbl_ComPortText, *Lbl_ComPort, *Lbl_Steuertimer, *Lbl_ComText;
  QListWidget* TLB_ComPort;
  QLineEdit* Edt_SteuerTimer;
  QPushButton *Btn_Select, *Btn_SaveCom;
  QLabel *Lbl_Hinweis, *Lbl_Sprache;
  QListWidget* LiB_Sprache;
  QPushButton* Btn_Language;
  QSlider* LS_Regler;
  QLabel *Lbl_LS_ReglerText, *Lbl_Lautstaerke;
  QPushButton *Btn_StartTest, *Btn_StopTest, *Btn_SaveVol;
  QLabel* Lbl_Hinweis1;
  QPushButton* Btn_Exit;
  ButtonTest* Test;

  void done(int result) override;

 protected:
  void showEvent(QShowEvent* event) override;
  void resizeEvent(QResizeEvent* event) override;
  void changeEvent(QEvent* event) override;
  void mousePressEvent(QMouseEvent* event) override;
  bool eventFilter(QObject* watched, QEvent* event) override;

 private:
  void FormCreate();
  void setHelpPage(int page);
  // Runs a save; a file that cannot be written is reported.
  template <typename Save>
  void save(Save write);

  VolumeTest volume_;
  QString iniPath_;
  bool activated_ = false;
};
