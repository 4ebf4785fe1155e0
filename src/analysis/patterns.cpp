#include "analysis/patterns.h"

#include <algorithm>

#include "pipeline/show_pass.h"
#include "core/status_line.h"
#include "core/text.h"

namespace analysis {

void LookForPaterns(Ai& ai) {
  auto& an = ai.analysis;
  const std::string& code = ai.pipeline.SentenceCode;
  Trace(ai, "LookForPaterns");
  pipeline::ShowPass(ai);
  an.STMStatusText.clear();
  an.STMHits = 0;
  const int length = std::clamp(an.STMLength, 0, int(an.STMCode.size()) - 1);
  for (int k = 1; k <= length; ++k) {
    if (!ai_text::Contains(an.STMCode[std::size_t(k)], an.STMSentenceCode)) continue;
    ai.shell.EventCount[8] += 1;
    an.STMHits += 1;
    auto& count = an.STMCount[std::size_t(k)];
    count = std::uint8_t(count + an.STMHits);   // wraps from 255 to 0
    const std::string trimmed = code.substr(std::min(code.find_first_not_of(' '), code.size()));
    an.STMStatusText = "STM: SC:" + ai_text::NumText(count) + "  " + trimmed;
    ai.shell.TempText = code + " found " + ai_text::NumText(count) + " times in short term memory ";
  }
  if (ai.shell.ScroleWords != an.STMStatusText && an.STMStatusText.size() < 254) ai.shell.ScroleWords = an.STMStatusText;
  Scrole(ai);
}

// Pattern recognition arrives with the pattern work.
void PattenRecognition(Ai&) {}

}  // namespace analysis
