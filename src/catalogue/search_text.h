// takeVolumeKeys: the "+" and "-" keys change the volume even while the
// song search box has the focus. What they typed is taken out of the box's
// text again: the first "+" raises the volume by one step, the first "-"
// lowers it by one; the rest of the text is what the search looks for.
#pragma once

#include <QString>

struct SearchText {
  QString text;         // the box's text without the volume keys
  int volumeSteps = 0;  // +1, -1 or 0 (one "+" and one "-" cancel)
  bool changed = false; // a key was taken out: the box must show `text`
};

SearchText takeVolumeKeys(const QString& typed);
