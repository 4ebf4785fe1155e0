/*
 * Turns the events of the main window into actions through a table of routes. AiWinHandler stores
 * the event in the shell registers, then walks kRoutes twice, so that first-pass handlers come
 * before second-pass ones. The handlers pass the work on: text goes in through PutInput or
 * PutInInput, cell numbers go to NNActivateCell. MainTick is the regular beat: it stops timer 1,
 * does one round of input or background work and starts the timer again, unless Run is 0 or
 * MainTimerStopped holds it.
 */
#include "shell/main_window_handler.h"

#include <array>
#include <string>

#include "brain/brain_file.h"
#include "brain/store_check.h"
#include "devices/board_io.h"
#include "devices/media.h"
#include "engine/activation.h"
#include "pipeline/input_driver.h"
#include "replies/background_replies.h"
#include "shell/background_tick.h"
#include "shell/cell_editor.h"
#include "shell/fast_script.h"
#include "shell/input_entry.h"
#include "shell/main_window.h"
#include "shell/settings_dialog.h"
#include "shell/settings_file.h"
#include "pipeline/status_lights.h"
#include "core/status_line.h"
#include "core/text.h"
#include "core/time_text.h"
#include "vision/vision_windows.h"

namespace shell {

using platform::Event;
using platform::EventKind;

namespace {

constexpr int kTrayEntryCell1 = 905, kTrayEntryCell2 = 906;
constexpr int kImageButtonCell = 26;
// Longest message OnCharacter gathers; further characters are dropped until the next start mark.
constexpr std::size_t kMaxIncoming = 200;

// ---- small actions shared by several entries ----

void ToggleCellEditor(Ai& ai) {
  // The flag decides the direction, not the window itself. Code that shows or hides the dialog
  // another way has to keep BrainDialogShown in step, or the next press asks for the state the
  // dialog is already in.
  auto& sh = ai.shell;
  if (sh.BrainDialogShown == 1) {
    shell::ShowBrainDialog(ai, false);
    sh.BrainDialogShown = 0;
  } else {
    shell::ShowBrainDialog(ai, true);
    sh.BrainDialogShown = 1;
  }
}

// Works through the shared record buffer NNExpandedFields, so a record that a caller had read
// there before is replaced.
void PutInCellField(Ai& ai, int cell, int field) {
  brain::ReadCell(ai, cell);
  PutInInput(ai, ai.brain.NNExpandedFields.TextFieldF(field).view());
}

// Ends by flags and closes no window here: once Run is 0, MainTick and PutInput return without
// starting the main timer again.
void EndAi(Ai& ai) {
  ai.shell.WSBStop = 1;
  ai.shell.Run = 0;
}

// The close box and "X": into the tray with "Send to tray" on, else the end.
void CloseOrTray(Ai& ai) {
  if (ai.shell.CloseToTray == 1) {
    Trace(ai, "AiWinHandler...close...send to tray");
    // SendToTray takes its direction from this flag, 1 to hide and 0 to restore, so it is set
    // before the call. When no tray icon can be added, SendToTray puts it back to 0 and leaves the
    // window on the screen.
    ai.shell.SendToTrayOn = 1;
    SendToTray(ai);
  } else {
    Trace(ai, "AiWinHandler...close...program END");
    EndAi(ai);
  }
}

// A status text of a timer action: into the log entry's message field and, when short enough,
// onto the status line.
void TimerStatus(Ai& ai, const std::string& text) {
  ai.shell.LogFields[4] = text;
  // A text of 254 characters still gets through, one of 255 does not; the log field above takes
  // both.
  if (text.size() < 255) ai.shell.ScroleWords = text;
  Scrole(ai);
}

// Timer5Text holds either a cell number or a text for the input: "120" activates cell 120, while a
// text that ValInt turns into 0 is put in as it stands. Both MainTick's countdown and timer 5 end
// up here.
void Timer5Act(Ai& ai) {
  auto& sh = ai.shell;
  if (sh.Timer5Text.empty()) return;
  const int cell = ai_text::ValInt(sh.Timer5Text);
  if (cell != 0) {
    sh.MiscInt = cell;
    // Emptied before the activation, so that a second call made while the cell is still at work
    // finds no text and returns at once. In the other branch the text is itself the argument and
    // has to last until the call is over.
    sh.Timer5Text.clear();
    engine::NNActivateCell(ai, sh.MiscInt, "timer 5");
  } else {
    PutInInput(ai, sh.Timer5Text);
    sh.Timer5Text.clear();
  }
}

// ---- first pass: window end, menu entries, controls 1 to 5 ----

void OnDestroyed(Ai& ai, const Event&) {
  Trace(ai, "EXIT_05...main window...CLOSED...");
  ai.shell.Run = 0;
}

void OnMenuTray1(Ai& ai, const Event&) { PutInCellField(ai, kTrayEntryCell1, 6); }
void OnMenuTray2(Ai& ai, const Event&) { PutInCellField(ai, kTrayEntryCell2, 6); }
// Nothing is left to do, since picking an entry closes a popup menu. The title row of the tray
// menu has the same id, 305, so a click on it ends here too.
void OnMenuClose(Ai&, const Event&) {}
void OnMenuSettings(Ai& ai, const Event&) { ShowSettingsDialog(ai); }
void OnMenuBrain(Ai& ai, const Event&) { ToggleCellEditor(ai); }
void OnMenuRestore(Ai& ai, const Event&) {
  ai.shell.SendToTrayOn = 0;
  SendToTray(ai);
}
void OnMenuRestart(Ai& ai, const Event&) {
  // A restart takes the same way out as Exit; this flag, set first, tells the two apart.
  ai.shell.RestartAi = 1;
  EndAi(ai);
}
void OnMenuExit(Ai& ai, const Event&) { EndAi(ai); }

void OnOutputLine(Ai& ai, const Event& e) {
  ai.platform.loop().KillTimer(ai.shell.AiWin, kMainTimer);
  Notifications(ai, "Timer stopped to enable edit, press OK or ENTER to restart...");
  // Set before PutInput is called, because PutInput looks at it to choose between learning the
  // edited output line and taking the input box. Without Enter the pause stays on, with the timer
  // stopped, until PutInput runs.
  ai.shell.EditPause = 1;
  if (e.code == platform::kNotifyEnter) {
    PutInput(ai);
    ai.shell.EditPause = 0;
  }
}

void OnInputBox(Ai& ai, const Event& e) {
  if (e.code == platform::kNotifyEnter) PutInput(ai);
}

void OnButtonB(Ai& ai, const Event& e) {
  if (e.code == platform::kNotifyClick) ToggleCellEditor(ai);
}

void OnButtonS(Ai& ai, const Event& e) {
  if (e.code == platform::kNotifyClick) ShowSettingsDialog(ai);
}

void OnButtonOk(Ai& ai, const Event& e) {
  if (e.code != platform::kNotifyClick) return;
  // The first press stops a running association search; the next puts the input in.
  if (ai.replies.NNE6PDone == 0)
    ai.replies.NNE6PDone = 1;
  else
    PutInput(ai);
}

// ---- second pass: everything else ----

void OnButtonX(Ai& ai, const Event&) { CloseOrTray(ai); }
void OnButtonMinimise(Ai& ai, const Event&) { ai.platform.ui().MinimiseWindow(ai.shell.AiWin); }
void OnImageButton(Ai& ai, const Event&) { PutInCellField(ai, kImageButtonCell, 8); }
void OnClose(Ai& ai, const Event&) { CloseOrTray(ai); }

void OnSize(Ai& ai, const Event&) {
  // The small display keeps the fixed places its controls were created with; the layout table is
  // for the normal form.
  if (ai.shell.CheckBox6 != 1) ResizeMainControls(ai);
}

struct TopStripHint {
  int fromX, toX;   // exclusive bounds
  const char* text;
};

// Hints of the top strip of the small display (1 < y < 10).
constexpr std::array<TopStripHint, 16> kTopStripHints{{
    {20, 80, "Mood clue created using RQW    "},
    {89, 100, "Internet connection state"},
    {100, 110, "Settings updated small display used "},
    {110, 120, "Checking for a text message  "},
    {120, 130, "Create web page   "},
    {130, 140, "Put in input activated"},
    {140, 150, "Deep scan & download file  "},
    {150, 160, "Auto Ai output "},
    {160, 170, "Confused output  "},
    {170, 180, "RAS output   "},
    {180, 190, "Neural network output "},
    {190, 200, "Keyword and pattern output  "},
    {200, 210, "Expected in input "},
    {210, 220, "TF output  "},
    {220, 230, "WSB output   "},
    {230, 240, "Main Ai timer "},
}};

// Steps 5 and 6 of the hints: the top strip, then the hint window shown or hidden.
void TopStripHintAndShow(Ai& ai, unsigned x, unsigned y) {
  auto& sh = ai.shell;
  auto& ui = ai.platform.ui();
  if (y > 1 && y < 10 && sh.TooltipText.empty()) {
    if (x > 7 && x < 18) {
      sh.TooltipText = sh.AiName + " - " + sh.AiVersion + "  ";
    } else {
      // Both bounds lie outside their range: x = 105 gives the settings hint, while x = 110 is in
      // neither {100, 110} nor {110, 120} and gives none.
      for (const auto& hint : kTopStripHints)
        if (x > unsigned(hint.fromX) && x < unsigned(hint.toX)) {
          sh.TooltipText = hint.text;
          break;
        }
    }
  }
  if (sh.TooltipText.empty()) {
    ui.ShowWindow(sh.TooltipsWin, false);
    ui.SetFocus(sh.AiWin, kInputBox);
    return;
  }
  const platform::Rect win = ui.WindowRect(sh.AiWin);
  // The pointer position counts from the window, so the window's corner is added. The hint is 19
  // high and starts 23 above the pointer, which leaves 4 pixels between them. The width allows 6
  // pixels a character: 11 characters make it 66 wide.
  ui.MoveWindow(sh.TooltipsWin, {int(x) + win.left + 3, int(y) + win.top - 23,
                                 6 * int(sh.TooltipText.size()), 19});
  // The hint is drawn into the window (it has no controls); clearing first keeps the last hint
  // from showing through a shorter one.
  ui.ClearWindow(sh.TooltipsWin, kHintBackground);
  ui.DrawText(sh.TooltipsWin, 2, 0, sh.TooltipText + "  ");
  ui.ShowWindow(sh.TooltipsWin, true);
}

void SmallDisplayHints(Ai& ai) {
  auto& sh = ai.shell;
  // As unsigned numbers, negative coordinates become very large and fail the upper bounds below,
  // so no separate test is needed for them.
  const unsigned x = unsigned(sh.EventMouseX), y = unsigned(sh.EventMouseY);
  if (sh.CheckBox6 != 1 || !(x > 2 && x < 278 && y > 1 && y < 140)) return;
  sh.TooltipShown = 1;
  sh.TooltipText.clear();
  if (x > 250 && y > 120) sh.TooltipText = "Extra Button entry 28 TF ";
  // Taken together the tests leave x from 3 to 97 and y from 33 to 100. From y = 43 on the spot
  // belongs to the graph; above it lie two narrow rows, y 33 to 36 for A1 and 38 to 41 for A2.
  if (x > 2 && x < 98 && y > 32 && y < 130 && y <= 100) {
    if (y > 42) {
      if (sh.StatsSetting == 1) EventGraphTipText(ai);
      // The graph has no hint of its own: the one of the spot the pointer left goes.
      ai.platform.ui().ShowWindow(sh.TooltipsWin, false);
      return;
    }
    // Element 9 lies outside the weights, which are elements 11 to 38; it is used here as an
    // on/off setting.
    if (sh.RQWeights[9] == 1) {
      if (y > 32 && y < 37) sh.TooltipText = "Digital analogue A1 ";
      if (y > 37 && y < 42) sh.TooltipText = "Digital analogue A2 ";
    }
  }
  TopStripHintAndShow(ai, x, y);
}

void TrayActions(Ai& ai) {
  auto& sh = ai.shell;
  if (sh.EventMouseX == platform::kLeftDoubleClick) {
    sh.SendToTrayOn = 0;
    SendToTray(ai);
  }
  if (sh.EventMouseX == platform::kRightUp && sh.SendToTrayOn == 1) {
    std::vector<platform::MenuItem> menu{{305, sh.AiVersion + " - " + sh.AiName}, {}};
    // The two entries of the user's own (cells 905 and 906) show when they have a caption: empty
    // ones would leave an empty band under the title.
    for (const auto& [id, text] : {std::pair{303, &sh.TrayMenuText1}, std::pair{304, &sh.TrayMenuText2}})
      if (!text->empty()) menu.push_back({id, *text});
    // The title and the blank item after it make two, so a larger count means that at least one
    // user entry was added and its group needs a closing separator.
    if (menu.size() > 2) menu.push_back({});
    menu.insert(menu.end(), {{306, "Settings"}, {307, "Brain Data Base"}, {}, {308, "Restore"}, {305, "Close menu"}, {},
                             {309, "Restart"}, {310, "Exit"}});
    ai.platform.ui().PopupMenu(sh.AiWin, menu);
  }
}

void OnMouseMove(Ai& ai, const Event& e) {
  ai.shell.EventMouseX = e.x;
  ai.shell.EventMouseY = e.y;
  TrayActions(ai);
  SmallDisplayHints(ai);
}

void OnTray(Ai& ai, const Event& e) {
  ai.shell.EventMouseX = e.code;   // the tray reports its mouse message in place of a position
  TrayActions(ai);
  SmallDisplayHints(ai);
}

void OnLeftButton(Ai&, const Event&) {
  // The toolkit drags the window by its body itself.
}

void OnRightButton(Ai& ai, const Event& e) {
  ai.shell.EventMouseX = e.x;
  ai.shell.EventMouseY = e.y;
  vision::NNEVisionScan(ai);
  TopStripHintAndShow(ai, unsigned(e.x), unsigned(e.y));
}

void OnCharacter(Ai& ai, const Event& e) {
  auto& sh = ai.shell;
  if (sh.Switches[7] != 1) return;
  if (e.param == kCharacterStart) {
    // A start mark also ends the message before it. An empty one is not moved over, so
    // IncomingMessage2 keeps the last message that had text.
    if (!sh.incoming_message.empty()) sh.IncomingMessage2 = sh.incoming_message;
    sh.incoming_message.clear();
  } else if (sh.incoming_message.size() < kMaxIncoming) {
    sh.incoming_message.push_back(char(e.param));
  }
}

// ---- timers ----

void OnTimerMain(Ai& ai, const Event&) { MainTick(ai); }

void OnTimerSong(Ai& ai, const Event&) { devices::SongFinished(ai); }

void OnTimerCellEditor(Ai& ai, const Event&) {
  ai.platform.loop().KillTimer(ai.shell.AiWin, 3);
  shell::CellEditorTimer(ai);
  Trace(ai, "stop timer 3...");
}

void OnTimerFastScript(Ai& ai, const Event&) {
  // Timers repeat until they are killed. This has to come before FastScript, which starts timer 4
  // again for the next line; killed afterwards, the script would stop after one line.
  ai.platform.loop().KillTimer(ai.shell.AiWin, 4);
  Trace(ai, "stop timer 4...");
  FastScript(ai);
}

void OnTimer5(Ai& ai, const Event&) {
  auto& sh = ai.shell;
  ai.platform.loop().KillTimer(sh.AiWin, 5);
  // Worked out, and reported, before Timer5Act empties the text.
  const bool cell = ai_text::ValInt(sh.Timer5Text) != 0;
  TimerStatus(ai, (cell ? "TMR: NO: 5  at 0, activating cell: " : "TMR: NO: 5  at 0, to input: ") + sh.Timer5Text);
  Timer5Act(ai);
}

void OnTimerClipboard(Ai&, const Event&) {}

void OnTimerDigitalPause(Ai& ai, const Event&) { ai.shell.USBStopDInF10ms = 0; }

void OnTimerFace(Ai& ai, const Event&) {
  ai.platform.loop().KillTimer(ai.shell.AiWin, 8);
  vision::TalkFaceTick(ai);
}

// Timers 10 and 11 activate the cell whose number their text holds.
void CellTimer(Ai& ai, int timer, std::string& cellText) {
  auto& sh = ai.shell;
  ai.platform.loop().KillTimer(sh.AiWin, timer);
  const std::string name = timer == 10 ? "10" : "11";
  TimerStatus(ai, "TMR: NO: " + name + " at 0, activating cell: " + cellText);
  const int cell = ai_text::ValInt(cellText);
  // A text without a number gives 0 and stops here, as does cell 1. The timer is already off by
  // then, but the text and the count stay as they were.
  if (cell <= 1) return;
  sh.MiscInt = cell;
  // cellText refers to the register itself, so it is emptied before the activation; done later,
  // this would wipe a number stored there while the cell was at work.
  cellText.clear();
  if (timer == 10) sh.Timer10Count = 0;
  engine::NNActivateCell(ai, sh.MiscInt, "timer " + name);
}

void OnTimer10(Ai& ai, const Event&) { CellTimer(ai, 10, ai.shell.Timer10Cell); }
void OnTimer11(Ai& ai, const Event&) { CellTimer(ai, 11, ai.shell.Timer11Cell); }

// ---- the dispatch table ----

constexpr int kAnyId = -1;

struct Route {
  EventKind kind;
  int id;     // control, menu or timer id; the code of a Custom or Mouse event; kAnyId for any
  int pass;   // 1 or 2
  void (*handle)(Ai&, const Event&);
};

// The walk does not stop at the first match: two rows with the same kind and id would both be
// called, the pass 1 row first, and within a pass in table order.
constexpr Route kRoutes[] = {
    // First pass.
    {EventKind::Custom, kWindowDestroyed, 1, OnDestroyed},
    {EventKind::Menu, 303, 1, OnMenuTray1},
    {EventKind::Menu, 304, 1, OnMenuTray2},
    {EventKind::Menu, 305, 1, OnMenuClose},
    {EventKind::Menu, 306, 1, OnMenuSettings},
    {EventKind::Menu, 307, 1, OnMenuBrain},
    {EventKind::Menu, 308, 1, OnMenuRestore},
    {EventKind::Menu, 309, 1, OnMenuRestart},
    {EventKind::Menu, 310, 1, OnMenuExit},
    {EventKind::Control, kOutputLine, 1, OnOutputLine},
    {EventKind::Control, kInputBox, 1, OnInputBox},
    {EventKind::Control, 3, 1, OnButtonB},
    {EventKind::Control, 4, 1, OnButtonS},
    {EventKind::Control, 5, 1, OnButtonOk},
    // Second pass.
    {EventKind::Control, 6, 2, OnButtonX},
    {EventKind::Control, 8, 2, OnButtonMinimise},
    {EventKind::Control, 9, 2, OnImageButton},
    {EventKind::Mouse, platform::kMouseMove, 2, OnMouseMove},
    {EventKind::Tray, kAnyId, 2, OnTray},
    {EventKind::Mouse, platform::kLeftDown, 2, OnLeftButton},
    {EventKind::Mouse, platform::kRightDown, 2, OnRightButton},
    {EventKind::Close, kAnyId, 2, OnClose},
    {EventKind::Size, kAnyId, 2, OnSize},
    {EventKind::Custom, kCharacterChannel, 2, OnCharacter},
    {EventKind::Timer, 10, 2, OnTimer10},
    {EventKind::Timer, 11, 2, OnTimer11},
    {EventKind::Timer, 8, 2, OnTimerFace},
    {EventKind::Timer, 7, 2, OnTimerDigitalPause},
    {EventKind::Timer, 6, 2, OnTimerClipboard},
    {EventKind::Timer, 5, 2, OnTimer5},
    {EventKind::Timer, 4, 2, OnTimerFastScript},
    {EventKind::Timer, 3, 2, OnTimerCellEditor},
    {EventKind::Timer, 2, 2, OnTimerSong},
    {EventKind::Timer, kMainTimer, 2, OnTimerMain},
};

// Mouse and Custom events are told apart by their code, the others by the control field, which
// carries menu and timer ids as well. For rows with kAnyId the result does not matter.
int RouteId(const Event& e) {
  switch (e.kind) {
    case EventKind::Custom:
    case EventKind::Mouse:
      return e.code;
    default:
      return e.control;
  }
}

}  // namespace

void AiWinHandler(Ai& ai, const Event& event) {
  auto& sh = ai.shell;
  sh.EventControlId = event.control;
  sh.EventNotifyCode = event.code;
  // A tray event is noted as a mouse move, because its code is a mouse message, which OnTray puts
  // into EventMouseX.
  sh.EventMessage = event.kind == EventKind::Tray ? platform::kMouseMove : event.code;
  const int id = RouteId(event);
  for (int pass = 1; pass <= 2; ++pass)
    for (const Route& route : kRoutes)
      if (route.pass == pass && route.kind == event.kind && (route.id == kAnyId || route.id == id))
        route.handle(ai, event);
}

void MainTick(Ai& ai) {
  auto& sh = ai.shell;
  auto& loop = ai.platform.loop();
  // Stopped for the length of the tick, so that a slow tick that lets messages through is not
  // entered again by its own timer.
  loop.KillTimer(sh.AiWin, kMainTimer);
  loop.KillTimer(sh.AiWin, 9);

  // The interval is taken from its setting on every tick, as it is: only one below 1 ms (or a
  // text that is no number) falls back to 3000 ms, which no timer could take.
  sh.TimerLength = TimerLengthTaken(sh.TimerLengthText);

  if (!sh.Timer5Text.empty()) {
    // The countdown moves in whole ticks and acts below 0, not at 0. With ticks of 3000 ms, 5000
    // goes to 2000 and then -1000, acting on the second tick; 6000 passes through 0 and acts on
    // the third.
    sh.Timer5Countdown -= sh.TimerLength;
    if (sh.Timer5Countdown < 0) {
      Timer5Act(ai);
      sh.Timer5Text.clear();
      sh.LogFields[4] = "TimerFiveCheck triggered...";
    }
  }

  // Read ahead of the input round, so that it works with this tick's board levels.
  if (sh.UseK8055 == 1) {
    devices::ReadDigitalInputs(ai);
    devices::ReadAnalogInputs(ai);
  }

  // The switch words are not removed here. On the tick that brings "autoinputoff" the text is
  // therefore not empty and still goes to Timer1; the quiet branch can start once the slot is
  // empty.
  if (sh.PutInText == "autoinputoff") sh.AutoInputOff = 1;
  if (sh.PutInText == "autoinputon") sh.AutoInputOff = 0;

  // With automatic input off, a waiting text or a nonzero NNEBusy still leads to Timer1; otherwise
  // the tick does the background work alone.
  if (sh.AutoInputOff == 1 && sh.PutInText.empty() && ai.engine.NNEBusy == 0) {
    pipeline::TimerStatusLeds(ai);
    StuffOnTimer(ai);
    brain::ReleaseStoreCopy(ai);   // as the end of a tick of Timer1 does
  } else {
    pipeline::Timer1(ai);
  }
  ai.pipeline.InputSentence.clear();

  // The work above may have ended the program, and then neither the focus nor the timer is touched
  // again.
  if (sh.Run == 0) return;
  if (sh.WindowHidden != 1 && sh.InputBoxFocus == 1) ai.platform.ui().SetFocus(sh.AiWin, kInputBox);
  sh.PreviousInputTime = sh.LastInputTime;
  sh.LastInputTime = core::TimeOfDayText(ai);

  // Tested after the work, since a keyword handled in this very tick can set the hold, as
  // FastScriptKeyword does. The timer then stays off until the holder starts it again.
  if (sh.MainTimerStopped != 1) {
    loop.SetTimer(sh.AiWin, kMainTimer, sh.TimerLength);
    if (ai.replies.WSBWinState == 4) replies::OpenWSBWindow(ai);
    sh.MainTimerStopped = 0;
  } else if (ai.replies.WSBWinState == 4) {
    // A hold keeps back the timer, not this window, which opens in both cases.
    replies::OpenWSBWindow(ai);
  }
}

}  // namespace shell
