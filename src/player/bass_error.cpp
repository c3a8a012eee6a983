/*
 * Maps an audio error code to its name by a direct lookup in a table indexed from code -1, so the
 * error report can print a name instead of a number. A code outside the table, or one whose entry
 * is empty, yields an empty QString.
 */
#include "bass_error.h"

#include <array>

QString BassErrorName(int code) {
  // Index = code + 1; empty entries are codes without a name.
  static const std::array<const char*, 49> kNames = {
      "BASS_ERROR_UNKNOWN",  "BASS_OK",           "BASS_ERROR_MEM",       "BASS_ERROR_FILEOPEN",
      "BASS_ERROR_DRIVER",   "BASS_ERROR_BUFLOST", "BASS_ERROR_HANDLE",   "BASS_ERROR_FORMAT",
      "BASS_ERROR_POSITION", "BASS_ERROR_INIT",   "BASS_ERROR_START",     "",
      "",                    "",                  "",                     "BASS_ERROR_ALREADY",
      "",                    "",                  "BASS_ERROR_NOTAUDIO",  "BASS_ERROR_NOCHAN",
      "BASS_ERROR_ILLTYPE",  "BASS_ERROR_ILLPARAM", "BASS_ERROR_NO3D",    "BASS_ERROR_NOEAX",
      "BASS_ERROR_DEVICE",   "BASS_ERROR_NOPLAY", "BASS_ERROR_FREQ",      "",
      "BASS_ERROR_NOTFILE",  "",                  "BASS_ERROR_NOHW",      "",
      "BASS_ERROR_EMPTY",    "BASS_ERROR_NONET",  "BASS_ERROR_CREATE",    "BASS_ERROR_NOFX",
      "",                    "",                  "BASS_ERROR_NOTAVAIL",  "BASS_ERROR_DECODE",
      "BASS_ERROR_DX",       "BASS_ERROR_TIMEOUT", "BASS_ERROR_FILEFORM", "BASS_ERROR_SPEAKER",
      "BASS_ERROR_VERSION",  "BASS_ERROR_CODEC",  "BASS_ERROR_ENDED",     "BASS_ERROR_BUSY",
      "BASS_ERROR_UNSTREAMABLE"};
  // The range check keeps the index within the 49 entries, 0 to 48. For example, code -1 reads
  // entry 0, BASS_ERROR_UNKNOWN, and code 3 reads entry 4, BASS_ERROR_DRIVER.
  if (code < -1 || code > 47) return QString();
  return QString::fromLatin1(kNames[static_cast<size_t>(code + 1)]);
}
