// Alarms: cells whose f5 is "alarm" or "alarmset" and whose f7 holds a time of day (hh:mm),
// listed in the nodes of cell 940 and looked at once a minute from the background tick.
#pragma once

#include "core/ai.h"

namespace shell {

inline constexpr int kAlarmListCell = 940;

// Rebuilds the alarm list in cell 940 from the first nine alarm cells.
void AlarmListUpdate(Ai& ai);
// Checks the listed alarms; then remembers the minute of this check.
void AlarmTimerCheck(Ai& ai);
// Fires the alarm cell when a new minute has begun since the last check and f7 names it.
void AlarmCheck(Ai& ai, int cell);

}  // namespace shell
