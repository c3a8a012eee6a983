/*
 * Runs the modal options window. Its three groups hold the remote button's port and polling
 * interval, the language, and the volume. FormCreate builds and connects the controls once.
 * FormResize places them at fixed coordinates and centres the window on the main window's area.
 * FormActivate, guarded by activated_, loads promenix.ini, the present ports and the u_global
 * settings into the controls. The buttons write back into u_global and through save into the ini
 * file. done stops the button test and the volume trial, and a click selects the help page of the
 * group it hits.
 */
#include "u_options.h"

#include <QCoreApplication>
#include <QDir>
#include <QLabel>
#include <QLineEdit>
#include <QListWidget>
#include <QMouseEvent>
#include <QPushButton>
#include <QRegularExpressionValidator>
#include <QSlider>
#include <QTimer>
#include <algorithm>
#include <stdexcept>

#include "audio_port.h"
#include "button_test.h"
#include "group_frame.h"
#include "options_file.h"
#include "port_scan.h"
#include "rounding.h"
#include "u_global.h"

using namespace u_global;

namespace {

// The fixed size serves both setFixedSize and the centring in FormResize.
constexpr int kWidth = 550, kHeight = 400;
// "0" is both the first list entry and the ComPortNr value meaning no port, the value
// RemotePolling tests for.
const QString kNoPort = QStringLiteral("0");
// The indicator is lit with this style and unlit with an empty style sheet.
const QString kLit = QStringLiteral("background-color: #00ff00;");

// The reserved text ID63 words the refusal of an empty interval; a
// configuration without it still gets a message in both languages.
QString intervalMissingText() {
  if (!ID(63).isEmpty()) return ID(63);
  return QStringLiteral("Bitte das Abfrageintervall in ms eingeben (nur Ziffern). / "
                        "Please enter the polling interval in ms (digits only).");
}

// The accessible name defaults to the visible text. Labels created empty, such as Lbl_Sprache,
// pass their own name instead.
QLabel* label(QWidget* parent, const char* name, const QString& text, const QString& accessible = {}) {
  auto* l = new QLabel(text, parent);
  nameControl(l, QString::fromLatin1(name), accessible.isEmpty() ? text : accessible);
  return l;
}

QPushButton* button(QWidget* parent, const char* name, const QString& text) {
  auto* b = new QPushButton(text, parent);
  nameControl(b, QString::fromLatin1(name), text);
  b->setAutoDefault(false);  // Enter in the interval field must not save or select
  return b;
}

// Buttons and labels get new visible text. Every widget gets the accessible name, so the two stay
// in step.
void setCaption(QWidget* w, const QString& text) {
  if (auto* b = qobject_cast<QPushButton*>(w)) b->setText(text);
  if (auto* l = qobject_cast<QLabel*>(w)) l->setText(text);
  w->setAccessibleName(text);
}

}  // namespace

TF_Options::TF_Options(QWidget* parent, std::unique_ptr<AudioPort> audio)
    : QDialog(parent), volume_(std::move(audio)) {
  // The configuration start-up read: the working directory's promenix.ini.
  iniPath_ = QDir::current().absoluteFilePath(QStringLiteral("promenix.ini"));
  FormCreate();
}

TF_Options::~TF_Options() = default;

