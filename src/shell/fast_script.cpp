#include "shell/fast_script.h"

#include "brain/brain_file.h"
#include "brain/translation_file.h"
#include "devices/digital_outputs.h"
#include "keywords/keywords.h"
#include "core/bounded_read.h"
#include "core/status_line.h"
#include "core/text.h"
#include "core/text_file.h"
#include "core/named_file.h"

namespace shell {

using ai_text::NumText;

namespace {

constexpr int kMainTimer = 1;
constexpr std::string_view kTimerLine = "timer:";

void ClearKeywordRegisters(Ai& ai) {
  auto& k = ai.keywords;
  k.CreateAReply.clear();
  k.KeywordF6.clear();
  k.KeywordF7.clear();
  k.KeywordF8.clear();
  k.KeywordFileParam.clear();
  k.KeywordF10.clear();
  k.KeywordF11.clear();
  k.KeywordCellNumber = 0;
}


}  // namespace

void FastScriptKeyword(Ai& ai) {
  auto& sh = ai.shell;
  ai.platform.loop().KillTimer(sh.AiWin, kMainTimer);
  sh.MainTimerStopped = 1;
  sh.FastScriptLine = 0;

  auto& k = ai.keywords;
  if (k.KeywordFileParam.empty() && !k.KeywordF8.empty())
    k.KeywordFileParam = HomePath(ai, "scripts\\" + k.KeywordF8).string();
  const std::string name = k.KeywordFileParam;
  bool refused = false;
  const auto lines =
      name.empty() ? std::nullopt : core::ReadNamedLines(ai, name, "fastscript", ai_text::FileKind::kText, &refused);
  if (refused) return;
  if (!lines) {
    // The lines stay as the last script left them (empty), so the first tick ends the script.
    sh.LogFields[3] = "FS:         problem opening Fast Script file: " + name;
    sh.ScroleWords = ai_text::Cut254(sh.LogFields[3]);
    Scrole(ai);
  } else {
    sh.FastScriptLines.fill("");
    for (int i = 1; i <= kFastScriptMaxLines && std::size_t(i) <= lines->size(); ++i)
      sh.FastScriptLines[i] = ai_text::Cut254((*lines)[i - 1]);
  }
  ai.platform.loop().SetTimer(sh.AiWin, kFastScriptTimer, kFastScriptFirstDelayMs);
}

void FastScript(Ai& ai) {
  auto& sh = ai.shell;
  auto& b = ai.brain;
  ClearKeywordRegisters(ai);
  b.FoundCell = 0;
  ai.pipeline.ReplyQuality = 0;

  const int played = std::min(sh.FastScriptLine + 1, int(sh.FastScriptLines.size()) - 1);
  sh.FastScriptLine = played;
  const std::string line = sh.FastScriptLines[played];

  if (ai_text::Contains(line, kTimerLine)) {
    const int ms = ai_text::ValInt(line.size() > kTimerLine.size() ? line.substr(kTimerLine.size()) : "");
    sh.FastScriptDelay = ms > 0 ? ms : kFastScriptDefaultDelayMs;
  }
  if (sh.FastScriptDelay < 1) sh.FastScriptDelay = kFastScriptDefaultDelayMs;

  // Every line, a timer line too, names a cell by its word. The empty line that ends the script
  // names none.
  b.StagingFields[2] = line;
  b.TFSearchMode = 0;
  b.IsItInTF = line.empty() ? 0 : brain::LookInTFFor(ai, line, "FastScript");
  const std::string head = "FS:         line:" + NumText(played) + ", text: " + line;
  if (b.IsItInTF == 1) {
    brain::ReadCell(ai, b.FoundCell);
    keywords::LoadKeywordRegisters(ai, b.FoundCell, false);
    devices::SetDigitalOutputs(ai);
    sh.ScroleWords = head + ", RQ after CreateAReply:" + NumText(ai.pipeline.ReplyQuality);
  } else {
    sh.ScroleWords = head + ", NOT found in TF, ";
  }
  Scrole(ai);

  // A text put in meanwhile is played as the next line, and waits in the second put-in slot to be
  // taken as input once the main timer runs again.
  if (!sh.PutInText.empty()) {
    sh.FastScriptLines[played] = sh.PutInText;
    sh.FastScriptLine = played - 1;
    sh.PutInText2 = sh.PutInText;
    sh.PutInText.clear();
  }

  if (sh.FastScriptLine > kFastScriptMaxLines || sh.FastScriptLines[played].empty()) {
    sh.FastScriptLines.fill("");
    sh.MainTimerStopped = 0;
    ai.platform.loop().SetTimer(sh.AiWin, kMainTimer, sh.TimerLength);
  } else {
    ai.platform.loop().SetTimer(sh.AiWin, kFastScriptTimer, sh.FastScriptDelay);
  }
}

}  // namespace shell
