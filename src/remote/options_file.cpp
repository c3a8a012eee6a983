/*
 * Reads and writes the options keys through IniFile, which opens the file anew for each call. read
 * leaves a value empty when its key is missing or cannot be parsed, and falls back to "0" for the
 * port.
 */
#include "options_file.h"

#include "ini_file.h"

OptionsFile::OptionsFile(std::string path) : path_(std::move(path)) {}

OptionsFile::Stored OptionsFile::read() const {
  IniFile ini(path_);
  Stored s;
  s.comPortNr = QString::fromStdString(ini.readString("Init", "ComPortNr", "0"));
  bool ok = false;
  // A key holding "abc", or a missing one, leaves comTimer empty rather than 0.
  const int timer = QString::fromStdString(ini.readString("Init", "ComTimer")).trimmed().toInt(&ok);
  if (ok) s.comTimer = timer;
  // The file may carry a decimal comma from an older edit; the window writes whole numbers.
  QString volume = QString::fromStdString(ini.readString("Init", "Volume")).trimmed();
  volume.replace(QLatin1Char(','), QLatin1Char('.'));
  const double v = volume.toDouble(&ok);
  // "42,5" reads as 42.5; a value outside 0 to 100 is dropped.
  if (ok && v >= 0.0 && v <= 100.0) s.volume = v;
  return s;
}

void OptionsFile::savePort(const QString& comPortNr, int comTimer) {
  IniFile ini(path_);
  ini.writeString("Init", "ComPortNr", comPortNr.toStdString());
  ini.writeString("Init", "ComTimer", std::to_string(comTimer));
}

void OptionsFile::saveLanguage(const QString& language) {
  IniFile(path_).writeString("Language", "Language", language.toStdString());
}

void OptionsFile::saveVolume(int percent) {
  IniFile(path_).writeString("Init", "Volume", std::to_string(percent));
}

IntervalCheck CheckInterval(const QString& text) {
  const QString t = text.trimmed();
  bool digitsOnly = !t.isEmpty();
  for (QChar c : t) digitsOnly = digitsOnly && c >= QLatin1Char('0') && c <= QLatin1Char('9');
  // Only digits count, and at most nine of them, so the value fits an int. "", "12a" and "-5" are
  // Missing, "30" is Raised to 50, and "0080" is Accepted as 80.
  if (!digitsOnly || t.size() > 9) return {};
  const int ms = t.toInt();
  if (ms < kMinPollInterval) return {IntervalCheck::Raised, kMinPollInterval};
  return {IntervalCheck::Accepted, ms};
}
