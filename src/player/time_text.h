// minutesSecondsText: a play length or time as the panes, the player and the
// tools show it, "mm:ss".
//
// Minutes and seconds have two digits each at least; the minutes are not
// wrapped at 60, so 4512 seconds are "75:12" (and 100 minutes "100:00"). A
// negative value is shown by its magnitude ("-75" gives "01:15"). A caller
// whose length is unknown (no frame found, TMPEGHeader::LastReadFoundFrame)
// shows an empty text instead of calling this.
#pragma once

#include <QString>

#include <cstdint>

QString minutesSecondsText(int64_t seconds);
