#include "shell/terminal_session.h"

#include "platform/cp1252.h"
#include "shell/main_window_handler.h"
#include "core/text.h"

namespace shell {

namespace {
constexpr int kMenuExit = 310;

std::vector<std::string> CurrentStatusLines(const Ai& ai) {
  std::vector<std::string> lines;
  for (const auto& line : ai.shell.ScroleLines)
    if (!line.empty()) lines.push_back(line);
  return lines;
}

// Control characters of code page 1252: C0 but the tab, DEL, and the unassigned bytes that become C1 controls.
bool ControlCharacter(unsigned char c) {
  return (c < 0x20 && c != '\t') || c == 0x7f || c == 0x81 || c == 0x8d || c == 0x8f || c == 0x90 || c == 0x9d;
}

}  // namespace

std::string TerminalText(std::string_view text) {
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
    if (w != 0 && w == ai_.shell.AiWin && control == kOutputLine && !text.empty())
      out_ << TerminalText(text) << std::endl;
  };
}

TerminalSession::~TerminalSession() { ui_.onSetText = nullptr; }

void TerminalSession::AddLine(const std::string& line, std::size_t dropped) {
  if (dropped > 0)
    err_ << "IN:         input line too long, " << dropped << " bytes left out" << std::endl;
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
  WriteNewStatusLines();
  while (!lines_.empty() && Ready()) {
    const std::string line = lines_.front();
    lines_.pop_front();
    ui_.SetText(ai_.shell.AiWin, kInputBox, line);
    ui_.SendEvent({platform::EventKind::Control, ai_.shell.AiWin, kInputBox, platform::kNotifyEnter});
    WriteNewStatusLines();
  }
  // At the end of the input the Ai ends as soon as no input is being processed.
  const auto& sh = ai_.shell;
  const bool idle = sh.Run == 1 && sh.AiWin != 0 && ui_.WindowExists(sh.AiWin) && ai_.pipeline.InputBusy == 0;
  if (lines_.empty() && ended_ && !exitSent_ && idle) {
    const auto window = ai_.shell.AiWin;
    exitSent_ = true;
    ui_.SendEvent({platform::EventKind::Menu, window, kMenuExit});
  }
}

// The status lines are a ring, newest last: the new ones are those after the longest overlap
// between the end of what was seen and the start of what is there now.
void TerminalSession::WriteNewStatusLines() {
  const std::vector<std::string> now = CurrentStatusLines(ai_);
  if (now == seenStatus_) return;
  std::size_t overlap = std::min(now.size(), seenStatus_.size());
  for (; overlap > 0; --overlap)
    if (std::equal(seenStatus_.end() - std::ptrdiff_t(overlap), seenStatus_.end(), now.begin())) break;
  for (std::size_t k = overlap; k < now.size(); ++k) err_ << TerminalText(now[k]) << '\n';
  err_.flush();
  seenStatus_ = now;
}

}  // namespace shell