void TF_Options::FormCreate() {
  setObjectName(QStringLiteral("F_Options"));
  setWindowFlags(Qt::Dialog | Qt::MSWindowsFixedSizeDialogHint);
  setModal(true);

  GrB_ComPort = new GroupFrame(QStringLiteral("ComPort"), this);
  nameControl(GrB_ComPort, QStringLiteral("GrB_ComPort"), QStringLiteral("ComPort"));
  QWidget* c = GrB_ComPort->client();
  TLB_ComPort = new QListWidget(c);
  nameControl(TLB_ComPort, QStringLiteral("TLB_ComPort"), QStringLiteral("ComPort"));
  Lbl_ComPortText = label(c, "Lbl_ComPortText", QStringLiteral("ComPort"));
  Lbl_ComPort = label(c, "Lbl_ComPort", kNoPort);
  Lbl_Steuertimer = label(c, "Lbl_Steuertimer", QStringLiteral("Timer (ms)"));
  Edt_SteuerTimer = new QLineEdit(c);
  nameControl(Edt_SteuerTimer, QStringLiteral("Edt_SteuerTimer"), QStringLiteral("Timer (ms)"));
  // Together with the validator this allows zero to three digits, at most 999 ms. An empty field
  // stays possible and is handled in Btn_SelectClick.
  Edt_SteuerTimer->setMaxLength(3);
  Edt_SteuerTimer->setValidator(
      new QRegularExpressionValidator(QRegularExpression(QStringLiteral("[0-9]{0,3}")), Edt_SteuerTimer));
  Btn_Select = button(c, "Btn_Select", QStringLiteral("Select"));
  Lbl_ComText = label(c, "Lbl_ComText", QStringLiteral("Button"));
  Lbl_ComText->setAlignment(Qt::AlignCenter);
  Btn_SaveCom = button(c, "Btn_SaveCom", ID(59));

  GrB_Language = new GroupFrame(QStringLiteral("Language"), this);
  nameControl(GrB_Language, QStringLiteral("GrB_Language"), QStringLiteral("Language"));
  c = GrB_Language->client();
  Lbl_Hinweis = label(c, "Lbl_Hinweis", ID(64));
  Lbl_Sprache = label(c, "Lbl_Sprache", QString(), QStringLiteral("Language"));
  LiB_Sprache = new QListWidget(c);
  nameControl(LiB_Sprache, QStringLiteral("LiB_Sprache"), QStringLiteral("Language"));
  LiB_Sprache->addItems({QStringLiteral("Deutsch"), QStringLiteral("English")});
  Btn_Language = button(c, "Btn_Language", ID(59));

  GrB_Volume = new GroupFrame(QStringLiteral("Volume"), this);
  nameControl(GrB_Volume, QStringLiteral("GrB_Volume"), QStringLiteral("Volume"));
  c = GrB_Volume->client();
  Lbl_LS_ReglerText = label(c, "Lbl_LS_ReglerText", QStringLiteral("Volume:"));
  Lbl_Lautstaerke = label(c, "Lbl_Lautstaerke", QString(), QStringLiteral("Volume"));
  LS_Regler = new QSlider(Qt::Horizontal, c);
  nameControl(LS_Regler, QStringLiteral("LS_Regler"), QStringLiteral("Volume"));
  LS_Regler->setRange(0, 100);
  LS_Regler->setTickInterval(5);
  LS_Regler->setTickPosition(QSlider::TicksBelow);
  Btn_StartTest = button(c, "Btn_StartTest", QStringLiteral("Start Test"));
  Btn_StopTest = button(c, "Btn_StopTest", QStringLiteral("Stop Test"));
  Btn_SaveVol = button(c, "Btn_SaveVol", ID(59));

  Lbl_Hinweis1 = label(this, "Lbl_Hinweis1", ID(65));
  Lbl_Hinweis1->setAlignment(Qt::AlignCenter);
  Lbl_Hinweis1->setWordWrap(true);
  QFont bold = Lbl_Hinweis1->font();
  bold.setBold(true);
  Lbl_Hinweis1->setFont(bold);
  Btn_Exit = button(this, "Btn_Exit", ID(54));

  Test = new ButtonTest(this);
  // ButtonTest lights and unlights Lbl_ComText only through this callback.
  Test->onIndicator = [this](bool lit) { Lbl_ComText->setStyleSheet(lit ? kLit : QString()); };

  // StopTest appears once a trial starts, SaveCom after a Select, and Lbl_Hinweis1 after a
  // successful save.
  Btn_StopTest->hide();
  Btn_SaveCom->hide();
  Lbl_Hinweis1->hide();

  connect(Btn_Select, &QPushButton::clicked, this, &TF_Options::Btn_SelectClick);
  connect(Btn_SaveCom, &QPushButton::clicked, this, &TF_Options::Btn_SaveComClick);
  connect(Btn_Language, &QPushButton::clicked, this, &TF_Options::Btn_LanguageClick);
  connect(LS_Regler, &QSlider::valueChanged, this, &TF_Options::LS_ReglerChange);
  connect(Btn_StartTest, &QPushButton::clicked, this, &TF_Options::Btn_StartTestClick);
  connect(Btn_StopTest, &QPushButton::clicked, this, &TF_Options::Btn_StopTestClick);
  connect(Btn_SaveVol, &QPushButton::clicked, this, &TF_Options::Btn_SaveVolClick);
  connect(Btn_Exit, &QPushButton::clicked, this, &TF_Options::Btn_ExitClick);
  // The filter sits on the frame and on its client, so a click on either picks the group's help
  // page.
  for (GroupFrame* g : {GrB_ComPort, GrB_Language, GrB_Volume}) {
    g->installEventFilter(this);
    g->client()->installEventFilter(this);
  }
  setFixedSize(kWidth, kHeight);
  FormResize();
}

