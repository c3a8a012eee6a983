/*
 * Builds and drives the start window: the constructor lays out the labels, logo, buttons and a
 * hidden wait panel, then runs the start-up checks at once. FormResize places every control from
 * ComputeStartLayout on each show and resize. FormActivate refreshes the title, version and help
 * properties on show and on every activation. The shared StartAbort flag is checked at each stage,
 * and ProgEnde closes the window as soon as it is set. The Start button runs the song-file check,
 * hands over to ShowMainWindow, and closes the window afterwards in every outcome.
 */
#include "u_main.h"

#include <QApplication>
#include <QCoreApplication>
#include <QFrame>
#include <QLabel>
#include <QPushButton>
#include <QScreen>

#include "dbase/error.h"
#include "program_logo.h"
#include "start_checks.h"
#include "start_layout.h"
#include "u_fonttest.h"
#include "u_global.h"
#include "u_neuindiz.h"

using namespace u_global;

namespace {

// Style sheet colour given to every label centredLabel creates.
const char* const kBlue = "color: #1f4e9c;";

// Creates a centred blue label of the given pixel height, owned by parent. The accessible name is
// taken from the initial text, so later changes go through setLabel to keep the two equal.
QLabel* centredLabel(QWidget* parent, const char* name, int pixelSize, const QString& text = QString()) {
  auto* label = new QLabel(text, parent);
  label->setObjectName(QString::fromLatin1(name));
  label->setAlignment(Qt::AlignCenter);
  label->setStyleSheet(QString::fromLatin1(kBlue));
  QFont font = label->font();
  font.setPixelSize(pixelSize);
  label->setFont(font);
  label->setAccessibleName(text);
  return label;
}

// Sets the visible text and the accessible name together, so screen readers announce what is
// shown.
void setLabel(QLabel* label, const QString& text) {
  label->setText(text);
  label->setAccessibleName(text);
}

// Screen size for the layout: the configured ScreenWidth and ScreenHeight when both are positive,
// else the primary screen, else kStartWindowSize when there is no screen at all.
QSize screenSize() {
  if (ScreenWidth > 0 && ScreenHeight > 0) return QSize(ScreenWidth, ScreenHeight);
  QScreen* screen = QGuiApplication::primaryScreen();
  return screen ? screen->size() : kStartWindowSize;
}

}  // namespace

// The checks run here, before the window is ever shown. When they set StartAbort, FormCreate
// already closes the window.
TF_Main::TF_Main(QWidget* parent) : QWidget(parent) {
  buildControls();
  FormCreate();
}

