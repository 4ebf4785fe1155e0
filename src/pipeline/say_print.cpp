#include "pipeline/say_print.h"

#include "brain/brain_file.h"
#include "devices/ftp_upload.h"
#include "devices/udp_link.h"
#include "engine/activation.h"
#include "pipeline/html_page.h"
#include "pipeline/input_driver.h"
#include "pipeline/process_input.h"
#include "pipeline/show_pass.h"
#include "pipeline/event_stats.h"
#include "core/put_in_input.h"
#include "core/status_line.h"
#include "core/text.h"
#include "vision/talking_face.h"

namespace pipeline {

using ai_text::NumText;

namespace {

constexpr int kDefaultTimerLength = 3000;
constexpr int kDefaultSpeechDivisor = 40;

// Blanks and tabs removed at both ends, as ai_text::Trim gives it, where the text lies.
void TrimInPlace(std::string& text) {
  const auto blank = [](char c) { return c == ' ' || c == '\t'; };
  std::size_t end = text.size();
  while (end > 0 && blank(text[end - 1])) --end;
  text.resize(end);
  std::size_t begin = 0;
  while (begin < end && blank(text[begin])) ++begin;
  text.erase(0, begin);
}
// The text without the blanks at its end, where it lies.
std::string_view RightBlanksTrimmed(std::string_view text) {
  while (!text.empty() && text.back() == ' ') text.remove_suffix(1);
  return text;
}

// Ticks during which input is refused after a reply, long enough for the reply to be spoken.
int SRFilterWait(Ai& ai, std::size_t length) {
  const int timerLength = ai.shell.TimerLength > 0 ? ai.shell.TimerLength : kDefaultTimerLength;
  const std::int64_t w = std::int64_t(length) * 9500 / timerLength;
  int divisor = 0;
  if (brain::ReadCell(ai, kSpeechTimingCell)) divisor = ai.brain.NNExpandedFields.Translation3;
  if (divisor == 0) divisor = kDefaultSpeechDivisor;
  std::int64_t ticks = w / divisor;
  if (ticks < 1) ticks = 1;
  if (ticks == 1 && timerLength < 3000) ticks = 2;
  return int(ticks);
}

}  // namespace

void SayPrint(Ai& ai, std::string_view text, std::string_view callerName) {
  auto& p = ai.pipeline;
  auto& sh = ai.shell;
  const std::string caller(callerName);
  if (Tracing(ai)) Trace(ai, "SayPrint...ToPrint before " + p.ToPrint + ", from: " + caller);
  // A text register holds 254 characters: the blank of a 254-character reply is cut.
  if (!text.empty()) {
    // The text and a blank, cut to 254 characters, set where ToPrint lies (the text may be it).
    if (text.size() >= ai_text::kMaxText) {
      p.ToPrint.assign(text.substr(0, ai_text::kMaxText));
    } else {
      p.ToPrint.assign(text);
      p.ToPrint += ' ';
    }
  }
  const std::string entry = p.ToPrint;

  if (p.ToPrint.empty()) {
    sh.ScroleWords = "CON:        output empty, activating cell: 1744";
    if (sh.DebugMode == 1) Scrole(ai);
    engine::NNActivateCell(ai, kEmptyOutputCell, "CON");
  }
  if (sh.RQWeights[1] == 1) engine::NNActivateCell(ai, kBeforeOutputCell, "SayPrint");
  if (Tracing(ai)) Trace(ai, "SayPrint...ToPrint after " + p.ToPrint);
  p.LastOutLine = p.ToPrint;

  if (sh.RQWeights[10] == 1) p.SRFilterState = SRFilterWait(ai, p.ToPrint.size());

  if (ai.analysis.BrainMode == 7 && sh.TempText != " YES ") {
    ++sh.EventCount[43];
    if (!p.InputSentence.empty()) p.ToPrint = p.InputSentence;
  }
  if (sh.AutoAiSetting != 1) p.ToPrint = FullStop(ai, p.ToPrint);
  if (RightBlanksTrimmed(p.ToPrint) == ".") p.ToPrint.clear();

  // A reply that answers the word waiting for a Translation File query is sent at once.
  if (!ai.devices.QTFQuery.empty() && ai_text::LowerCase(p.ToPrint) == ai_text::LowerCase(ai.devices.QTFQuery) &&
      sh.RQWeights[12] != 0) {
    sh.ScroleWords = "OUT: SP:    waiting for LM reply before sending to window";
    Scrole(ai);
    ai.devices.UDPSendForce = 1;
  }

  ShowPass(ai);
  if (Tracing(ai)) Trace(ai, "SayPrint..." + p.SayPrintFrom + "...ToPrint: " + p.ToPrint);
  ++sh.EventCount[42];
  // The cells written for this reply are in the store before anything of the reply leaves the
  // program. In the output line it waits for the end of the input (the terminal writes its lines
  // then, a window draws when its loop runs again), when the held cells go to the store: a cell
  // that the steps after the reply write again (the change check marks what the input changed) then
  // goes to the store once. Each step below that can let the reply out sooner writes them first.
  const auto beforeOut = [&ai] { brain::WriteHeldCells(ai); };

  if (!p.ToPrint.empty()) {
    TrimInPlace(p.ToPrint);
    if (sh.NoOutput != 1) {
      ++sh.EventCount[44];
      ai.platform.ui().SetText(sh.AiWin, kOutputBox, p.ToPrint);
      if (sh.OutputToClipboard == 1) {
        beforeOut();
        CopyOutputToClipboard(ai);
      }
    }
  } else {
    // No reply: the answer line must not go on showing the previous answer, which would read as
    // the answer to this input.
    if (sh.NoOutput != 1) ai.platform.ui().SetText(sh.AiWin, kOutputBox, "");
    if (p.AlwaysAnswer == 1) {
      sh.ScroleWords = p.ReplyQuality > 7 ? "AA:  RQ:" + NumText(p.ReplyQuality) + ", OU: None RQ > 7"
                                          : std::string("CON:        AutoAi DISABLED");
      if (sh.DebugMode == 1) Scrole(ai);
    } else {
      sh.ScroleWords = "OUT: RQ:" + NumText(p.ReplyQuality) + "  No output: AlwaysAnswer = 0, ToPrint EMPTY";
      Scrole(ai);
    }
  }

  if (sh.LogOn == 1) beforeOut();
  PutToLog(ai);
  ai.devices.UDPOut = p.ToPrint;

  if (brain::ReadCell(ai, kLastReplyCell)) {
    auto& cell = ai.brain.NNExpandedFields;
    cell.Translation7 = ai_text::Contains(RightBlanksTrimmed(entry), " ") ? "1" : "0";
    cell.Translation8 = entry;
    brain::WriteBufferPart(ai, kLastReplyCell, brain::offset::Translation(7),
                           brain::offset::Translation(8) + brain::kTextSize);
  }
  if (sh.RQWeights[1] == 1) {   // the cell's tags may speak, send or run anything
    beforeOut();
    engine::NNActivateCell(ai, kAfterOutputCell, "SayPrint");
  }

  // What waits is dispatched (a window draws the reply); nothing waiting, nothing is done.
  if (platform::EventLoop& loop = ai.platform.loop(); loop.HasPending()) {
    beforeOut();
    loop.PumpPending();
  }

  if (ai.vision.FaceOn == 1) {
    beforeOut();
    vision::TalkFaceStart(ai);
  }
  if (sh.AutoAiSetting == 1) PutInInput(ai, p.ToPrint);
  if (sh.CreateHtmlOn == 1 && p.HtmlCell != -1) {
    ai.devices.UDPOut = p.ToPrint;
    beforeOut();
    CreateHtmlNew(ai, p.HtmlCell);
  } else {
    p.HtmlCell = kHtmlPageCell;
  }
  if (sh.Switches[12] == 1) {
    beforeOut();
    devices::FTPUpload(ai);
  }

  p.LastReply = p.ToPrint;
  if (!p.ToPrint.empty()) p.LastSaidText = p.ToPrint;
  if (Tracing(ai)) Trace(ai, "SayPrint...from: " + caller + ", ToPrint: " + p.ToPrint);
  ai.devices.UDPOut = entry;
  p.ToPrint.clear();
  if (sh.ShowStatsOn == 1) pipeline::ShowStats(ai);   // counters drawn in the image window: nothing of the reply
  sh.TempText.clear();
  if (!ai.analysis.NextPutIn.empty()) {
    PutInInput(ai, ai.analysis.NextPutIn);
    ai.analysis.NextPutIn.clear();
  }
}

std::string FullStop(Ai& ai, std::string_view sentence) {
  if (sentence.size() > 250) {
    ShowMsg(ai, "SentenceIn > 250", "FullStop");
    return std::string(sentence);
  }
  if (Tracing(ai)) Trace(ai, "FullStop in: " + std::string(sentence));
  if (sentence.find('.') != std::string_view::npos) return std::string(sentence);
  std::string out(sentence);
  if (!out.empty()) out[0] = ai_text::Upper1252(out[0]);
  out.resize(RightBlanksTrimmed(out).size());
  out.erase(0, out.find_first_not_of(' ') == std::string::npos ? out.size() : out.find_first_not_of(' '));
  out += '.';
  if (Tracing(ai)) Trace(ai, "FullStop out: " + out);
  return out;
}

void CopyOutputToClipboard(Ai& ai) {
  auto& ui = ai.platform.ui();
  ui.SetClipboardText(ui.GetText(ai.shell.AiWin, kOutputBox));
  const int ms = 1000 * int(ai.pipeline.ToPrint.size() / 4);
  if (ms > 0) ai.platform.loop().SetTimer(ai.shell.AiWin, kClipboardTimer, ms);
}

}  // namespace pipeline
