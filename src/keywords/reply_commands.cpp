#include "keywords/reply_commands.h"

#include "core/text.h"
#include "keywords/keyword_table.h"

namespace keywords {

void KwSCFromText(Ai& ai) { CommandNotBuilt(ai, "scfromtext"); }
void KwSuffixCopy(Ai& ai) { CommandNotBuilt(ai, "suffixcopy"); }
void KwWipeEmotion(Ai& ai) { CommandNotBuilt(ai, "wipeemotion"); }
void KwSuffixFind(Ai& ai) { CommandNotBuilt(ai, "suffixfind"); }
void KwSTTags(Ai& ai) { CommandNotBuilt(ai, "sttags"); }
void KwSTTagsActivate(Ai& ai) { CommandNotBuilt(ai, "sttags-activate"); }
void KwSRFOn(Ai& ai) { CommandNotBuilt(ai, "srfon"); }
void KwSRFOff(Ai& ai) { CommandNotBuilt(ai, "srfoff"); }
void KwFullStop(Ai& ai) { CommandNotBuilt(ai, "fullstop"); }
void KwCreateHtml(Ai& ai) { CommandNotBuilt(ai, "createhtml"); }
void KwFunctionQNV(Ai& ai) { CommandNotBuilt(ai, "functionqnv"); }
void KwFunctionRQ(Ai& ai) { CommandNotBuilt(ai, "functionrq"); }
void KwAutoLearn(Ai& ai) { CommandNotBuilt(ai, "autolearn"); }
void KwAllowRepeat(Ai& ai) { CommandNotBuilt(ai, "allowrepeat"); }
void KwDTLearn(Ai& ai) { CommandNotBuilt(ai, "dtlearn"); }

bool DTLearnReturns(const Ai& ai) {
  const std::string& f7 = ai.keywords.KeywordF7;
  return !f7.empty() && !ai_text::Contains(ai.pipeline.InputSentence, f7);
}
void KwPrintSTM(Ai& ai) { CommandNotBuilt(ai, "printstm"); }
void KwDumpSTM(Ai& ai) { CommandNotBuilt(ai, "dumpstm"); }
void KwWSBShow(Ai& ai) { CommandNotBuilt(ai, "wsbshow"); }
void KwShowBadWords(Ai& ai) { CommandNotBuilt(ai, "showbadwords"); }
void KwSetRQWeights(Ai& ai) { CommandNotBuilt(ai, "setrqweights"); }
void KwRQFromF11(Ai& ai) { CommandNotBuilt(ai, "rqfromf11"); }
void KwRQToF11(Ai& ai) { CommandNotBuilt(ai, "rqtof11"); }
void KwAlwaysAnswerOff(Ai& ai) { CommandNotBuilt(ai, "alwaysansweroff"); }
void KwAlwaysAnswerOn(Ai& ai) { CommandNotBuilt(ai, "alwaysansweron"); }
void KwExpectedInInput(Ai& ai) { CommandNotBuilt(ai, "expectedininput"); }
void KwIf8Or9Do10Or11(Ai& ai) { CommandNotBuilt(ai, "if8or9do10or11"); }
void KwShowSubject(Ai& ai) { CommandNotBuilt(ai, "showsubject"); }

}  // namespace keywords
