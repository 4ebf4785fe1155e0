#include "core/status_line.h"

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <algorithm>
#include <cerrno>
#include <filesystem>
#include <functional>
#include <initializer_list>
#include <utility>

#include "core/output_file.h"
#include <vector>

#include "core/time_text.h"
#include "platform/canvas.h"
#include "shell/main_window_registers.h"
#include "core/text.h"
#include "core/text_put.h"
#include "core/text_register.h"

namespace core {

namespace {

using ai_text::Contains;
using ai_text::InStr;
using ai_text::NumText;

constexpr int kUserStatusBar = 1;       // the status bar of UserWin

// The small display's status LEDs: a status text lights the LED at x when it contains (or, for
// an exact row, equals) the text of the row.
struct LedRow {
  std::string_view text;
  bool exact;
  int x;
};
constexpr LedRow kLeds[] = {
    {"OU: WSB", false, 220},   {"OU: TF", false, 210},   {"OU: EI", false, 200},
    {"OU: KP", false, 190},    {"OU: PR", false, 190},   {"OU: NN", false, 180},
    {"OU: RAS", false, 170},   {"OU: CON", false, 160},  {"OU: AutoAi", false, 150},
    {"PUT: IN:", false, 130},  {"creating HTML page", false, 120},
    {"MSG: TXT:   checking...", true, 110},
};
constexpr platform::Rgb kLedOn{0, 255, 0};
constexpr platform::Rgb kLedOutline{0, 0, 0};

// Makes lines 1..m of the scroll box the ring, laying its lines in order first when the ring changes.
void ScroleRing(shell::ShellRegisters& sh, int m) {
  if (sh.ScroleLinesRing == m) return;
  const auto lines = sh.ScroleLines.begin() + 1;
  if (sh.ScroleLinesRing > 0) std::rotate(lines, lines + sh.ScroleLinesFirst, lines + sh.ScroleLinesRing);
  sh.ScroleLinesFirst = 0;
  sh.ScroleLinesRing = m;
}

// Line i (1..ring) of the scroll box.
std::string& ScroleLine(shell::ShellRegisters& sh, int i) {
  return sh.ScroleLines[std::size_t(1 + (sh.ScroleLinesFirst + i - 1) % sh.ScroleLinesRing)];
}

void LightLeds(Ai& ai, std::string_view text) {
  auto& ui = ai.platform.ui();
  platform::Canvas* canvas = ui.WindowCanvas(ai.shell.AiWin);
  if (!canvas) return;
  bool drawn = false;
  for (const LedRow& led : kLeds) {
    if (led.exact ? text != led.text : !Contains(text, led.text)) continue;
    canvas->Rectangle({led.x, 2, 8, 8}, kLedOutline, kLedOn);
    drawn = true;
  }
  if (drawn) ui.CanvasChanged(ai.shell.AiWin);
}

// Appends lines to today's log, creating the logs folder when it is missing. False when the file
// cannot be written.
bool AppendToDailyLog(Ai& ai, const std::vector<std::string>& lines) {
  auto& sh = ai.shell;
  sh.LogFileName = DailyLogName(ai);
  const std::filesystem::path path = HomePath(ai, "logs/" + sh.LogFileName);
  sh.LogFilePath = path.string();
  // The log holds everything the user typed: its folder and files are the owner's only.
  std::error_code ec;
  std::filesystem::create_directories(path.parent_path(), ec);
  struct stat folder {};
  if (::stat(path.parent_path().c_str(), &folder) == 0 && folder.st_uid == ::geteuid() && (folder.st_mode & 0077) != 0)
    ::chmod(path.parent_path().c_str(), 0700);
  // A link planted at the log's name is not followed; a FIFO there is never waited on.
  const int fd = ai_text::OpenOutput(path, ai_text::WriteMode::kAppend, ai_text::FollowLink::kNo, 0600);
  if (fd < 0) return false;
  struct stat file {};
  if (::fstat(fd, &file) == 0 && (file.st_mode & 0077) != 0) ::fchmod(fd, 0600);
  std::string text;
  for (const auto& line : lines) text.append(HoldsPasswordField(line) ? HideSecrets(line) : line).append("\r\n");
  std::size_t done = 0;
  while (done < text.size()) {
    const ssize_t n = ::write(fd, text.data() + done, text.size() - done);
    if (n < 0 && errno == EINTR) continue;
    if (n <= 0) break;
    done += std::size_t(n);
  }
  ::close(fd);
  return done == text.size();
}

// Whether a view lies in a string's room.
bool Inside(std::string_view part, const std::string& text) {
  const std::less<const char*> before;
  return !part.empty() && !before(part.data(), text.data()) && before(part.data(), text.data() + text.capacity() + 1);
}

// Runs a report of a failed log write unless one is already running: the reports of Scrole,
// ShowMsg and PutToLog would otherwise set each other off without end.
template <typename Report>
void ReportLogFailure(Ai& ai, Report report) {
  if (ai.shell.LogFailureReport) return;
  ai.shell.LogFailureReport = true;
  report();
  ai.shell.LogFailureReport = false;
}

}  // namespace

int ScroleBoxEntries(int clientHeight) {
  const int n = clientHeight / 17 - (clientHeight > 230 ? 10 : 7);
  return std::clamp(n, 1, 38);
}

std::string CompactOutputLine(std::string_view line, int passCount) {
  std::string t;
  PutCompactOutputLine(t, line, passCount);
  return t;
}

void PutCompactOutputLine(std::string& t, std::string_view line, int passCount) {
  const std::size_t p = InStr(line, "OU:", InStr(line, "OUT: RQ:") + 1);   // counted from 1
  t.assign(line.substr(0, p == 0 ? line.size() : p + 8));
  if (p == 0) return;
  // Positions p-2 .. p+7 become "," and the four characters after "OU:", padded with blanks.
  char tag[10] = {',', ' ', ' ', ' ', ' ', ' ', ' ', ' ', ' ', ' '};
  if (t.size() >= p + 3) t.copy(tag + 1, 4, p + 2);
  for (std::size_t i = 0; i < 10; ++i) {
    const std::size_t at = p - 3 + i;   // position p-2+i, counted from 0
    if (at < t.size()) t[at] = tag[i];
  }
  while (!t.empty() && t.back() == ' ') t.pop_back();
  t += (!t.empty() && t.back() == ',') ? " PS:" : ", PS:";
  char number[21];
  t.append(number, ai_text::PutNumText(number, passCount));
}

void ScroleOverloadWarning(Ai& ai) {
  if (ai.shell.ScroleOverloadCount <= 3) return;
  ai.shell.ScroleWords = "THE AI HAS BECOME UNSTABLE AND MAY CRASH PLEASE RESTART THE AI";
  Scrole(ai);
  ai.shell.ScroleOverloadCount = 0;
}

std::string DailyLogName(Ai& ai) { return DateText(ai.platform.clock().Now()) + ".txt"; }

bool HoldsPasswordField(std::string_view text) { return text.find("pw:") != std::string_view::npos; }

std::string HideSecrets(std::string_view text) {
  std::string out(text);
  for (std::size_t pw = out.find("pw:"); pw != std::string::npos; pw = out.find("pw:", pw + 3)) {
    const std::size_t from = pw + 3;
    std::size_t to = out.find("do:", from);
    if (to == std::string::npos) to = out.size();
    if (to > from) out.replace(from, to - from, "*****");
    pw = from;
  }
  return out;
}

}  // namespace core

