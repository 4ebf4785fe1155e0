/*
 * Does the background work of one timer tick: media progress, the interface board, idle work,
 * alarms, short term memory, network messages and cells that run on a timer. StuffOnTimer is the
 * entry and calls the helpers in a fixed order. The number in TimerLoopText, passed on as n, sets
 * the pace: IdleTicks counts the ticks without waiting input, and once it is above n PeriodicPass
 * does the slower work and starts the count again. Helpers hand on results through shared
 * registers, such as ToPrint, MiscInt and PlayListKick, so moving a step can change what a later
 * one sees.
 */
#include "shell/background_tick.h"

#include <algorithm>
#include <cstdint>
#include <limits>

#include "analysis/file_to_input.h"
#include "analysis/short_term_memory.h"
#include "brain/brain_file.h"
#include "brain/field_checks.h"
#include "devices/board_io.h"
#include "devices/media.h"
#include "devices/udp_link.h"
#include "devices/udp_receive.h"
#include "engine/activation.h"
#include "engine/change_tracking.h"
#include "devices/board_outputs.h"
#include "engine/genetic_training.h"
#include "engine/network_window.h"
#include "keywords/download.h"
#include "replies/background_replies.h"
#include "replies/six_point_learning.h"
#include "shell/alarms.h"
#include "pipeline/event_stats.h"
#include "pipeline/status_lights.h"
#include "shell/settings_dialog.h"
#include "shell/settings_file.h"
#include "core/status_line.h"
#include "core/text.h"
#include "shell/todo_reminder.h"
#include "vision/user_window.h"
#include "vision/vision_windows.h"

