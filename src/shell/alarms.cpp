#include "shell/alarms.h"

#include <vector>

#include "brain/brain_file.h"
#include "engine/activation.h"
#include "keywords/word_store.h"
#include "pipeline/input_driver.h"
#include "core/text.h"
#include "core/time_text.h"

namespace shell {

namespace {

bool IsAlarmCell(const brain::BrainCell& cell) {
  const std::string f5 = ai_text::LowerCase(cell.Translation5.view());
  return f5 == "alarm" || f5 == "alarmset";
}

int ReadBrainSize(Ai& ai) {
  brain::ReadCell(ai, brain::kHeaderCell);
  ai.brain.BrainSize = ai.brain.NNExpandedFields.NodeToCell[0];
  return ai.brain.BrainSize;
}

}  // namespace

void AlarmListUpdate(Ai& ai) {
  const int brainSize = ReadBrainSize(ai);
  std::vector<int> alarms;
  for (int cell = 2; cell <= brainSize && alarms.size() < brain::kNodes; ++cell) {
    if (!brain::ReadCell(ai, cell)) break;
    if (IsAlarmCell(ai.brain.NNExpandedFields)) alarms.push_back(cell);
  }
  brain::ReadCell(ai, kAlarmListCell);
  auto& nodes = ai.brain.NNExpandedFields.NodeToCell;
  for (std::size_t k = 0; k < nodes.size(); ++k) nodes[k] = k < alarms.size() ? alarms[k] : 0;
  brain::WriteCell(ai, kAlarmListCell);
  keywords::BigVarTwoSetUp(ai);
}

void AlarmTimerCheck(Ai& ai) {
  const int brainSize = ReadBrainSize(ai);
  brain::ReadCell(ai, kAlarmListCell);
  const auto listed = ai.brain.NNExpandedFields.NodeToCell;
  // The last cell of the store may hold an alarm too.
  for (const int cell : listed)
    if (cell > 1 && cell <= brainSize) AlarmCheck(ai, cell);
  ai.shell.AlarmMinute = core::TimeOfDayText(ai).substr(0, 5);
}

void AlarmCheck(Ai& ai, int cell) {
  const std::string minute = core::TimeOfDayText(ai).substr(0, 5);
  // Start-up leaves the whole time of day (hh:mm:ss) there, so the first check after start-up
  // sees a new minute and an alarm set for the start-up minute still fires.
  if (ai.shell.AlarmMinute == minute) return;
  brain::ReadCell(ai, cell);
  const auto& fields = ai.brain.NNExpandedFields;
  if (IsAlarmCell(fields) && fields.Translation7 == minute) {
    engine::NNActivateCell(ai, cell, "AlarmCheck...Alarm activated");
    pipeline::ResetVars(ai);
  }
}

}  // namespace shell
