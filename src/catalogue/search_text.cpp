/*
 * Removes the first "+" and the first "-" from the typed text and adds +1 or -1 to the volume
 * steps for each one found.
 */
#include "search_text.h"

SearchText takeVolumeKeys(const QString& typed) {
  SearchText s{typed, 0, false};
  for (auto [key, step] : {std::pair{QLatin1Char('+'), 1}, std::pair{QLatin1Char('-'), -1}}) {
    const qsizetype at = s.text.indexOf(key);
    if (at < 0) continue;
    s.text.remove(at, 1);
    s.volumeSteps += step;
    s.changed = true;
  }
  return s;
}
