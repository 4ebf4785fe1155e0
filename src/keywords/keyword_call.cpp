/*
 * Runs the command of the cell in OneAndHalfCell, if there is one, by loading its registers and
 * calling Keywords, then reports the outcome in the status line and empties some of the registers.
 */
#include "keywords/keyword_call.h"

#include "brain/brain_file.h"
#include "core/status_line.h"
#include "core/text.h"
#include "keywords/keywords.h"
#include "pipeline/show_pass.h"

namespace keywords {

void KeywordCall(Ai& ai) {
  auto& k = ai.keywords;
  auto& p = ai.pipeline;
  pipeline::ShowPass(ai);
  k.CreateAReply.clear();
  const int cell = ai.analysis.OneAndHalfCell;
  if (cell != 0) {
    brain::ReadCell(ai, cell);
    if (!ai.brain.NNExpandedFields.Translation5.empty()) {
      LoadKeywordRegisters(ai, cell, true);
      ai.shell.EventCount[150] += 1;
      // Set before the command runs, so a handler can still change it; the status text below keeps
      // this first value.
      p.ReplyQuality = ai.shell.RQWeights[17];
      ai.shell.ScroleWords =
          "K:   RQ:" + ai_text::NumText(p.ReplyQuality) + "  keyword: " + k.CreateAReply;
      Trace(ai, "before gosub Keywords");
      Keywords(ai);
    }
    if (!p.ToPrint.empty()) ai.shell.ScroleWords += ", output: " + p.ToPrint;
    Scrole(ai);
  }
  k.KeywordF8.clear();
  k.KeywordFileParam.clear();
  k.CreateAReply.clear();
  if (ai.brain.NNExpandedFields.Emotion.view().find("<v:") != std::string_view::npos) AddLever(ai);
}

}  // namespace keywords