void TF_Main::buildControls() {
  setObjectName(QStringLiteral("F_Main"));
  // A window that keeps its size, with only a minimise button, in the task bar.
  setWindowFlags(Qt::Window | Qt::CustomizeWindowHint | Qt::WindowTitleHint | Qt::WindowMinimizeButtonHint);
  setWindowIcon(ProgramIcon());
  resize(kStartWindowSize);

  // The copied font keeps the 85 px size centredLabel set; the family list falls back to DejaVu
  // Sans when no rounded face is installed.
  Lbl_Titel = centredLabel(this, "Lbl_Titel", 85, Titel);
  QFont rounded = Lbl_Titel->font();
  rounded.setFamilies({QStringLiteral("Arial Rounded MT Bold"), QStringLiteral("Nunito"),
                       QStringLiteral("Comfortaa"), QStringLiteral("DejaVu Sans")});
  rounded.setBold(true);
  Lbl_Titel->setFont(rounded);
  Lbl_CopyRight = centredLabel(this, "Lbl_CopyRight", 16);
  Lbl_Version = centredLabel(this, "Lbl_Version", 13);

  Img_Logo = new QLabel(this);
  Img_Logo->setObjectName(QStringLiteral("Img_Logo"));
  Img_Logo->setAccessibleName(QStringLiteral("Logo"));
  Img_Logo->setPixmap(ProgramLogo(220));

  Btn_Start = new QPushButton(QStringLiteral("Start"), this);
  Btn_Start->setObjectName(QStringLiteral("Btn_Start"));
  Btn_Start->setAccessibleName(QStringLiteral("Start"));
  Btn_Start->setDefault(true);  // Enter presses it
  connect(Btn_Start, &QPushButton::clicked, this, &TF_Main::Btn_StartClick);

  Btn_Fonttest = new QPushButton(QStringLiteral("Fonttest"), this);
  Btn_Fonttest->setObjectName(QStringLiteral("Btn_Fonttest"));
  Btn_Fonttest->setAccessibleName(QStringLiteral("Fonttest"));
  // The fixed size matters because FormResize passes it to ComputeStartLayout.
  Btn_Fonttest->resize(75, 25);
  Btn_Fonttest->hide();  // a developer's tool, never shown to the caller
  connect(Btn_Fonttest, &QPushButton::clicked, this, &TF_Main::Btn_FonttestClick);

  Pan_Warten = new QFrame(this);
  Pan_Warten->setObjectName(QStringLiteral("Pan_Warten"));
  Pan_Warten->setAccessibleName(QStringLiteral("Bitte warten ..."));
  Pan_Warten->setFrameShape(QFrame::Box);
  Pan_Warten->setLineWidth(1);
  Pan_Warten->setStyleSheet(QStringLiteral("QFrame#Pan_Warten { background: white; border: 1px solid black; }"));
  // ComputeStartLayout reads this 200 x 115 size; the three 198 px wide labels below sit inside
  // its 1 px border.
  Pan_Warten->resize(200, 115);
  // The two texts are German in both languages.
  Lbl_BitteWarten = centredLabel(Pan_Warten, "Lbl_BitteWarten", 13, QStringLiteral("Bitte warten ..."));
  Lbl_IchPruefe = centredLabel(Pan_Warten, "Lbl_IchPruefe", 13, QStringLiteral("Ich prüfe die Integrität"));
  Lbl_Fortschritt = centredLabel(Pan_Warten, "Lbl_Fortschritt", 13);
  Lbl_BitteWarten->setGeometry(1, 15, 198, 25);
  Lbl_IchPruefe->setGeometry(1, 45, 198, 25);
  Lbl_Fortschritt->setGeometry(1, 75, 198, 25);
  Pan_Warten->hide();

  Btn_Start->setFocus();
}

// Skips all checks when the configuration already failed. CheckTableAndMemoFiles may set
// StartAbort itself, which also skips the index loop.
void TF_Main::FormCreate() {
  if (StartAbort) {  // the configuration failed
    ProgEnde();
    return;
  }
  CheckTableAndMemoFiles();
  if (!StartAbort) {
    // The rebuild recreates every index, so normally only the first missing
    // one opens the window; one still missing afterwards opens it again. A
    // rebuild that failed would fail the same way again: the user has seen
    // why once.
    for (const QString& index : IndexFiles()) {
      // An index that is present needs nothing; for a missing one the reorganisation dialog runs
      // modally.
      if (IsInDataFolder(index)) continue;
      TF_NeuIndiz reorganisation;
      reorganisation.exec();
      if (!reorganisation.succeeded()) break;
    }
  }
  // The wait panel is shown and painted through processEvents, then shown again so it is raised
  // above anything those events changed.
  setLabel(Lbl_CopyRight, OwnerNotice);
  showWaitPanel(true);
  QCoreApplication::processEvents();
  showWaitPanel(true);
  if (StartAbort)
    ProgEnde();
  else
    showWaitPanel(false);
}

// Stays silent after a failed start.
void TF_Main::FormActivate() {
  // Every top-level window has its task-bar button in Qt; nothing to do.
  if (StartAbort) return;
  setWindowTitle(Titel);
  QApplication::setApplicationDisplayName(Titel);
  setLabel(Lbl_Titel, Titel);
  // Version line: text 66, a colon and a space, then ProgVersion.
  setLabel(Lbl_Version, ID(66) + QStringLiteral(": ") + ProgVersion);
  // The help system (F1) reads these when this window has the focus.
  setProperty("helpBase", QStringLiteral("file://") + Help_Path);
  setProperty("helpPrefix", Help_Prefix);
  setProperty("helpKeyword", Help_Prefix + QStringLiteral("promenix_hilfe.pdf"));
}

