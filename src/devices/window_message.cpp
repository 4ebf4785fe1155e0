/*
 * Exchanges short texts with other programs through channels found by window title. Outgoing text
 * is built either from a brain cell or from the keyword registers and leaves through one helper
 * that limits its length. Incoming text is taken one message per call, checked for its sender's
 * user, and replayed to the Ai's own window as a run of events. The keyword commands at the end
 * send texts, ask a window to close, or test whether a title has a channel.
 */
#include "devices/window_message.h"

#include <unistd.h>

#include "brain/brain_file.h"
#include "platform/message_channel.h"
#include "core/put_in_input.h"
#include "core/status_line.h"
#include "core/text.h"

namespace devices {

namespace {

constexpr int kSendMessageSwitch = 6;
constexpr int kReceiveMessageSwitch = 7;
constexpr std::size_t kMaxMessageText = 254;
constexpr std::size_t kMaxWithExtra = 240;
constexpr int kPutInMark = 68;

void SendText(std::string_view title, std::string_view text) {
  platform::SendToChannel(title, text.substr(0, std::min(text.size(), kMaxMessageText)));
}

}  // namespace

// InTimerTick lets one message through: it must be 0 on entry and is set to 1 at the end, so the
// caller clears it before the next one, as AnswerStep does. The early returns leave it at 0. With
// UDPOut "hello" and mode "o-o" the text becomes "hello pw: o-o ".
void DoWindowMessage(Ai& ai) {
  auto& d = ai.devices;
  auto& sh = ai.shell;
  d.WindowMessageText.clear();
  if (sh.Switches[kSendMessageSwitch] != 1 || ai.pipeline.InTimerTick != 0) return;
  if (!brain::ReadCell(ai, kWindowMessageCell)) return;
  const auto& cell = ai.brain.NNExpandedFields;
  const std::string title = cell.Translation9.str();
  if (title.empty()) return;
  const std::string extra = cell.Translation10.str();
  const std::string mode = ai_text::LowerCase(cell.Translation11.view());
  if (mode == "i-i" || mode == "i-o")
    d.WindowMessageText = d.WinMsgInput + " pw: " + mode + " ";
  else if (mode == "o-i" || mode == "o-o" || mode == "qtf")
    d.WindowMessageText = d.UDPOut + " pw: " + mode + " ";
  // The extra text goes in whole or not at all. After the 14 characters of "hello pw: o-o " an
  // extra of up to 225 characters fits.
  if (!extra.empty() && extra.size() + d.WindowMessageText.size() < kMaxWithExtra) d.WindowMessageText += extra;
  // A nonzero UDPSendForce holds back the send alone; the text is still built and traced, and the
  // tick is still used up.
  if (d.UDPSendForce == 0) SendText(title, d.WindowMessageText);
  Trace(ai, "Send message:" + d.WindowMessageText);
  ai.pipeline.InTimerTick = 1;
}

void SendMessageToWindow(Ai& ai) {
  auto& kw = ai.keywords;
  // The placeholder is replaced in the register itself, and only when it is the whole text.
  if (kw.KeywordF8 == "<toprint>") kw.KeywordF8 = ai.pipeline.ToPrint;
  else if (kw.KeywordF8 == "<swopvar>") kw.KeywordF8 = ai.engine.SwopVar;
  std::string text = kw.KeywordF8;
  // A cell request without a code gets the input code of the running command's cell put in front,
  // so "ac:500" goes out as "in:", the code, a blank and "ac:500".
  if (ai_text::Contains(text, "ac:") && !ai_text::Contains(text, "in:") && brain::ReadCell(ai, kw.KeywordCellNumber))
    text = "in:" + ai.brain.NNExpandedFields.InputCode.str() + " " + text;
  SendText(kw.KeywordFileParam, text);
  Trace(ai, "Send message:" + text);
}

void CloseWindowByTitle(Ai&, std::string_view command, std::string_view windowTitle) {
  if (command != "close" || !platform::ChannelExists(windowTitle)) return;
  platform::SendToChannel(windowTitle, platform::kChannelCloseRequest);
}

namespace {

// Says once where the channels are when the shared folder could not be used.
void NoteChannelFolder(Ai& ai) {
  auto& d = ai.devices;
  if (d.ChannelFolderNoted) return;
  const std::filesystem::path shared = platform::SharedChannelFolder(), used = platform::ChannelFolder();
  if (used == shared) return;
  d.ChannelFolderNoted = true;
  ai.shell.ScroleWords = "WIN:        " + shared.string() + " is not this user's own folder, program messages " +
                         (used.empty() ? std::string("are off") : "use " + used.string());
  Scrole(ai);
}

}  // namespace

void TakeChannelMessage(Ai& ai) {
  auto& d = ai.devices;
  auto& sh = ai.shell;
  if (sh.Switches[kReceiveMessageSwitch] != 1 || sh.AiWin == 0) return;
  // A changed window title reopens the channel under the new name; a failed open is tried again on
  // the next call.
  if (!d.Channel.IsOpen() || d.Channel.title() != sh.AiWinTitle) {
    NoteChannelFolder(ai);
    if (!d.Channel.Open(sh.AiWinTitle)) return;
  }
  // Only while both text slots are free, so that no waiting text is replaced; the rest wait in
  // the socket.
  if (!sh.incoming_message.empty() || !sh.IncomingMessage2.empty()) return;
  auto message = d.Channel.Receive();
  if (!message) return;
  // A sender whose user cannot be determined is refused like another user's. The message has
  // already been taken from the channel, so it is dropped.
  if (!message->credentialsKnown || message->uid != unsigned(::geteuid())) {
    ++d.ChannelRefusedCount;
    sh.ScroleWords = "WIN: RX:    message of another user refused";
    Scrole(ai);
    return;
  }
  auto& ui = ai.platform.ui();
  // This comes after the user test, so another user's message cannot close the window.
  if (message->text == platform::kChannelCloseRequest) {
    ui.SendEvent({platform::EventKind::Close, sh.AiWin});
    return;
  }
  const auto send = [&](int param) {
    platform::Event e;
    e.kind = platform::EventKind::Custom;
    e.window = sh.AiWin;
    e.control = 1;
    e.code = platform::kWindowMessage;
    e.param = param;
    ui.SendEvent(e);
  };
  send(platform::kWindowMessageStart);
  for (char c : message->text) {
    if (c == '\0') break;   // characters are 1 to 255
    // The cast keeps bytes above 127 positive where char is signed: byte 0xE9 is sent as 233, not
    // -23.
    send(static_cast<unsigned char>(c));
  }
}

// ---- keyword commands ----

void MessageToWindow(Ai& ai) {
  Trace(ai, "sendmessagetowindow...SendToCreateAReply02:" + ai.keywords.KeywordFileParam);
  if (!ai.keywords.KeywordFileParam.empty()) SendMessageToWindow(ai);
}

void SendOrderToWindow(Ai& ai) { CloseWindowByTitle(ai, ai.keywords.KeywordF8, ai.keywords.KeywordF10); }

void CloseWindow(Ai& ai) { CloseWindowByTitle(ai, "close", ai.keywords.KeywordFileParam); }

void DoesWindowExist(Ai& ai) {
  auto& kw = ai.keywords;
  auto& p = ai.pipeline;
  p.ToPrint = platform::ChannelExists(kw.KeywordFileParam) ? kw.KeywordF10 : kw.KeywordF11;
  if (brain::ReadCell(ai, kw.KeywordCellNumber)) {
    const auto& cell = ai.brain.NNExpandedFields;
    if (cell.Translation4 == kPutInMark) PutInInput(ai, p.ToPrint);
    if (cell.Translation2 == kPutInMark) PutInInput(ai, p.ToPrint);
  }
  p.ReplyQuality = ai.shell.RQWeights[17];
}

}  // namespace devices