void TF_Options::FormResize() {
  setWindowTitle(Titel + QStringLiteral(" - ") + ID(97));
  // Worked: MenuLinks 100 and MenuBreit 799 give (799 - 550) * 0.5 = 124.5, which rounds half-even
  // to 124, so x = 224.
  move(MenuLinks + RoundHalfEven((MenuBreit - kWidth) * 0.5), MenuOben + RoundHalfEven((MenuHoehe - kHeight) * 0.5));
  GrB_ComPort->setGeometry(15, 15, 205, 140);
  // The language group starts 5 px right of the port group, at x = 225.
  GrB_Language->setGeometry(15 + 205 + 5, 15, 305, 140);
  GrB_Volume->setGeometry(15, 155, 205, 140);
  // Inside the groups (client coordinates).
  TLB_ComPort->setGeometry(6, 2, 82, 106);
  Lbl_ComPortText->setGeometry(94, 2, 100, 16);
  Lbl_ComPort->setGeometry(94, 18, 100, 16);
  Lbl_Steuertimer->setGeometry(94, 38, 66, 20);
  Edt_SteuerTimer->setGeometry(160, 38, 34, 20);
  Btn_Select->setGeometry(94, 62, 54, 22);
  Lbl_ComText->setGeometry(150, 62, 44, 22);
  Btn_SaveCom->setGeometry(94, 86, 100, 22);
  Lbl_Hinweis->setGeometry(8, 2, 180, 18);
  Lbl_Sprache->setGeometry(190, 2, 100, 18);
  LiB_Sprache->setGeometry(8, 24, 140, 48);
  Btn_Language->setGeometry(160, 24, 100, 22);
  Lbl_LS_ReglerText->setGeometry(8, 2, 60, 18);
  Lbl_Lautstaerke->setGeometry(70, 2, 40, 18);
  LS_Regler->setGeometry(8, 22, 185, 30);
  Btn_StartTest->setGeometry(8, 58, 88, 22);
  Btn_StopTest->setGeometry(104, 58, 88, 22);
  Btn_SaveVol->setGeometry(8, 86, 88, 22);
  Lbl_Hinweis1->setGeometry(10, 302, kWidth - 20, 40);
  // The exit button is centred: (550 - 100) * 0.5 = 225.
  Btn_Exit->setGeometry(RoundHalfEven((kWidth - 100) * 0.5), 355, 100, 25);
}