void TF_Main::FormResize() {
  if (StartAbort) return;
  // The layout depends on the screen, the current window size and the sizes of the wait panel and
  // the font-test button. A resize re-enters here through resizeEvent; the second pass finds the
  // size already right and only places the controls.
  const StartLayout l = ComputeStartLayout(screenSize(), size(), Pan_Warten->size(), Btn_Fonttest->size());
  move(l.window.topLeft());
  if (size() != l.window.size()) resize(l.window.size());  // comes back here once more
  Lbl_Titel->setGeometry(l.titel);
  Lbl_CopyRight->setGeometry(l.copyRight);
  Lbl_Version->setGeometry(l.version);
  Img_Logo->setGeometry(l.logo);
  Pan_Warten->setGeometry(l.warten);
  Btn_Start->setGeometry(l.start);
  Btn_Fonttest->setGeometry(l.fonttest);
}

void TF_Main::Btn_StartClick() {
  // Hidden first, so the long check cannot be started twice.
  Btn_Start->hide();  // it cannot be pressed twice
  Lbl_Fortschritt->clear();
  showWaitPanel(true);
  // Lets the panel paint before the blocking check starts.
  QCoreApplication::processEvents();  // draw "Bitte warten ..."

  // Starts at 1; the value after the check is the running number shown in the failure message.
  int runningNumber = 1;
  try {
    // Progress is written as "done / total", e.g. "120 / 4000".
    const bool allThere = CheckSongFiles(SongCount, runningNumber, [this](int done, int total) {
      setLabel(Lbl_Fortschritt, QStringLiteral("%1 / %2").arg(done).arg(total));
    });
    if (!allThere) {
      StartAbort = true;
      // First line: "File #n " followed by the music folder, a slash, SongFile, a space and text
      // 23; the third line is text 107.
      Notify(true,
             QStringLiteral("File #%1 ").arg(runningNumber) + Music_Lw + QStringLiteral("/") + SongFile +
                 QStringLiteral(" ") + ID(23),
             QString(), ID(107));
    }
  } catch (const dbase::Error& e) {  // the catalogue cannot be read
    // A catalogue error gets the same treatment as a missing file: the run ends after the message.
    StartAbort = true;
    Notify(true, QString::fromUtf8(e.what()), QString(), QStringLiteral("Click to terminate the program."));
  }
  // The panel is hidden in every outcome, before any window follows.
  showWaitPanel(false);

  if (!StartAbort) {
    // ShowMainWindow shows the main window modally, so control comes back here only once it has
    // closed.
    hide();
    if (ShowMainWindow) ShowMainWindow();
  }
  // Closing this first window ends the program, whether the check passed or not.
  ProgEnde();
}

void TF_Main::Btn_FonttestClick() {
  // A modal dialog on the stack, destroyed when exec returns.
  TF_Fonttest fonttest(this);
  fonttest.exec();
}

void TF_Main::ProgEnde() { close(); }

void TF_Main::showWaitPanel(bool shown) {
  Pan_Warten->setVisible(shown);
  // Raised so the panel stays above the logo and the labels it overlaps.
  if (shown) Pan_Warten->raise();
}

void TF_Main::resizeEvent(QResizeEvent* event) {
  QWidget::resizeEvent(event);
  // Runs on every resize, including the one FormResize itself requests.
  FormResize();
}

void TF_Main::showEvent(QShowEvent* event) {
  QWidget::showEvent(event);
  // Layout comes before activation, and the focus returns to Start each time the window is shown.
  FormResize();
  FormActivate();
  Btn_Start->setFocus();
}

void TF_Main::changeEvent(QEvent* event) {
  QWidget::changeEvent(event);
  // ActivationChange fires both on gaining and on losing activation; only gaining refreshes the
  // texts.
  if (event->type() == QEvent::ActivationChange && isActiveWindow()) FormActivate();
}