using namespace core;
using shell::kScrollBox;
using shell::kStatusBar;

void Scrole(Ai& ai, std::initializer_list<std::string_view> parts) {
  ai_text::SetJoinedCut254(ai.shell.ScroleWords, parts);
  Scrole(ai);
}

void Scrole(Ai& ai) {
  auto& sh = ai.shell;
  auto& ui = ai.platform.ui();
  if (sh.ScroleWords.empty() || sh.ScroleWords == sh.LastScroleWords) return;
  // The length test takes the text as offered; a password field is hidden only after it, so
  // hiding never makes a line over-long.
  const bool overload = sh.ScroleWords.size() > kMaxStatusLine;
  if (HoldsPasswordField(sh.ScroleWords)) {
    sh.ScroleWords = HideSecrets(sh.ScroleWords);
    if (!overload && sh.ScroleWords == sh.LastScroleWords) return;
  }
  if (sh.DebugMode == 2) ai.platform.debug().Write("[Ai " + sh.AiName + "] " + sh.ScroleWords);

  // The client area of the main window; before it exists, the stored window height stands in.
  const bool haveWindow = sh.AiWin != 0 && ui.WindowExists(sh.AiWin);
  const int clientHeight = haveWindow ? ui.ClientRect(sh.AiWin).height : sh.WinHeight;

  if (overload) {
    sh.ScroleWords = "SCR:        Scrole words var overload...";
    sh.LogFields[3] = "scrolewords overload error...scrole...";
    Trace(ai, "Scrole...Scrole words var overload");
    sh.ScroleOverloadCount += 1;
  }
  const std::size_t out = InStr(sh.ScroleWords, "OUT: RQ:");
  if (out != 0 && InStr(sh.ScroleWords, "OU:", out + 1) != 0)
    PutCompactOutputLine(sh.SmallOutputText, sh.ScroleWords, ai.pipeline.PassCount);
  if (Tracing(ai)) Trace(ai, "Scrole..." + sh.ScroleWords);

  if (sh.CheckBox6 == 1) {
    LightLeds(ai, sh.ScroleWords);
  } else {
    const int n = ScroleBoxEntries(clientHeight);
    // The box shows " line" for lines 1 .. n-1, joined by CR LF. With as many entries as last
    // time, it loses its first line and gains the new one; otherwise it is joined again. A box
    // whose texts go nowhere is given none: it is joined again once it takes them.
    const bool boxTakesText = haveWindow && sh.ScrollBoxTakes.Takes(ui, sh.AiWin, kScrollBox);
    std::string& box = sh.ScroleBoxText;
    std::size_t& start = sh.ScroleBoxStart;
    const bool same = boxTakesText && n >= 3 && sh.ScroleBoxCount == n;
    if (n >= 2) {
      // Lines 1..n-2 take the places of lines 2..n-1 and the new line becomes line n-1: the ring
      // turns by one, the new line in the place of the oldest.
      ScroleRing(sh, n - 1);
      if (same) {
        // The oldest line is passed over; the text before the box goes once it outgrows the box.
        start += ScroleLine(sh, 1).size() + 3;
        if (start > box.size() - start) {
          box.erase(0, start);
          start = 0;
        }
      }
      ScroleLine(sh, 1) = sh.ScroleWords;
      sh.ScroleLinesFirst = (sh.ScroleLinesFirst + 1) % sh.ScroleLinesRing;
    } else {
      sh.ScroleLines[0] = sh.ScroleWords;
    }
    sh.ScroleBoxCount = boxTakesText ? n : 0;
    if (same) {
      box.append("\r\n ").append(sh.ScroleWords);
    } else if (boxTakesText) {
      box.clear();
      start = 0;
      for (int i = 1; i <= n - 2; ++i) box.append(" ").append(ScroleLine(sh, i)).append("\r\n");
      box.append(" ").append(sh.ScroleWords);
    }
    // The box is given its new text at once: emptying it first showed nothing, as nothing
    // repaints it in between.
    if (boxTakesText) ui.SetText(sh.AiWin, kScrollBox, std::string_view(box).substr(start));
  }
  sh.LastScroleWords = sh.ScroleWords;
  ui.StatusLineShown(sh.ScroleWords);

  if (sh.LogScroll == 1 && !AppendToDailyLog(ai, {sh.ScroleWords}))
    ReportLogFailure(ai, [&] { ShowMsg(ai, "Problem writing scroll to log", "Error...Scrole"); });
}

