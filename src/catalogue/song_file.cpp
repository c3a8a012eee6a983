/*
 * A recording name that is empty or contains "/", "\" or ".." gives no path. Any other name gives
 * folder/name.mp3.
 */
#include "song_file.h"

std::optional<QString> songFilePath(const QString& musicFolder, const QString& recordName) {
  if (recordName.isEmpty() || recordName.contains(QLatin1Char('/')) || recordName.contains(QLatin1Char('\\')) ||
      recordName.contains(QStringLiteral("..")))
    return std::nullopt;
  return musicFolder + QLatin1Char('/') + recordName + QStringLiteral(".mp3");
}
