/*
 * Carries out the keyword commands that steer the program itself: timers, the input box, windows,
 * message boxes, switches, and the opening of scripts and programs. The handlers keep nothing
 * themselves; settings go into ai.shell and replies into ai.pipeline. A delayed command stores its
 * text or cell before it arms its timer, so the data is there when the timer fires. The two
 * commands that open files test the firewall before they hand anything to the platform.
 */
#include "keywords/shell_commands.h"

#include <sys/stat.h>

#include <algorithm>
#include <fstream>

#include "core/input_file.h"
#include "core/put_in_input.h"
#include "core/status_line.h"
#include "core/text.h"
#include "keywords/keyword_table.h"
#include "pipeline/input_driver.h"
#include "vision/image_window.h"

namespace keywords {
namespace {

// Stopping and starting must use this same number, or the stop would miss the running timer.
constexpr int kMainTimer = 1;

// Index 17 is RQ weight 7, as weight n is stored at 10 + n. Handlers multiply it by 2 or 3 to rank
// their reply higher.
int RQWeight7(const Ai& ai) { return ai.shell.RQWeights[17]; }

// The delay of f10 in milliseconds; a text that is no number counts as 0, which arms the shortest
// timer the platform keeps.
int DelayMs(const Ai& ai) { return std::max(ai_text::ValInt(ai.keywords.KeywordF10), kShortestTimerMs); }

void ShowLine(Ai& ai, const std::string& line) {
  ai.shell.ScroleWords = line;
  Scrole(ai);
}

// The timer line goes into the log entry; it is shown when it fits a status line.
void ShowTimerLine(Ai& ai, const std::string& line, bool lengthTest) {
  ai.shell.LogFields[4] = line;
  // With the length test on, a line that is too long leaves ScroleWords unchanged, and Scrole runs
  // with the text already there. The log entry gets the full line either way.
  if (!lengthTest || line.size() < ai_text::kMaxText) ai.shell.ScroleWords = line;
  Scrole(ai);
}

void SetTimer(Ai& ai, int timer, int ms) { ai.platform.loop().SetTimer(ai.shell.AiWin, timer, ms); }

bool IsExecutable(const std::filesystem::path& path) {
  struct stat st {};
  // Folders carry execute bits too, so the regular-file test is needed. One execute bit of owner,
  // group or others is enough, and a failed stat counts as not executable.
  return ::stat(path.c_str(), &st) == 0 && S_ISREG(st.st_mode) && (st.st_mode & (S_IXUSR | S_IXGRP | S_IXOTH));
}

}  // namespace

// Splits at blanks and tabs outside double quotes and drops the quotes. The text a "b c" "" gives
// three arguments: a, b c and an empty one. There is no escape for a quote character.
std::vector<std::string> SplitArguments(std::string_view text) {
  std::vector<std::string> args;
  std::string current;
  bool inQuotes = false, inArgument = false;
  for (const char c : text) {
    if (c == '"') {
      inQuotes = !inQuotes;
      // A quote starts an argument even when nothing follows inside it; without this an empty pair
      // of quotes would be lost.
      inArgument = true;
    } else if ((c == ' ' || c == '\t') && !inQuotes) {
      // Several blanks in a row add no empty arguments, because the flag is off after the first.
      if (inArgument) args.push_back(current);
      current.clear();
      inArgument = false;
    } else {
      current += c;
      inArgument = true;
    }
  }
  // The last argument has no blank after it. A quote left open runs to the end of the text and is
  // kept as one argument.
  if (inArgument) args.push_back(current);
  return args;
}

void KwStopTimer(Ai& ai) {
  ai.platform.loop().KillTimer(ai.shell.AiWin, kMainTimer);
  ai.shell.MainTimerStopped = 1;
  // The busy mark is cleared with the timer, so input is not left blocked while the timer stands
  // still.
  ai.pipeline.InputBusy = 0;
}

void KwStartTimer(Ai& ai) {
  // The busy mark goes before the timer is armed, so the first tick does not find an old one.
  ai.engine.NNEBusy = 0;
  SetTimer(ai, kMainTimer, ai.shell.TimerLength);
  ai.shell.MainTimerStopped = 0;
}

void KwF8ToInputF10Millisec(Ai& ai) {
  auto& sh = ai.shell;
  const auto& k = ai.keywords;
  // Only an empty f10 is refused; "0" or a word passes and gets the shortest delay.
  if (k.KeywordF10.empty()) {
    sh.LogFields[3] = "TIMER:      error... no value in field 10";
    ShowLine(ai, sh.LogFields[3]);
    return;
  }
  sh.Timer5Text = k.KeywordF8;
  ShowTimerLine(ai, "TMR: NO: 5  to input: " + sh.Timer5Text + ", in millisec: " + k.KeywordF10, true);
  SetTimer(ai, kInputDelayTimer, DelayMs(ai));
  // The countdown starts from the plain number in f10, not from the raised delay the timer was
  // armed with.
  sh.Timer5Countdown = ai_text::ValInt(k.KeywordF10);
}

void KwF7ActivateF10Millisec(Ai& ai) {
  auto& sh = ai.shell;
  const auto& k = ai.keywords;
  const int ms = ai_text::ValInt(k.KeywordF10);
  // A text that is no number reads as 0 and is refused here too, unlike in the two f8 commands.
  if (k.KeywordF10.empty() || ms <= 1) {
    sh.LogFields[3] = "TIMER:      error... value needs to be higher than 1 in field 10 cell:" +
                      ai_text::NumText(k.KeywordCellNumber);
    ShowLine(ai, sh.LogFields[3]);
    return;
  }
  sh.Timer10Cell = k.KeywordF7;
  ShowTimerLine(ai, "TMR: NO: 10 activate cell: " + sh.Timer10Cell + ", in millisec: " + k.KeywordF10, true);
  sh.Timer10Count = 0;
  // Counts the whole main-timer periods in the delay: 3500 ms at a length of 1000 gives 3. A delay
  // up to one period keeps 0, and the test for 0 prevents a division by zero.
  if (ms > sh.TimerLength && sh.TimerLength != 0) sh.Timer10Count = ms / sh.TimerLength;
  SetTimer(ai, kActivateF7Timer, DelayMs(ai));
}

void KwF8ActivateF10Millisec(Ai& ai) {
  auto& sh = ai.shell;
  const auto& k = ai.keywords;
  if (k.KeywordF10.empty()) {
    sh.LogFields[3] = "TIMER:      error... no value in field 10 cell:" + ai_text::NumText(k.KeywordCellNumber);
    ShowLine(ai, sh.LogFields[3]);
    return;
  }
  // There is one cell register for this timer, so a second command before it fires replaces the
  // waiting cell.
  sh.Timer11Cell = k.KeywordF8;
  ShowTimerLine(ai, "TMR: NO: 11 activate cell: " + sh.Timer11Cell + ", in millisec: " + k.KeywordF10, false);
  SetTimer(ai, kActivateF8Timer, DelayMs(ai));
}

void KwPutInInput(Ai& ai) {
  ai.shell.EventCount[64] += 1;
  PutInInput(ai, ai.keywords.KeywordF8);
  ai.pipeline.ReplyQuality = RQWeight7(ai);
}

void KwPut9InInput(Ai& ai) {
  ai.shell.EventCount[65] += 1;
  PutInInput(ai, ai.keywords.KeywordFileParam);
  ai.pipeline.ReplyQuality = RQWeight7(ai);
}

void KwClearInputs(Ai& ai) {
  // Both waiting texts go along with the box; otherwise a text put in earlier could still arrive
  // as input.
  ai.shell.PutInText.clear();
  ai.shell.PutInText2.clear();
  ai.platform.ui().SetText(ai.shell.AiWin, pipeline::kInputBox, ai.shell.PutInText);
}

void KwClearToPrint(Ai& ai) {
  ai.shell.EventCount[70] += 1;
  ai.pipeline.ToPrint.clear();
}

void KwScroll(Ai& ai) { ShowLine(ai, "KEY:        " + ai.pipeline.ToPrint); }

void KwScrolOutput(Ai&) {}

void KwMessageBox(Ai& ai) { ShowMsg(ai, ai.keywords.KeywordF8, ai.keywords.KeywordF11); }

void KwMessageBoxYesNo(Ai& ai) {
  auto& ui = ai.platform.ui();
  const int answer = ui.MessageBox(ai.keywords.KeywordF8, ai.keywords.KeywordF11, platform::kMbYesNoCancel);
  // The answer is only shown, as the number of the pressed button; it is not stored for later
  // keywords.
  ui.MessageBox(ai_text::NumText(answer), "Stop...", platform::kMbOk | platform::kMbIconWarning);
}

void KwDebugOn(Ai& ai) { ai.shell.DebugMode = 1; }
void KwDebugOff(Ai& ai) { ai.shell.DebugMode = 0; }
// The three debug commands write one field, so the last one run decides: 0 off, 1 full, 2 mini.
void KwDebugMini(Ai& ai) { ai.shell.DebugMode = 2; }

void KwShowVersion(Ai& ai) {
  ai.pipeline.ToPrint = ai.shell.AiVersion;
  ai.pipeline.ReplyQuality = 3 * RQWeight7(ai);
}

// The statistics graph takes the image window's place until "showstatsoff".
void KwShowStatsOn(Ai& ai) {
  // The picture is cleared before the flags change, so the graph starts on an empty window.
  vision::ClearImageWindow(ai, 0);
  ai.shell.ShowStatsOn = 1;
  ai.shell.ImageWindowShown = 0;
}

void KwShowStatsOff(Ai& ai) {
  ai.shell.ShowStatsOn = 0;
  // Only the flags go back; the picture cleared by "showstatson" is not drawn again here.
  ai.shell.ImageWindowShown = 1;
}

void KwOutputToClipboardOn(Ai& ai) { ai.shell.OutputToClipboard = 1; }
void KwOutputToClipboardOff(Ai& ai) { ai.shell.OutputToClipboard = 0; }

void KwAiWindowHide(Ai& ai) {
  ai.platform.ui().ShowWindow(ai.shell.AiWin, false);
  ai.shell.WindowHidden = 1;
  ai.pipeline.ReplyQuality = 2 * RQWeight7(ai);
}

void KwAiWindowShow(Ai& ai) {
  ai.platform.ui().ShowWindow(ai.shell.AiWin, true);
  ai.shell.WindowHidden = 0;
  ai.pipeline.ReplyQuality = 2 * RQWeight7(ai);
}

void KwPassReset(Ai& ai) { ai.pipeline.PassCount = 0; }

// Opens a script of the scripts folder with the program registered for its type. The script's
// name comes from the keyword cell; nothing runs while the firewall is on.
void KwAutoIt(Ai& ai) {
  auto& k = ai.keywords;
  if (ai.shell.Firewall == 1) {
    ShowLine(ai, "KEY:        firewall on, script not opened: " + k.KeywordF8);
    return;
  }
  ai.analysis.SysCommandParams = HomePath(ai, "scripts\\" + k.KeywordF8).string();
  const std::filesystem::path script = ai.analysis.SysCommandParams;
  // An empty f8 would leave just the scripts folder as the path, so it is tested apart from the
  // file. On success the reply is f7; otherwise the error text becomes the reply and is logged.
  if (!k.KeywordF8.empty() && ai_text::OpensForReading(script)) {
    ai.shell.EventCount[75] += 1;
    ai.pipeline.ToPrint = k.KeywordF7;
    ai.platform.programs().Open(script);
  } else {
    ai.shell.EventCount[76] += 1;
    ai.pipeline.ToPrint = "Unable to find script, " + k.KeywordF8;
    ai.shell.LogFields[3] = ai.pipeline.ToPrint;
    Trace(ai, ai.pipeline.ToPrint);
  }
}

// Starts the program f9 with the arguments of f10, or opens the document f9. Program and
// arguments come from the keyword cell only and go to the program starter as an argument list.
void KwSystem(Ai& ai) {
  auto& k = ai.keywords;
  const std::filesystem::path path = FieldPath(ai, k.KeywordFileParam);
  // The register keeps the full path from here on, even when the firewall stops the start, so the
  // status line names the file that was meant.
  k.KeywordFileParam = path.string();
  if (ai.shell.Firewall == 1) {
    ShowLine(ai, "KEY:        firewall on, program not started: " + k.KeywordFileParam);
    return;
  }
  // An executable file gets f10 split into arguments; for a document f10 is ignored.
  if (IsExecutable(path))
    ai.platform.programs().Start(path, SplitArguments(k.KeywordF10));
  else
    ai.platform.programs().Open(path);
}

}  // namespace keywords