void ShowScroleLines(Ai& ai) {
  auto& sh = ai.shell;
  if (sh.ScroleLinesRing < 1 || sh.AiWin == 0) return;
  std::string& box = sh.ScroleBoxText;
  box.clear();
  sh.ScroleBoxStart = 0;
  for (int i = 1; i <= sh.ScroleLinesRing; ++i) box.append(i > 1 ? "\r\n " : " ").append(ScroleLine(sh, i));
  sh.ScroleBoxCount = 0;   // the next line joins the box again for the window's height
  ai.platform.ui().SetText(sh.AiWin, kScrollBox, box);
}

void PutToLog(Ai& ai) {
  auto& sh = ai.shell;
  if (sh.LogOn != 1) return;
  const auto& pl = ai.pipeline;
  const platform::LocalTime now = ai.platform.clock().Now();

  std::vector<std::string> lines{
      "****",
      "date: " + DateText(now) + "  time: " + TimeText(now) + " pass:" + NumText(pl.PassCount) + " " +
          sh.BrainErrorText + " RQ:" + NumText(pl.ReplyQuality) + "  SC: " + ai.analysis.STMSentenceCode +
          "  ST: " + ai.analysis.STCodeList};
  const bool brainError = Contains(sh.BrainErrorText, "Error..cell");
  if (brainError) lines.push_back("has there been a brain error trigger: " + sh.BrainErrorText);
  if (!sh.LogFields[1].empty()) lines.push_back(sh.LogFields[1]);
  if (!pl.InputSentence.empty()) lines.push_back("input: " + pl.InputSentence);
  if (!pl.ToPrint.empty()) lines.push_back("output: " + pl.ToPrint);
  if (!sh.LogFields[4].empty()) lines.push_back("message: " + sh.LogFields[4]);
  if (!sh.LogFields[3].empty()) lines.push_back("error: " + sh.LogFields[3]);

  if (!AppendToDailyLog(ai, lines)) {
    sh.EventCount[47] += 1;
    sh.LogFields[3] = "Problem adding text To Log ";
    ReportLogFailure(ai, [&] {
      sh.ScroleWords = "PTL:        Problem adding text To Log ";
      Scrole(ai);
    });
    return;
  }
  sh.EventCount[46] += 1;
  if (brainError) sh.BrainErrorText.clear();
  ai.analysis.StageOutputs[9] = pl.ToPrint;
  if (Contains(sh.ScroleWords, "Logged")) {
    sh.ScroleWords = "PTL:        Logged To File. ";
    Scrole(ai);
  }
}

