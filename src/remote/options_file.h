// OptionsFile: the settings the options window reads from and writes to the
// configuration file, promenix.ini.
//
// Each save changes only its own keys ([Init] ComPortNr and ComTimer,
// [Language] Language, [Init] Volume) in place through IniFile, so every
// other byte of the file stays as it was; a key that is missing is added.
// A save that cannot write the file throws std::runtime_error with the
// path and the system's reason; the file is then unchanged.
//
// CheckInterval judges the polling interval the caller typed: the remote
// button is polled no faster than every 50 ms, since a faster poll only
// loads the machine and a press lasts far longer.
#pragma once

#include <QString>
#include <optional>
#include <string>

class OptionsFile {
 public:
  // `path` names the configuration file the program read at start.
  explicit OptionsFile(std::string path);

  struct Stored {
    QString comPortNr;              // "0" when absent
    std::optional<int> comTimer;    // none when absent or not a whole number
    std::optional<double> volume;   // percent; none when absent or not a number
  };
  // Reads the file anew (it may have been changed since the start).
  Stored read() const;

  void savePort(const QString& comPortNr, int comTimer);
  void saveLanguage(const QString& language);
  void saveVolume(int percent);

 private:
  std::string path_;
};

struct IntervalCheck {
  enum Result { Missing, Accepted, Raised };
  Result result = Missing;
  int ms = 0;  // the interval to use (50 when raised); 0 when missing
};
inline constexpr int kMinPollInterval = 50;
// An empty or non-numeric text is Missing; below 50 ms is Raised to 50.
IntervalCheck CheckInterval(const QString& text);
