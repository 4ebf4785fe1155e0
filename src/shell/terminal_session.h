// The Ai at a terminal: typed lines go into the input box with Enter as soon as the Ai can take
// them, every reply shown in the output line is written out as one line, status lines go to the
// error stream, and the end of the input ends the Ai as the tray menu's "Exit" does. What one input
// shows goes out in one write per stream; while more typed lines wait, what several inputs show.
#pragma once

#include <cstddef>
#include <cstdint>
#include <deque>
#include <ostream>
#include <string>
#include <string_view>
#include <vector>

#include "platform/headless/headless_platform.h"
#include "core/ai.h"

namespace shell {

// Text of the Ai (code page 1252) as the terminal shows it: UTF-8, with control characters written
// as visible escapes (\x1b) so that no text from input or the store can drive the terminal.
std::string TerminalText(std::string_view text);

class TerminalSession {
 public:
  // Texts cross to the streams as UTF-8. Watches the output line through the headless controls.
  TerminalSession(Ai& ai, platform::HeadlessUi& ui, std::ostream& out, std::ostream& err);
  ~TerminalSession();
  TerminalSession(const TerminalSession&) = delete;
  TerminalSession& operator=(const TerminalSession&) = delete;

  // A line read from the terminal (UTF-8, without its line end), of which `dropped` bytes were left
  // out for being too long. A line of blanks is no input and is left out.
  void AddLine(const std::string& line, std::size_t dropped = 0);
  void EndOfInput();
  // Called by the main loop after each event: writes new status lines, then types the next line
  // when the Ai is ready for it, or ends the Ai when the input is over.
  void Poll();
  // True when the Ai can take a typed line now: running, no input being processed, the reply
  // filter over, and nothing but blanks in the input box (so nothing typed is ever overwritten).
  bool Ready() const;
  std::size_t Waiting() const { return lines_.size(); }

 private:
  void Flush();
  void FlushUnlessMoreWait();
  void DropWhatIsNotShown();

  static constexpr std::size_t kGatherBytes = 32 * 1024;
  static constexpr std::int64_t kGatherMs = 200;

  Ai& ai_;
  platform::HeadlessUi& ui_;
  std::ostream& out_;
  std::ostream& err_;
  std::deque<std::string> lines_;
  bool ended_ = false;
  bool exitSent_ = false;
  bool commandLineTaken_ = false;   // the command line's input, put in at start, typed first
  std::string pendingErr_;   // status lines shown, not yet written
  // Replies shown, not yet written: none leaves before the input that gave it has been taken (its
  // cells are in the store by then), however many gather.
  std::string pendingOut_;
  std::int64_t lastFlushMs_ = 0;
};

}  // namespace shell
