/*
 * Reads the configuration file into the program's global settings, lays out the main frames from
 * the screen size, and provides the message and tone functions used at start-up.
 * ReadConfigurationFor() checks the screen, file, encoding, [Init] section, window size and file
 * version in that order and stops with StartAbort set at the first failure. Only then does it
 * write the computed sizes back, read paths, language texts and help location, and probe the
 * serial port. Messages go through a replaceable box function and tones through a replaceable
 * sink, both kept in function-local statics.
 */
#include "u_global.h"

#include <QApplication>
#include <QCoreApplication>
#include <QDir>
#include <QElapsedTimer>
#include <QFile>
#include <QGuiApplication>
#include <QMessageBox>
#include <QScreen>
#include <QStringDecoder>
#include <QThread>
#include <cstdio>

#include "ini_file.h"
#include "u_COMPort.h"

namespace u_global {

namespace {

const char* const kIniFile = "promenix.ini";
const QString kTerminate = QStringLiteral("Click to terminate the program.");
const QString kSupportAddress = QStringLiteral("support@promenix.example");

// With this environment variable set, messages are printed to stderr instead of shown in a box,
// and tones are also logged there.
bool diagnosticsToStderr() { return qEnvironmentVariableIsSet("PROMENIX_NOTIFY_STDERR"); }

void showBox(const QString& text) {
  if (diagnosticsToStderr()) {
    QString oneLine = text;
    // Line breaks in notices are carriage returns (see NotifyText); they become " | " here to keep
    // one output line, and '\n' below for the box.
    oneLine.replace(QChar(13), QStringLiteral(" | "));
    std::fprintf(stderr, "NOTIFY: %s\n", oneLine.toUtf8().constData());
    return;
  }
  QString shown = text;
  shown.replace(QChar(13), QChar('\n'));
  QMessageBox::information(nullptr, Titel.isEmpty() ? QStringLiteral("Promenix") : Titel, shown,
                           QMessageBox::Ok);
}

std::function<void(int)>& toneStart() {
  static std::function<void(int)> start = [](int) {
    // Without a QApplication, for example under a console-only core application, the default tone
    // is silent.
    if (qobject_cast<QApplication*>(QCoreApplication::instance())) QApplication::beep();
  };
  return start;
}
std::function<void()>& toneStop() {
  static std::function<void()> stop = [] {};
  return stop;
}

void defaultTone(int hz, int ms) {
  if (diagnosticsToStderr()) std::fprintf(stderr, "TONE: %d Hz %d ms\n", hz, ms);
  toneStart()(hz);
  // Blocks for ms while processing events, so the tone lasts the same time whatever the device
  // does.
  WaitMs(ms);
  toneStop()();
}

NotifyBox& notifyBox() {
  static NotifyBox box = showBox;
  return box;
}
ToneSink& toneSink() {
  static ToneSink sink = defaultTone;
  return sink;
}
QSize& screenOverride() {
  // A default QSize is invalid, so no override applies until one is set.
  static QSize size;
  return size;
}

QString str(const std::string& s) { return QString::fromUtf8(s); }

bool isValidUtf8(const std::string& bytes) {
  // Any invalid byte sequence sets hasError(); the decoded text itself is discarded.
  QStringDecoder decoder(QStringDecoder::Utf8, QStringDecoder::Flag::Stateless);
  (void)decoder.decode(QByteArrayView(bytes.data(), qsizetype(bytes.size())));
  return !decoder.hasError();
}

// A whole number, or nullopt (blanks around it allowed).
std::optional<int> toInt(const std::optional<std::string>& v) {
  if (!v) return std::nullopt;
  bool ok = false;
  // Empty text, any other character than digits with blanks at the ends, and numbers outside int
  // all fail: " 12 " gives 12 and "12px" gives nullopt.
  int n = str(*v).trimmed().toInt(&ok);
  return ok ? std::optional<int>(n) : std::nullopt;
}

// A decimal number with '.' or ',' as separator, or nullopt.
std::optional<double> toNumber(const std::optional<std::string>& v) {
  if (!v) return std::nullopt;
  bool ok = false;
  // A comma becomes a point, so "0,75" reads as 0.75; a value with both separators, such as
  // "1,000.5", fails.
  double d = str(*v).trimmed().replace(QChar(','), QChar('.')).toDouble(&ok);
  return ok ? std::optional<double>(d) : std::nullopt;
}

QString shown(const std::optional<std::string>& v) {
  // Used in messages to tell an empty value ("") from an absent key.
  return v ? QStringLiteral("\"%1\"").arg(str(*v)) : QStringLiteral("(fehlt / missing)");
}

void abortStart(const QString& de, const QString& en, const QString& last = kTerminate) {
  StartAbort = true;
  Notify(true, de, en, last);
}

QSize primaryScreenSize() {
  if (screenOverride().isValid()) return screenOverride();
  if (auto* app = qobject_cast<QGuiApplication*>(QCoreApplication::instance()))
    if (QScreen* s = app->primaryScreen()) return s->size();
  // Without a GUI application or a primary screen the size is 0 x 0, which the resolution check
  // then rejects.
  return QSize(0, 0);
}

void testSerialPort() {
  ComPortOK = false;
  // Port "0" means none is configured; ComPortOK stays false and nothing is tried.
  if (ComPortNr == QStringLiteral("0")) return;
  try {
    TComPort port(0);
    if (port.Open(ComPortNr + QStringLiteral(":9600,N,8,1"))) {
      QCoreApplication::processEvents();
      port.Close();
      QCoreApplication::processEvents();
      ComPortOK = true;
    }
  } catch (...) {
    // A port that throws while being opened is treated as no port for the rest of the run.
    ComPortNr = QStringLiteral("0");
    ComPortOK = false;
  }
  QCoreApplication::processEvents();
}

}  // namespace

Frames ComputeFrames(int sw, int sh, int mb, int mh) {
  Frames f;
  // Zoom is a percentage of a 1920 x 1080 reference: a screen 1366 wide gives 71.15, which rounds
  // to 71.
  f.Zoom_X = RoundHalfEven(sw * 100.0 / 1920.0);
  f.Zoom_Y = RoundHalfEven(sh * 100.0 / 1080.0);
  // With a 1920 x 1080 screen and a 1152 x 864 window, MenuOben is 108, MenuLinks is 384 and the
  // playlist frame starts at 590, 175. A screen lower than 1080 puts the window at the top.
  f.MenuOben = sh >= 1080 ? RoundHalfEven((sh - mh) * 0.5) : 0;
  f.MenuLinks = RoundHalfEven((sw - mb) * 0.5);
  f.PlaylistFrame = {RoundHalfEven((sw - 740) * 0.5), RoundHalfEven((sh - 730) * 0.5), 740, 730};
  return f;
}

QString NotifyText(const QString& m1, const QString& m2, const QString& m3) {
  // The last non-empty text sets the count, so an empty middle text still yields an empty line:
  // "a", "", "c" gives a, CR, CR, c.
  const int lines = !m3.isEmpty() ? 3 : !m2.isEmpty() ? 2 : !m1.isEmpty() ? 1 : 0;
  const QChar cr(13);
  switch (lines) {
    case 1: return m1;
    case 2: return m1 + cr + m2;
    case 3: return m1 + cr + m2 + cr + m3;
    default: return QString();
  }
}

// Restores the values ReadConfigurationFor starts from, including the fallbacks ComTimer 100 and
// Volume 1.0; IDText is cleared from index 0 on.
void ResetSettings() {
  Titel.clear();
  MTIni.clear();
  MDBF_Lw.clear(); Music_Lw.clear(); NewRec_Lw.clear(); Res_Lw.clear();
  Sich_Lw.clear(); Backup_Lw.clear(); MTHelp.clear();
  ComPortNr = QStringLiteral("0");
  ComTimer = 100;
  Volume = 1.0f;
  Language.clear(); Help_DE.clear(); Help_DE_Prefix.clear(); Help_EN.clear(); Help_EN_Prefix.clear();
  ScreenWidth = ScreenHeight = 0;
  Zoom_X = Zoom_Y = 100;
  MenuLinks = MenuOben = MenuBreit = MenuHoehe = 0;
  LyricsFrame = RecordsFrame = ModulesFrame = PlaylistFrame = TFrame{};
  Help_Path.clear(); Help_Prefix.clear(); Prog_Path.clear(); ProgVersion.clear(); OwnerNotice.clear();
  StartAbort = false;
  ComPortOK = false;
  SongFile.clear();
  MissingFile.clear();
  MenuBreit0 = 0;
  CurrentSongNr = CurrentModuleNr = CurrentGimmickNr = 1;
  ModulesMode = true;
  SearchFocus = false;
  LyricsZoom = ModulesZoom = GimmicksZoom = 1.0;
  for (QString& t : IDText) t.clear();
}

void ReadConfiguration() { ReadConfigurationFor(primaryScreenSize()); }

void ReadConfigurationFor(QSize screen) {
  // 1. The windows are laid out for at least 1152 x 864.
  if (screen.width() < 1152 || screen.height() < 864) {
    abortStart(QStringLiteral("Die Bildschirmauflösung muss mindestens betragen: "),
               QStringLiteral("The screen resolution must be greater or equal: 1152 x 864"));
    return;
  }
  // 2. The configuration file in the working directory.
  if (!QFile::exists(QString::fromLatin1(kIniFile))) {
    StartAbort = true;
    // The message names a fixed path, not the working directory that was actually searched.
    Notify(true, QStringLiteral("The file: ") + QStringLiteral("/Promenix/promenix.ini") +
                     QStringLiteral(" is missing!"),
           QString(), kTerminate);
    return;
  }
  IniFile ini(kIniFile);
  if (!isValidUtf8(ini.contents())) {
    abortStart(QStringLiteral("Die Datei promenix.ini ist keine gültige UTF-8-Textdatei!"),
               QStringLiteral("The file promenix.ini is not a valid UTF-8 text file!"));
    return;
  }
  if (!ini.hasSection("Init")) {
    abortStart(QStringLiteral("In der Datei promenix.ini fehlt der Abschnitt [Init]!"),
               QStringLiteral("The file promenix.ini has no [Init] section!"));
    return;
  }
  // An absent key gives the fallback; a key that is present with an empty value gives the empty
  // string.
  auto read = [&](const char* section, const char* key, const char* fallback = "") {
    return str(ini.readString(section, key, fallback));
  };

  // 3.-4.
  ProgVersion = VersionText() + QStringLiteral("/32-Bit");
  Titel = read("Init", "Titel");
  OwnerNotice = QStringLiteral("Promenix – made by callers, for callers");

  // 5. Screen and main-window size. The window cannot be laid out without a
  // width and a height, so a bad value stops the start before anything is written.
  ScreenWidth = screen.width();
  ScreenHeight = screen.height();
  for (const char* key : {"MenuBreit", "MenuHoehe"}) {
    auto raw = ini.value("Init", key);
    auto n = toInt(raw);
    // Zero, negative and unreadable sizes stop the start here, before ComputeFrames runs and
    // before anything is written.
    if (!n || *n <= 0) {
      abortStart(QStringLiteral("promenix.ini: [Init] %1 = %2 ist keine gültige ganze Zahl!")
                     .arg(QString::fromLatin1(key), shown(raw)),
                 QStringLiteral("promenix.ini: [Init] %1 = %2 is not a valid whole number!")
                     .arg(QString::fromLatin1(key), shown(raw)));
      return;
    }
    (QByteArray(key) == "MenuBreit" ? MenuBreit : MenuHoehe) = *n;
  }

  // 6. Zoom and frames.
  MenuBreit0 = MenuBreit;
  const Frames f = ComputeFrames(ScreenWidth, ScreenHeight, MenuBreit, MenuHoehe);
  Zoom_X = f.Zoom_X;
  Zoom_Y = f.Zoom_Y;
  MenuLinks = f.MenuLinks;
  MenuOben = f.MenuOben;
  LyricsFrame = RecordsFrame = ModulesFrame = TFrame{MenuLinks, MenuOben, MenuBreit, MenuHoehe};
  PlaylistFrame = f.PlaylistFrame;

  // 7. The file must be of the version this program reads; nothing is written otherwise.
  MTIni = read("Init", "MTIni", "0");
  // The comparison is exact, and an absent key reads as "0"; a mismatch stops the start before
  // step 8 writes anything.
  if (MTIni != ReqIniVersion) {
    abortStart(QStringLiteral("Falsche Version der promenix.ini!"),
               QStringLiteral("Wrong version of promenix.ini!"),
               QStringLiteral("Please contact: ") + kSupportAddress);
    return;
  }

  // 8. Write back what this start found.
  try {
    const std::pair<const char*, int> values[] = {
        {"ScreenHeight", ScreenHeight}, {"ScreenWidth", ScreenWidth}, {"MenuHoehe", MenuHoehe},
        {"MenuBreit", MenuBreit},       {"MenuOben", MenuOben},       {"MenuLinks", MenuLinks},
        {"Zoom_X", Zoom_X},             {"Zoom_Y", Zoom_Y}};
    // Each writeString stores the whole file, so these nine writes rewrite it nine times; a
    // failure stops at that key and leaves the earlier keys written.
    for (const auto& [key, value] : values) ini.writeString("Init", key, std::to_string(value));
    ini.writeString("Init", "Version", ProgVersion.toStdString());
  } catch (const std::exception& e) {
    // A read-only configuration must not keep the caller from the dance.
    Notify(true, QStringLiteral("promenix.ini konnte nicht geschrieben werden:"),
           QString::fromUtf8(e.what()), QString());
  }

  // 9.-12.
  Sich_Lw = read("Init", "Sich_Lw");
  MDBF_Lw = read("Init", "MDBF_Lw");
  Music_Lw = read("Init", "Music_Lw");
  Backup_Lw = read("Init", "Backup_Lw");
  NewRec_Lw = read("Init", "NewRec_Lw");
  Res_Lw = read("Init", "Res_Lw");
  Language = read("Language", "Language");
  Help_DE = read("Language", "Help_DE");
  Help_DE_Prefix = read("Language", "Help_DE_Prefix");
  Help_EN = read("Language", "Help_EN");
  Help_EN_Prefix = read("Language", "Help_EN_Prefix");
  MTHelp = read("Init", "MTHelp");
  // Without an application instance, the working directory takes the place of the program
  // directory.
  Prog_Path = QCoreApplication::instance()
                  ? QDir(QCoreApplication::applicationDirPath()).absolutePath() + QDir::separator()
                  : QDir::currentPath() + QDir::separator();
  ComPortNr = read("Init", "ComPortNr");

  // A bad polling interval or volume is not worth refusing the start for:
  // say which key is wrong and go on with a safe value.
  {
    auto raw = ini.value("Init", "ComTimer");
    auto n = toInt(raw);
    // A value below 50 ms or an unreadable one gives 100 ms; the user is told, and the start goes
    // on.
    const bool good = n && *n >= 50;
    ComTimer = good ? *n : 100;
    if (!good)
      Notify(true,
             QStringLiteral("promenix.ini: [Init] ComTimer = %1 ist kein gültiges Intervall "
                            "(mindestens 50 ms); es gilt 100 ms.").arg(shown(raw)),
             QStringLiteral("promenix.ini: [Init] ComTimer = %1 is not a valid interval "
                            "(at least 50 ms); 100 ms is used.").arg(shown(raw)),
             QString());
  }
  {
    auto raw = ini.value("Init", "Volume");
    auto v = toNumber(raw);
    const bool good = v && *v >= 0.0 && *v <= 100.0;
    // The file holds a percentage, kept as a factor from 0 to 1: 75 gives 0.75, and anything
    // outside 0 to 100 gives 1.0.
    Volume = good ? float(*v / 100.0) : 1.0f;
    if (!good)
      Notify(true,
             QStringLiteral("promenix.ini: [Init] Volume = %1 ist keine Zahl von 0 bis 100; "
                            "es gilt 100.").arg(shown(raw)),
             QStringLiteral("promenix.ini: [Init] Volume = %1 is not a number from 0 to 100; "
                            "100 is used.").arg(shown(raw)),
             QString());
  }

  // 13. The interface texts of the chosen language.
  const std::string section = Language.toStdString();
  for (int i = 1; i <= kTextCount; ++i)
    IDText[size_t(i)] = str(ini.readString(section, "ID" + std::to_string(i)));

  // 15. Help location; the language code is compared exactly.
  if (Language == QStringLiteral("DEU")) {
    Help_Path = Help_DE + QStringLiteral("/");
    Help_Prefix = Help_DE_Prefix;
  } else if (Language == QStringLiteral("ENG")) {
    Help_Path = Help_EN + QStringLiteral("/");
    Help_Prefix = Help_EN_Prefix;
  } else {
    Help_Path.clear();
    Help_Prefix.clear();
  }

  // 16. Is the remote button's port there?
  testSerialPort();
}

void Notify(bool beep, const QString& m1, const QString& m2, const QString& m3) {
  const QString text = NotifyText(m1, m2, m3);
  // The tone plays, blocking for its length, before the box appears; with all texts empty only the
  // tone is given.
  if (beep) Tone(880, 250);
  if (!text.isEmpty()) notifyBox()(text);
}

void Tone(int hz, int ms) { toneSink()(hz, ms); }

void WaitMs(int ms) {
  QCoreApplication* app = QCoreApplication::instance();
  QElapsedTimer timer;
  timer.start();
  while (timer.elapsed() < ms) {
    if (!app || QCoreApplication::closingDown()) return;
    // Events are handled for up to 5 ms per pass, with a 1 ms sleep between passes, and the wait
    // returns early once the application is closing down.
    QCoreApplication::processEvents(QEventLoop::AllEvents, 5);
    QThread::msleep(1);
  }
}

QString VersionText() {
  return QStringLiteral("%1.%2.%3 Build %4")
      .arg(PROMENIX_VERSION_MAJOR)
      .arg(PROMENIX_VERSION_MINOR)
      .arg(PROMENIX_VERSION_PATCH)
      .arg(PROMENIX_BUILD_NUMBER);
}

QStringList ListFiles(const QString& folder, const QString& mask) {
  QDir dir(folder);
  // Hidden and system files are included; the result holds only names, sorted by name.
  return dir.entryList(QStringList{mask}, QDir::Files | QDir::Hidden | QDir::System, QDir::Name);
}

NotifyBox SetNotifyBox(NotifyBox box) {
  NotifyBox old = notifyBox();
  // An empty function restores the message box, and the previous function is returned so that a
  // caller can put it back.
  notifyBox() = box ? std::move(box) : NotifyBox(showBox);
  return old;
}

ToneSink SetToneSink(ToneSink sink) {
  ToneSink old = toneSink();
  // An empty function restores the default tone, and the previous sink is returned.
  toneSink() = sink ? std::move(sink) : ToneSink(defaultTone);
  return old;
}

void SetToneDevice(std::function<void(int hz)> start, std::function<void()> stop) {
  // Unlike the setters above, these are stored as given, with no default put back for an empty
  // function.
  toneStart() = std::move(start);
  toneStop() = std::move(stop);
}

// An invalid size, such as a default QSize, switches back to the real screen.
void SetScreenSizeOverride(QSize size) { screenOverride() = size; }

}  // namespace u_global
