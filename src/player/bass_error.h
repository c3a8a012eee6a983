// BassErrorName: the name of an audio error code, as the error report shows
// it. Codes -1 to 47 that the layer defines have a name; every other code
// (the unused ones within the range, and everything outside it) gives an
// empty text.
#pragma once

#include <QString>

QString BassErrorName(int code);