void TF_Options::FormActivate() {
  if (activated_) return;  // once per opening: a message box closing re-activates the window
  activated_ = true;
  setHelpPage(20);
  // The stored port is taken as it is. The stored interval is taken only when present and at least
  // kMinPollInterval; otherwise ComTimer stays as it was.
  const OptionsFile::Stored stored = OptionsFile(iniPath_.toStdString()).read();
  ComPortNr = stored.comPortNr;
  if (stored.comTimer && *stored.comTimer >= kMinPollInterval) ComTimer = *stored.comTimer;
  Edt_SteuerTimer->setText(QString::number(ComTimer));

  TLB_ComPort->clear();
  TLB_ComPort->addItem(kNoPort);
  const QStringList ports = ScanPorts();
  TLB_ComPort->addItems(ports);
  // With no ports present at all, the setting falls back to "0" even when a port was configured.
  if (ports.isEmpty()) ComPortNr = kNoPort;
  // A configured port not present now (an adapter unplugged) stays configured; "0" is selected.
  TLB_ComPort->setCurrentRow(ComPortNr == kNoPort ? 0 : FindPort(ports, ComPortNr) + 1);

  // Captions are set again at each activation, so a language chosen earlier shows here.
  setCaption(Lbl_Hinweis, ID(64));
  setCaption(Btn_Language, ID(59));
  setCaption(Lbl_Hinweis1, ID(65));
  // Any other Language leaves the list selection and the label as they were.
  if (Language == QStringLiteral("DEU")) {
    LiB_Sprache->setCurrentRow(0);
    Lbl_Sprache->setText(QStringLiteral("Deutsch"));
  } else if (Language == QStringLiteral("ENG")) {
    LiB_Sprache->setCurrentRow(1);
    Lbl_Sprache->setText(QStringLiteral("English"));
  }

  // Without a stored value the current Volume fraction is used: 0.75 gives 75.
  OptionsVolume = stored.volume.value_or(double(Volume) * 100.0);
  // Without the blocker, setValue would call LS_ReglerChange and apply the volume a second time.
  // The blocker ends with this scope.
  const QSignalBlocker quiet(LS_Regler);  // the volume is applied once, below
  LS_Regler->setValue(RoundHalfEven(OptionsVolume));
  Lbl_Lautstaerke->setText(QString::number(LS_Regler->value()));
  volume_.setVolume(OptionsVolume);
}

void TF_Options::Btn_SelectClick() {
  // A missing interval stops the selection here. A raised one is accepted with its new value, and
  // the user is told afterwards.
  const IntervalCheck interval = CheckInterval(Edt_SteuerTimer->text());
  if (interval.result == IntervalCheck::Missing) {
    Notify(true, intervalMissingText(), QString(), QString());
    return;
  }
  ComTimer = interval.ms;
  const int row = TLB_ComPort->currentRow();
  // Row 0 or no selection (-1) both mean no port, and any running test stops.
  if (row <= 0) {
    ComPortNr = kNoPort;
    Test->stop();
  } else {
    ComPortNr = TLB_ComPort->item(row)->text();
    // Pending events are handled before the test opens the chosen port.
    QCoreApplication::processEvents();
    Test->start(ComPortNr, ComTimer);
  }
  setCaption(Lbl_ComPort, ComPortNr);
  if (interval.result == IntervalCheck::Raised) {
    Edt_SteuerTimer->setText(QString::number(ComTimer));
    Notify(true, ID(100), QString(), QString());
  }
  // Saving becomes possible only after a selection, so Btn_SaveCom writes what was chosen.
  Btn_SaveCom->show();
}

template <typename Save>
void TF_Options::save(Save write) {
  try {
    write(OptionsFile(iniPath_.toStdString()));
    Lbl_Hinweis1->show();
  } catch (const std::exception& e) {
    Notify(true, QString::fromLocal8Bit(e.what()), QString(), QString());
  }
}

