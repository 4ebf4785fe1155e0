// Keyword commands of the replies and the language analysis: sentence-code learning, suffix rules,
// templates, HTML pages, Reply Quality weights, expected input and teaching a corrected reply.
// Each handler is one branch of the keyword dispatcher and reads its parameters from the keyword
// registers and the keyword cell in the record buffer.
#pragma once


#include "core/ai.h"

namespace keywords {

// "scfromtext": learn sentence-code cells from the text file f9.
void KwSCFromText(Ai& ai);
// "suffixcopy": write the word-tag lines to a file (f1 mode).
void KwSuffixCopy(Ai& ai);
// "wipeemotion": empty the tag field of every word cell.
void KwWipeEmotion(Ai& ai);
// "suffixfind": run the suffix rules over every word cell.
void KwSuffixFind(Ai& ai);
// "sttags": reply from the template in the cell's f11 filled with input words.
void KwSTTags(Ai& ai);
// "sttags-activate": as "sttags", then activate the keyword cell.
void KwSTTagsActivate(Ai& ai);
// "srfon": SR filter switch on.
void KwSRFOn(Ai& ai);
// "srfoff": SR filter switch off.
void KwSRFOff(Ai& ai);
// "fullstop": capital first letter and final full stop on the reply.
void KwFullStop(Ai& ai);
// "createhtml": HTML page from the keyword cell's template.
void KwCreateHtml(Ai& ai);
// "functionqnv": question-noun-verb answer as the reply.
void KwFunctionQNV(Ai& ai);
// "functionrq": process the input again with the RQ weights in f10 (defined in the shell, beside
//   the weights routines, as are the other three weights commands).
void KwFunctionRQ(Ai& ai);
// "autolearn": Learning Mode word look-up (f1 chooses the word: 0 the query word, 1 f6, 2 f7,
//   3 f11; 6, the word RAS saved, keeps the registers until RAS keeps that word).
void KwAutoLearn(Ai& ai);
// "allowrepeat": allow a repeated reply for this input.
void KwAllowRepeat(Ai& ai);
// "dtlearn": teach a corrected reply; returns at once when f7 is set and not in the input, clears
//   when it teaches through the output box.
void KwDTLearn(Ai& ai);
// The dispatcher returns right after "dtlearn" when f7 is set and does not occur in the input
// sentence (the branch then teaches nothing); otherwise the walk goes on.
bool DTLearnReturns(const Ai& ai);
// "printstm": write short-term memory to a file.
void KwPrintSTM(Ai& ai);
// "dumpstm": write short-term memory to a file.
void KwDumpSTM(Ai& ai);
// "wsbshow": bridge text as the reply.
void KwWSBShow(Ai& ai);
// "showbadwords": the input words as the reply.
void KwShowBadWords(Ai& ai);
// "setrqweights": RQ weights from f11 of the keyword cell.
void KwSetRQWeights(Ai& ai);
// "rqfromf11": RQ weights from f11 of the keyword cell.
void KwRQFromF11(Ai& ai);
// "rqtof11": RQ weights into f11 of the keyword cell.
void KwRQToF11(Ai& ai);
// "alwaysansweroff": replies are not said.
void KwAlwaysAnswerOff(Ai& ai);
// "alwaysansweron": replies are always said.
void KwAlwaysAnswerOn(Ai& ai);
// "expectedininput": expect word f7 in the next input.
void KwExpectedInInput(Ai& ai);
// "if8or9do10or11": second expected-input test with f8 and f9.
void KwIf8Or9Do10Or11(Ai& ai);
// "showsubject": the current subject as the reply.
void KwShowSubject(Ai& ai);

}  // namespace keywords
