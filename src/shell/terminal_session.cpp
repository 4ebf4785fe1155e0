#include "shell/terminal_session.h"

#include <cstdint>
#include <cstring>
#include <utility>

#include "brain/cell_editor_controls.h"
#include "engine/network_window.h"
#include "platform/cp1252.h"
#include "shell/main_window_handler.h"
#include "vision/user_window.h"
#include "core/text.h"

namespace shell {

namespace {
constexpr int kMenuExit = 310;

// Control characters of code page 1252: C0 but the tab, DEL, and the unassigned bytes that become C1 controls.
bool ControlCharacter(unsigned char c) {
  return (c < 0x20 && c != '\t') || c == 0x7f || c == 0x81 || c == 0x8d || c == 0x8f || c == 0x90 || c == 0x9d;
}

bool PlainByte(unsigned char c) { return (c >= 0x20 || c == '\t') && c < 0x7f; }

// Whether the eight bytes at `at` are plain (a tab or 0x20..0x7e).
bool PlainEight(const char* at) {
  constexpr std::uint64_t kOnes = 0x0101010101010101u, kHigh = 0x8080808080808080u;
  std::uint64_t x;
  std::memcpy(&x, at, 8);
  const std::uint64_t below20 = (x - 0x20 * kOnes) & ~x & kHigh;   // some byte below 0x20
  const std::uint64_t above7e = ((x + 0x01 * kOnes) | x) & kHigh;  // some byte 0x7f or above
  if (above7e != 0) return false;
  if (below20 != 0)
    for (std::size_t k = 0; k < 8; ++k)
      if (!PlainByte(static_cast<unsigned char>(at[k]))) return false;
  return true;
}

// Plain ASCII (a tab or 0x20..0x7e) is shown as it is, in code page 1252 and in UTF-8 alike.
// Every status line is looked at, and nearly all are plain: the bytes outside are gathered sixteen
// at a time, the last sixteen over the block before when the length is not a multiple of sixteen,
// and looked at once at the end; a shorter text eight at a time.
bool PlainText(std::string_view text) {
  using Bytes16 = signed char __attribute__((vector_size(16)));
  const char* const data = text.data();
  const std::size_t size = text.size();
  if (size >= 16) {
    // As signed bytes, 0x80 and above are below 0x20 as well.
    const auto outside = [data](std::size_t at) {
      Bytes16 v;
      std::memcpy(&v, data + at, 16);
      return ((v < 0x20) & (v != '\t')) | (v == 0x7f);
    };
    Bytes16 found = outside(size - 16);
    for (std::size_t at = 0; at + 16 < size; at += 16) found |= outside(at);
    std::uint64_t halves[2];
    std::memcpy(halves, &found, 16);
    return (halves[0] | halves[1]) == 0;
  }
  if (size >= 8) return PlainEight(data) && PlainEight(data + size - 8);
  for (std::size_t at = 0; at < size; ++at)
    if (!PlainByte(static_cast<unsigned char>(data[at]))) return false;
  return true;
}

// Appends what TerminalText gives, without a copy for the usual plain line.
void AppendTerminalText(std::string& out, std::string_view text) {
  if (PlainText(text))
    out.append(text);
  else
    out += TerminalText(text);
}

}  // namespace

std::string TerminalText(std::string_view text) {
  if (PlainText(text)) return std::string(text);
  std::string shown;
  shown.reserve(text.size());
  for (const char ch : text) {
    const auto c = static_cast<unsigned char>(ch);
    if (!ControlCharacter(c)) {
      shown += ch;
      continue;
    }
    constexpr char kHex[] = "0123456789abcdef";
    shown += "\\x";
    shown += kHex[c >> 4];
    shown += kHex[c & 15];
  }
  return platform::Cp1252ToUtf8(shown);
}

TerminalSession::TerminalSession(Ai& ai, platform::HeadlessUi& ui, std::ostream& out, std::ostream& err)
    : ai_(ai), ui_(ui), out_(out), err_(err) {
  // Every text the Ai writes into its output line is a reply shown, a repeated one included.
  ui_.onSetText = [this](platform::WindowId w, int control, std::string_view text) {
    if (w != 0 && w == ai_.shell.AiWin && control == kOutputLine && !text.empty()) {
      AppendTerminalText(pendingOut_, text);
      pendingOut_ += '\n';
    }
  };
  // Every status line that goes into the scroll box (the small window shows lights instead).
  ui_.onStatusLine = [this](std::string_view line) {
    if (ai_.shell.CheckBox6 == 1) return;
    AppendTerminalText(pendingErr_, line);
    pendingErr_ += '\n';
  };
}

// The status bars of the main window and the user window and the main window's scroll box are not
// shown here (the scroll box's lines go to the error stream one by one) and the Ai never reads them
// back: the texts set into them, many for every input, go nowhere. Nor are the cell editor's status
// bar and its network score and generations lines (set on every cell activation), which the Ai
// never reads back either. Nor is what is drawn on the main window (the pass counter, drawn many
// times for every input) shown. The windows and controls are made again when the main window
// changes between its sizes, when cells build the user window anew and when the editor is built
// again.
void TerminalSession::DropWhatIsNotShown() {
  const platform::WindowId w = ai_.shell.AiWin;
  if (w == 0) return;
  const platform::WindowId user = ai_.vision.UserWin;
  const platform::WindowId editor = ai_.brain.BrainDialog;
  using Hidden = std::pair<platform::WindowId, int>;
  for (const auto& [window, control] :
       {Hidden{w, kStatusBar}, Hidden{w, kScrollBox}, Hidden{user, vision::kUserStatusBar}, Hidden{editor, brain::kEditorStatusBar},
        Hidden{editor, engine::kEditorScoreLine}, Hidden{editor, engine::kEditorGenerationsLine}}) {
    const platform::ControlState* c = window != 0 ? ui_.Control(window, control) : nullptr;
    if (c && c->passesTextOn) ui_.DropTexts(window, control);
  }
  const platform::WindowState* win = ui_.Window(w);
  if (win && win->keepsDrawings) ui_.KeepNoDrawings(w);
}

TerminalSession::~TerminalSession() {
  ui_.onSetText = nullptr;
  ui_.onStatusLine = nullptr;
  Flush();
}

// What was shown since the last time goes out: one write to each stream.
void TerminalSession::Flush() {
  if (!pendingErr_.empty()) {
    err_.write(pendingErr_.data(), std::streamsize(pendingErr_.size()));
    err_.flush();
    pendingErr_.clear();
  }
  if (!pendingOut_.empty()) {
    out_.write(pendingOut_.data(), std::streamsize(pendingOut_.size()));
    out_.flush();
    pendingOut_.clear();
  }
  lastFlushMs_ = ai_.platform.clock().CoarseTickMs();
}

// While more typed lines wait, what the inputs showed is gathered into larger writes (lines piped
// in by the thousand would otherwise cost two writes each); it goes out once no line waits, once
// enough is gathered, and at least every few tenths of a second.
void TerminalSession::FlushUnlessMoreWait() {
  if (lines_.empty() || pendingErr_.size() + pendingOut_.size() >= kGatherBytes ||
      ai_.platform.clock().CoarseTickMs() - lastFlushMs_ >= kGatherMs)
    Flush();
}

void TerminalSession::AddLine(const std::string& line, std::size_t dropped) {
  if (dropped > 0) {
    pendingErr_ += "IN:         input line too long, " + std::to_string(dropped) + " bytes left out\n";
    Flush();
  }
  std::string text = platform::Utf8ToCp1252(line);
  if (ai_text::Trim(text).empty()) return;
  lines_.push_back(std::move(text));
}

void TerminalSession::EndOfInput() { ended_ = true; }

bool TerminalSession::Ready() const {
  const auto& sh = ai_.shell;
  return sh.Run == 1 && sh.AiWin != 0 && ui_.WindowExists(sh.AiWin) && ai_.pipeline.InputBusy == 0 &&
         ai_.pipeline.SRFilterState < 1 && sh.EditPause == 0 && ai_text::Trim(ui_.GetText(sh.AiWin, kInputBox)).empty();
}

void TerminalSession::Poll() {
  FlushUnlessMoreWait();
  DropWhatIsNotShown();
  // An input given on the command line is waiting as the first put-in text: it is typed first,
  // before any line read from the terminal, as soon as the Ai can take it.
  auto& sh = ai_.shell;
  if (!commandLineTaken_ && Ready()) {
    commandLineTaken_ = true;
    if (!sh.PutInText.empty() && sh.PutInFromUser) {
      lines_.push_front(sh.PutInText);
      sh.PutInText = std::move(sh.PutInText2);
      sh.PutInFromUser = sh.PutInFromUser2;
      sh.PutInFromOutside = sh.PutInFromOutside2;
      sh.PutInText2.clear();
      sh.PutInFromUser2 = sh.PutInFromOutside2 = false;
    }
  }
  while (!lines_.empty() && Ready()) {
    const std::string line = lines_.front();
    lines_.pop_front();
    ui_.SetText(ai_.shell.AiWin, kInputBox, line);
    ui_.SendEvent({platform::EventKind::Control, ai_.shell.AiWin, kInputBox, platform::kNotifyEnter});
    FlushUnlessMoreWait();
  }
  // At the end of the input the Ai ends as soon as no input is being processed or waiting: none
  // running, none put in for a coming tick, nothing typed into the input box.
  const bool idle = sh.Run == 1 && sh.AiWin != 0 && ui_.WindowExists(sh.AiWin) && ai_.pipeline.InputBusy == 0 &&
                    ai_.pipeline.HeldEnter == 0 && sh.PutInText.empty() && sh.PutInText2.empty() &&
                    ai_text::Trim(ui_.GetText(sh.AiWin, kInputBox)).empty();
  // Once the last line is taken the Ai ends when idle: what arrives over its links from then on
  // would keep it busy without end.
  if (lines_.empty() && ended_) sh.EndAsked = 1;
  if (lines_.empty() && ended_ && !exitSent_ && idle) {
    const auto window = ai_.shell.AiWin;
    exitSent_ = true;
    ui_.SendEvent({platform::EventKind::Menu, window, kMenuExit});
    Flush();
  }
}

}  // namespace shell