void TF_Options::Btn_SaveComClick() {
  // The lambda reads the globals when it runs, after Btn_SelectClick has set them.
  save([](OptionsFile f) { f.savePort(ComPortNr, ComTimer); });
}

void TF_Options::Btn_LanguageClick() {
  // With no row selected, Language stays as it was but is still saved.
  if (LiB_Sprache->currentRow() == 0) {
    Language = QStringLiteral("DEU");
    Lbl_Sprache->setText(QStringLiteral("Deutsch"));
  } else if (LiB_Sprache->currentRow() == 1) {
    Language = QStringLiteral("ENG");
    Lbl_Sprache->setText(QStringLiteral("English"));
  }
  save([](OptionsFile f) { f.saveLanguage(Language); });
}

void TF_Options::LS_ReglerChange() {
  // Each slider move is heard at once through volume_. Only Btn_SaveVolClick stores the value.
  OptionsVolume = LS_Regler->value();
  Lbl_Lautstaerke->setText(QString::number(LS_Regler->value()));
  volume_.setVolume(OptionsVolume);
}

void TF_Options::Btn_StartTestClick() {
  Btn_StopTest->show();
  // The volume on trial is the one on this window's slider.
  volume_.start(SongFile.toStdString(), OptionsVolume);
}

void TF_Options::Btn_StopTestClick() { volume_.stop(); }

void TF_Options::Btn_SaveVolClick() {
  // Any running trial is stopped before the value is stored.
  Btn_StopTest->hide();
  Btn_StopTestClick();
  // Half-even rounding: 62.5 gives 62, 63.5 gives 64.
  const int percent = RoundHalfEven(OptionsVolume);
  save([percent](OptionsFile f) {
    f.saveVolume(percent);
    // Volume changes only after saveVolume returned, so a failed save leaves it as it was.
    Volume = float(percent / 100.0);
  });
}

void TF_Options::Btn_ExitClick() { accept(); }

void TF_Options::done(int result) {
  // However the window is left (exit button, Escape, title bar): the port
  // goes back to the main window's polling and no trial keeps sounding.
  Test->stop();
  volume_.stop();
  QDialog::done(result);
}

void TF_Options::setHelpPage(int page) {
  // Page 20 is for the window as a whole; 21 to 23 are for the port, language and volume groups.
  setProperty("helpKeyword", Help_Prefix + QStringLiteral("promenix_hilfe.pdf#page=") + QString::number(page));
}

void TF_Options::showEvent(QShowEvent* event) {
  QDialog::showEvent(event);
  // Placing the controls again on each show also centres the window on the main window's current
  // area.
  FormResize();
  // Activation normally reads the settings; a platform that never activates
  // the window must still fill it.
  QTimer::singleShot(0, this, &TF_Options::FormActivate);
}

void TF_Options::resizeEvent(QResizeEvent* event) {
  QDialog::resizeEvent(event);
  FormResize();
}

void TF_Options::changeEvent(QEvent* event) {
  QDialog::changeEvent(event);
  // FormActivate guards itself, so this call and the queued one from showEvent run it only once.
  if (event->type() == QEvent::ActivationChange && isActiveWindow()) FormActivate();
}

void TF_Options::mousePressEvent(QMouseEvent* event) {
  // Only a click on the window itself: a group passes its own clicks on here too.
  if (!childAt(event->position().toPoint())) setHelpPage(20);
  QDialog::mousePressEvent(event);
}

bool TF_Options::eventFilter(QObject* watched, QEvent* event) {
  if (event->type() == QEvent::MouseButtonPress) {
    if (watched == GrB_ComPort || watched == GrB_ComPort->client()) setHelpPage(21);
    if (watched == GrB_Language || watched == GrB_Language->client()) setHelpPage(22);
    if (watched == GrB_Volume || watched == GrB_Volume->client()) setHelpPage(23);
  }
  // Every event is passed on: the filter only picks the help page and never consumes the click.
  return QDialog::eventFilter(watched, event);
}
