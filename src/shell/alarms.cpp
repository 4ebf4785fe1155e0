#include "shell/alarms.h"

namespace shell {

// The alarm list arrives with the background tick.
void AlarmListUpdate(Ai&) {}

}  // namespace shell