void ShowMsg(Ai& ai, std::string_view message, std::string_view title) {
  auto& sh = ai.shell;
  // A message or title that is the text of a register set here is copied before that changes.
  std::string messageCopy, titleCopy;
  const auto keep = [&sh](std::string_view& text, std::string& copy) {
    if (!Inside(text, sh.ScroleWords) && !Inside(text, sh.LogFields[3])) return;
    copy = text;
    text = copy;
  };
  keep(message, messageCopy);
  keep(title, titleCopy);
  if (sh.UseMessageBoxes == 1) {
    ai.platform.ui().MessageBox(HideSecrets(message), title, platform::kMbOk);
  } else {
    Scrole(ai, {"MSG:        ", title, ", ", message});
  }
  ai_text::SetJoinedCut254(sh.LogFields[3], {title, " - ", message});
  PutToLog(ai);
}

namespace {

// Whether a status bar of the main or the user window takes texts.
bool StatusBarsTakeTexts(Ai& ai, platform::Ui& ui) {
  auto& sh = ai.shell;
  return (sh.AiWin != 0 && sh.StatusBarTakes.Takes(ui, sh.AiWin, kStatusBar)) ||
         (ai.vision.UserWin != 0 && sh.UserStatusBarTakes.Takes(ui, ai.vision.UserWin, kUserStatusBar));
}

// A notice as the status bars show it: the text with the passwords hidden. A status bar whose
// texts go nowhere (the terminal's) is not given it.
[[gnu::noinline]] void ShowNotice(Ai& ai, std::string_view text, std::string_view shown) {
  auto& sh = ai.shell;
  auto& ui = ai.platform.ui();
  if (sh.AiWin != 0 && sh.StatusBarTakes.Takes(ui, sh.AiWin, kStatusBar)) ui.SetText(sh.AiWin, kStatusBar, shown);
  const platform::WindowId user = ai.vision.UserWin;
  if (user != 0 && sh.UserStatusBarTakes.Takes(ui, user, kUserStatusBar)) ui.SetText(user, kUserStatusBar, shown);
  if (text == "Finished") sh.PendingNotice = " ";
  if (Tracing(ai)) Trace(ai, "Notifications:" + std::string(shown));
}

}  // namespace

void Notifications(Ai& ai, std::string_view text) {
  // Notices come many times for every input: the copy with the password hidden is made only for
  // a text with a password field.
  if (HoldsPasswordField(text)) {
    const std::string hidden = HideSecrets(text);
    ShowNotice(ai, text, hidden);
  } else if (text == "Finished" || Tracing(ai) || StatusBarsTakeTexts(ai, ai.platform.ui())) {
    ShowNotice(ai, text, text);
  }   // else it goes nowhere
}
