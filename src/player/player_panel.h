// PlayerPanel: the player group of the main window: the four displays
// (remaining time, length, loop, speed) with their captions, the play,
// pause, stop and loop buttons, the five speed buttons, the volume slider,
// the pitch controls and the stereo level meter.
//
// The panel creates and names the controls (texts and tool tips from the
// interface texts) and shows what it is told; the window places them and
// wires their handlers. The level meter starts empty (VU_Balken_Init).
#pragma once

#include <QObject>

class GroupFrame;
class QCheckBox;
class QLabel;
class QPushButton;
class QSlider;
class QToolButton;
class QWidget;

class PlayerPanel : public QObject {
 public:
  explicit PlayerPanel(QWidget* window);

  // Draws the scale and empties both bars.
  void VU_Balken_Init();
  // Sets the volume slider and its value label (0 to 100).
  void setVolumePosition(int percent);

  GroupFrame* GrB_Player;
  QLabel *Lbl_RestzeitAnzeige, *Lbl_Laenge, *Lbl_Loop, *Lbl_Speed;
  QLabel *Lbl_RestText, *Lbl_LaengeText, *Lbl_LoopText, *Lbl_SpeedText;
  QToolButton *BitBtn_Play, *BitBtn_Pause, *BitBtn_Stop, *BitBtn_Loop;
  QPushButton *Btn_SpeedUp2, *Btn_SpeedUp1, *Btn_SpeedNorm, *Btn_SpeedDown1, *Btn_SpeedDown2;
  QSlider* LS_Regler;
  QLabel *Lbl_LS_ReglerText, *Lbl_Lautstaerke;
  QCheckBox* Chk_AutoPitch;
  QSlider* PitchRegler;
  QLabel *Lbl_Pitch, *Lbl_PitchSkala;
  QLabel *Img_VU_Komplett, *Balken_Links, *Balken_Rechts, *Lbl_Links, *Lbl_Rechts;
};