namespace shell {

using ai_text::NumText;
using ai_text::ValInt;

namespace {

constexpr int kCounterCell1 = 1154, kCounterCell2 = 1155;
// This cell is activated on each tick while NNEOnTimerOn is 1; the loop cell below waits for the
// periodic pass.
constexpr int kTimerHookCell = 1505;
constexpr int kTimerLoopHookCell = 1507;
constexpr int kWaitReplyCell = 828;
constexpr int kSongSlider = 312;

void FocusInputBox(Ai& ai) { ai.platform.ui().SetFocus(ai.shell.AiWin, kInputBox); }

void MediaProgress(Ai& ai) {
  auto& d = ai.devices;
  auto& sh = ai.shell;
  d.MCICommand = "status mymp3 position";
  d.SongPositionText = ai_text::Cut254(devices::MciSendString(ai, d.MCICommand));
  // SongPosition serves here as the full length from which the played time is taken: 200000 less
  // 185000 leaves 15000.
  sh.SongRemaining = d.SongPosition - ValInt(d.SongPositionText);
  if (d.StopSongAtNext == 1) sh.PlayListKick = 0;
  // A track has ended once no time is left, even when a tick came late and passed the end.
  if (sh.SongRemaining <= 0) {
    // The next track is not started here. The flag is picked up by PeriodicPass, and setting
    // IdleTicks to 0 makes the pause before it a full round.
    sh.PlayListKick = 1;
    sh.IdleTicks = 0;
    d.PlayState = 0;
  }
  d.SongLength = devices::MsToMinSec(ai, NumText(sh.SongRemaining));
  sh.MiscVar = d.SongLength + " : " + devices::MsToMinSec(ai, d.SongPositionText);
  sh.EventCount[24] = ValInt(d.SongLength);
  // SongLength is used twice: first for the time left, now for the time played, which the small
  // display draws below.
  d.SongLength = devices::MsToMinSec(ai, d.SongPositionText);
  sh.EventCount[25] = ValInt(d.SongLength);
  if (SettingsDialogOpen(ai))
    SetSettingsControlValue(ai, kSongSlider, ValInt(devices::MciSendString(ai, "status mymp3 position")));
  Notifications(ai, sh.MiscVar);
  // The small display has no status bar: the time played is written at the top left.
  if (sh.CheckBox6 == 1) ai.platform.ui().DrawText(sh.AiWin, 9, 14, d.SongLength + " ");
}

void BoardCounter(Ai& ai, int counter, int eventPosition, int cell, const char* callerName, int n) {
  auto& sh = ai.shell;
  auto& board = ai.platform.k8055();
  sh.MiscInt = board.ReadCounter(counter);
  // A count is stored at once, but a zero clears the register only after more than n idle ticks,
  // so a short pulse stays readable for a while.
  if (sh.MiscInt != 0)
    sh.EventCount[std::size_t(eventPosition)] = sh.MiscInt;
  else if (sh.IdleTicks > n)
    sh.EventCount[std::size_t(eventPosition)] = 0;
  if (ai.keywords.DInActivateOn == 1 && sh.MiscInt != 0) {
    // The counter is reset before the cell runs, so pulses that arrive meanwhile count towards the
    // next tick. The registers are stored first, so they already hold this count.
    board.ResetCounter(counter);
    pipeline::StoreEventCounts(ai);
    ai.engine.ProcessCellNumber = cell;
    engine::NNActivateCell(ai, cell, callerName);
  }
}

void BoardWork(Ai& ai, int n) {
  auto& sh = ai.shell;
  BoardCounter(ai, 1, 154, kCounterCell1, "StuffOnTimer", n);
  BoardCounter(ai, 2, 155, kCounterCell2, "StuffOnTimer...DInActivate", n);
  // The test comes before the step, so a sweep in steps of 20 reaches 240, is set to -20 and goes
  // out as 0. The output thus stays within a byte.
  if (sh.AnalogSweep > 230) sh.AnalogSweep = -20;
  sh.AnalogSweep += 20;
  if (ai.devices.AOutNNEOn == 0) {
    ai.platform.k8055().OutputAnalogChannel(1, sh.AnalogSweep);
    ai.platform.k8055().OutputAnalogChannel(2, sh.AnalogSweep);
  }
}

void PeriodicPass(Ai& ai) {
  auto& sh = ai.shell;
  auto& kw = ai.keywords;
  brain::SaveBrain(ai);
  if (ai.devices.UDPSendForce == 1) {
    // The flag is cleared first, so one request sends the reply text of the cell once.
    ai.devices.UDPSendForce = 0;
    brain::ReadCell(ai, kWaitReplyCell);
    ai.pipeline.ToPrint = ai.brain.NNExpandedFields.Translation8.str();
    ai.devices.UDPOut = ai.pipeline.ToPrint;
    devices::DoUDP(ai);
  }
  // A playing track writes its own notice on each tick and would cover this one, so the notice is
  // kept until playing has stopped.
  if (ai.devices.PlayState != 1) {
    if (!sh.PendingNotice.empty()) Notifications(ai, sh.PendingNotice);
    sh.PendingNotice.clear();
  }
  sh.IdleTicks = 0;
  if (sh.SetInputFocusOn == 1) FocusInputBox(ai);
  // A hint outside the top strip of the small display goes away.
  if (sh.TooltipShown == 1) {
    // As unsigned numbers, negative positions become very large and count as outside: -3 turns
    // into 4294967293. The hint stays only for x from 89 to 238 and y from 1 to 10.
    const unsigned x = unsigned(sh.EventMouseX), y = unsigned(sh.EventMouseY);
    if (x < 89 || x > 238 || y > 10 || y < 1) {
      ai.platform.ui().ShowWindow(sh.TooltipsWin, false);
      sh.TooltipShown = 0;
    }
  }
  if (sh.PlayListKick == 1) {
    Trace(ai, "Play list Kickstart activated...");
    ai.devices.PlayState = 1;
    devices::SongFinished(ai);
  }
  if (kw.DownloadState == 1) {
    // Clearing the state makes sure that a finished download is handled in one pass only.
    kw.DownloadState = 0;
    if (sh.CheckBox6 != 1) Notifications(ai, "Download finished");
    // Only the page of the pattern search's own download is read back: any other download (a
    // thread's, even a failed one) would have an earlier search's old page said unasked.
    if (kw.DLFActive != 0) {
      Trace(ai, "Search finished");
    } else if (kw.DLFReadBack) {
      Trace(ai, "StuffOnTimer...just before...SecondPartDLF...");
      keywords::SecondPartDLFCall(ai);
      Trace(ai, "StuffOnTimer...just after...SecondPartDLF...");
    }
    kw.DLFReadBack = false;
    kw.DLFActive = 0;
  }
  // The pictures and the graph are redrawn only in the first passes after start-up or an input.
  sh.EventCount[147] += 1;
  // Counted from 0, passes 1 to 4 redraw and later ones skip the work until the register is set
  // back.
  if (sh.EventCount[147] < 5) {
    if (sh.ImageWindowShown == 1) {
      if (sh.CheckBox6 != 1 && sh.ImageWindowOn == 1) {
        vision::RedrawImageWindow(ai);
        if (ai.vision.FaceOn == 1) vision::DrawFace(ai, "", 110, 110);
      } else {
        ai.platform.ui().DrawPicture(sh.AiWin, sh.BackgroundImage, 5, 32);
      }
    }
    if (sh.ShowStatsOn != 0) pipeline::ShowStats(ai);
  }
  if (ai.replies.SixPLearnOn == 1) {
    sh.LedX = sh.RQWeights[9] == 1 ? 27 : 5;
    if (sh.CheckBox6 == 1) {
      Led(sh, 230) = LedLook::RedBorderLit;
      pipeline::PaintLeds(ai, {230});
    } else {
      sh.DrawnTimerText = "6PL... ";
    }
    replies::NNETFWordsFind(ai);
  }
  DateTimeParts(ai);
  if (sh.SCLearning == 1) analysis::PTTISTMOTPTOM(ai);
  if (kw.NNEOnLoopOn == 1) {
    ai.engine.ProcessCellNumber = kTimerLoopHookCell;
    engine::NNActivateCell(ai, kTimerLoopHookCell, "StuffOnTimer...NNEOnTimerLoop");
  }
  brain::BrainCellErrors(ai);
}

// The tick's interval times the pace of a file being read, within what a timer can take: the
// count comes from a cell, so the product may be negative or beyond 32 bits.
int SlowedTimerLength(int length, int count) {
  // The product is formed in 64 bits: 3000 times 1000000 is 3000000000, too large for an int, and
  // is cut to the int maximum. With a count of -2 the result is -6000, which becomes
  // kMinTimerLength.
  const std::int64_t slowed = std::int64_t(length) * count;
  return int(std::clamp<std::int64_t>(slowed, kMinTimerLength, std::numeric_limits<int>::max()));
}

void IdleWork(Ai& ai, int n) {
  auto& sh = ai.shell;
  auto& an = ai.analysis;
  if (an.FileToInput > 0 && ai.pipeline.SRFilterState < 1) {
    an.FileToInput += 1;
    analysis::ReadFileToInput(ai);
    if (an.FileReadCount != 0) sh.TimerLength = SlowedTimerLength(sh.TimerLength, an.FileReadCount);
  } else {
    an.FileReadF1 = 0;
    // The cell number is set to 0 after the call, so the cell runs on one idle tick and not again
    // until another number is stored.
    if (an.OnlyOnceCell > 1) engine::NNActivateCell(ai, an.OnlyOnceCell, "OnlyOnce");
    an.OnlyOnceCell = 0;
  }
  // With n at 10, eleven ticks raise the count from 0 to 11 and the twelfth runs the pass.
  if (sh.IdleTicks > n)
    PeriodicPass(ai);
  else
    sh.IdleTicks += 1;
}

void ShortTermMemoryStep(Ai& ai, int n) {
  auto& sh = ai.shell;
  auto& toPrint = ai.pipeline.ToPrint;
  // The halving drops a remainder. With n at 10 the limit is 5, so six ticks only count and the
  // seventh does the work.
  if (ai.analysis.STMTickCount > n / 2) {
    analysis::STMTimer(ai);
    // An output equal to the last one gets a second try. If that gives the same text again it is
    // dropped, and the empty text is remembered, so the sentence may come back in a later round.
    if (toPrint == sh.LastTimerOutput) {
      analysis::STMTimer(ai);
      if (toPrint == sh.LastTimerOutput) toPrint.clear();
    }
    sh.LastTimerOutput = toPrint;
    ai.analysis.STMTickCount = 0;
  } else {
    ai.analysis.STMTickCount += 1;
  }
}

void Timer10Countdown(Ai& ai) {
  auto& sh = ai.shell;
  if (ValInt(sh.Timer10Cell) <= 1) return;
  sh.Timer10Count -= 1;
  // The cell fires when the count reaches -2: a count of 3 passes 2, 1, 0 and -1 and fires on the
  // fifth tick.
  if (sh.Timer10Count >= -1) return;
  sh.Timer10Count = 0;
  sh.ScroleWords = "TMR: NO: 10 F7TimerCheck activating cell: " + sh.Timer10Cell;
  Scrole(ai);
  // The number is saved and the text cleared before the activation, so a cell that sets a new
  // timer while it runs does not lose it.
  sh.MiscInt = ValInt(sh.Timer10Cell);
  sh.Timer10Cell.clear();
  engine::NNActivateCell(ai, sh.MiscInt, "StuffOnTimer...NNEOnTimer");
}

}  // namespace

void StuffOnTimer(Ai& ai) {
  auto& sh = ai.shell;
  auto& kw = ai.keywords;
  const int n = ValInt(sh.TimerLoopText);

  if (sh.ScroleOverloadCount > 3) {
    sh.ScroleWords = "THE AI HAS BECOME UNSTABLE AND MAY CRASH PLEASE RESTART THE AI";
    Scrole(ai);
  }

  pipeline::StoreEventCounts(ai);
  engine::NNECCNew(ai);
  ai.replies.WSBState = 2;

  if (ai.devices.PlayState == 1) MediaProgress(ai);

  if (kw.DownloadState != 0 && sh.CheckBox6 != 1) {
    if (kw.DownloadNoticeValue == 0)
      Notifications(ai, "Downloading file...");
    else
      Notifications(ai, "Downloading file...countdown to file check:" + NumText(n - sh.IdleTicks));
  }

  if (sh.WindowHidden != 1 && sh.InputBoxFocus == 1) FocusInputBox(ai);
  if (ai.engine.NNRestartFlag == 1) engine::TrainNNButton(ai);
  if (sh.UseK8055 == 1) BoardWork(ai, n);

  // Waiting input holds back the idle work and its counter, and with them the periodic save of the
  // brain.
  if (ai.pipeline.InputSentence.empty()) IdleWork(ai, n);

  // The product is widened so that a slowed timer cannot overflow it. With n at 0 it is 0 and the
  // alarms are not looked at.
  if (static_cast<long long>(n) * sh.TimerLength > 50) AlarmTimerCheck(ai);

  ShortTermMemoryStep(ai, n);

  // A timer output is kept for the later stages, not said.
  if (!ai.pipeline.ToPrint.empty()) {
    ai.analysis.StageOutputs[2] = ai.pipeline.ToPrint;
    ai.pipeline.SayPrintFrom = "Message DS...DISABLE IN DoD012u";
    Trace(ai, "SayPrintFrom: " + ai.pipeline.SayPrintFrom);
    ai.pipeline.ToPrint.clear();
  }

  // The register is 1 only around the network step, so code called from there can tell a timer
  // tick from other calls.
  ai.pipeline.InTimerTick = 1;
  if (sh.UDPOn == 1)
    devices::DoUDP(ai);
  else if (sh.Switches[7] == 1)
    devices::RecvIt(ai);
  ai.pipeline.InTimerTick = 0;

  if (ai.devices.DOutNNEOn == 1) devices::DigitalOutFromCell(ai);
  if (ai.devices.AOutNNEOn == 1) devices::AnalogOutFromCells(ai);

  if (kw.NNEOnTimerOn == 1) {
    ai.engine.ProcessCellNumber = kTimerHookCell;
    engine::NNActivateCell(ai, kTimerHookCell, "StuffOnTimer...NNEOnTimer");
  }

  Timer10Countdown(ai);
}

}  // namespace shell
