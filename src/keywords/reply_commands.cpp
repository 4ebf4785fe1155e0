#include "keywords/reply_commands.h"

#include <algorithm>
#include <string>

#include "analysis/sc_learning.h"
#include "analysis/short_term_memory.h"
#include "analysis/st_tags.h"
#include "analysis/suffix_find.h"
#include "analysis/translation_passes.h"
#include "brain/brain_file.h"
#include "core/status_line.h"
#include "core/text.h"
#include "engine/activation.h"
#include "core/named_file.h"
#include "keywords/keyword_table.h"
#include "pipeline/disect_input.h"
#include "pipeline/html_page.h"
#include "pipeline/input_driver.h"
#include "pipeline/say_print.h"
#include "replies/background_replies.h"
#include "replies/learning_mode.h"

namespace keywords {

using ai_text::NumText;

namespace {

constexpr int kNoSubjectCell = 840;       // f8: the reply when no subject is known
constexpr std::size_t kOutputKeyLength = 10;   // "dtlearn" knows the last reply by its last characters
constexpr int kSentenceCodeType = 32, kSentenceCodeType2 = 60;

// The RQ weight n (1 to 28).
int Weight(const Ai& ai, int n) { return ai.shell.RQWeights[std::size_t(10 + n)]; }

// The last characters of a reply as "dtlearn" compares them: lower case, trailing blanks gone.
std::string OutputKey(std::string_view text) {
  std::string t = ai_text::LowerCase(text);
  while (!t.empty() && t.back() == ' ') t.pop_back();
  return t.size() > kOutputKeyLength ? t.substr(t.size() - kOutputKeyLength) : t;
}

// The sentence-code cell whose f11 ends as the last reply did takes the taught sentence, when its
// f11 is still the generated "is the sentence code for" text.
void TeachSentenceCodeCell(Ai& ai, const std::string& sentence) {
  auto& cell = ai.brain.NNExpandedFields;
  const std::string key = OutputKey(ai.pipeline.LastOutLine);
  for (int c = brain::kFirstTFCell; c <= ai.brain.BDLastEntry; ++c) {
    if (!brain::ReadCell(ai, c)) break;
    if (cell.Translation4 != kSentenceCodeType && cell.Translation4 != kSentenceCodeType2) continue;
    if (OutputKey(cell.Translation11.view()) != key) continue;
    Trace(ai, "DTLearn SC output field 11 change");
    if (!ai_text::Contains(cell.Translation11.view(), "is the sentence code for")) continue;
    cell.Translation11 = sentence;
    brain::WriteCell(ai, c);
    return;
  }
}

}  // namespace

void KwSCFromText(Ai& ai) {
  // Taken below the start folder unless absolute, as every cell's file name.
  bool refused = false;
  const auto lines = core::ReadNamedLines(ai, ai.keywords.KeywordFileParam, "scfromtext", ai_text::FileKind::kText, &refused);
  if (!refused) analysis::SCFromLines(ai, lines);
}

void KwSuffixCopy(Ai& ai) {
  ai.shell.MiscInt = ai.brain.NNExpandedFields.Translation1;
  analysis::SuffixCopy(ai);
}

void KwWipeEmotion(Ai& ai) { analysis::WipeEmotion(ai); }
void KwSuffixFind(Ai& ai) { analysis::SuffixFind(ai); }

void KwSTTags(Ai& ai) {
  ai.pipeline.ToPrint = analysis::STTags(ai, ai.brain.NNExpandedFields.Translation11.view(), ai.analysis.STOutputCodes);
}

void KwSTTagsActivate(Ai& ai) {
  KwSTTags(ai);
  engine::NNActivateCell(ai, ai.keywords.KeywordCellNumber, "Keyword-sttags");
}

void KwSRFOn(Ai& ai) { ai.shell.RQWeights[10] = 1; }
void KwSRFOff(Ai& ai) { ai.shell.RQWeights[10] = 0; }
void KwFullStop(Ai& ai) { ai.pipeline.ToPrint = pipeline::FullStop(ai, ai.pipeline.ToPrint); }

void KwCreateHtml(Ai& ai) {
  ai.pipeline.HtmlCell = -1;
  pipeline::CreateHtmlNew(ai, ai.keywords.KeywordCellNumber);
}

// The answer made of the noun and the verb of the sentence in ToPrint; missing ones are taken
// from the subject and object words and the fallback words of the sentence code.
void KwFunctionQNV(Ai& ai) {
  auto& an = ai.analysis;
  pipeline::DisectInput(ai);
  if (an.Noun[0].empty()) an.Noun[0] = an.STSubject.empty() ? an.STObject : an.STSubject;
  if (an.Verb[0].empty()) an.Verb[0] = an.STWord2.empty() ? an.STWord1 : an.STWord2;
  analysis::ThirdPassTF(ai);
  ai.pipeline.ToPrint = an.StageOutputs[6];
}

// Learning Mode for one word, chosen by f1 of the keyword cell; f1 6 takes the word pattern RAS saved.
void KwAutoLearn(Ai& ai) {
  const auto& k = ai.keywords;
  const auto& cell = ai.brain.NNExpandedFields;
  auto& r = ai.replies;
  switch (cell.Translation1) {
    case 0:
      r.LMAWord = ai.devices.QTFQuery;
      r.LMAWordType = "B";
      break;
    case 1:
      r.LMAWord = k.KeywordF6;
      r.LMAWordType = "#";
      break;
    case 2:
      r.LMAWord = k.KeywordF7;
      r.LMAWordType = "#";
      break;
    case 3:
      r.LMAWord = k.KeywordF11;
      r.LMAWordType = "#";
      break;
    case 6:
      r.LMAWord = r.RASWordSaved;
      r.LMAWordType = "#";
      break;
    default:
      break;
  }
  const std::string caller = ai_text::Contains(cell.WeightsMiscVar04.view(), "<all>") ? "AllInTags" : "Keywords";
  replies::LMAutoLearning(ai, k.KeywordCellNumber != 0 ? k.KeywordCellNumber : ai.engine.ProcessCellNumber, caller);
}

void KwAllowRepeat(Ai& ai) { ai.pipeline.AllowRepeat = 1; }

// Teaches the input, less the keyword word that starts it, as the reply the last input should
// have had: into the sentence-code cell or the sentence-type cell that gave the last reply, or
// through the output box.
void KwDTLearn(Ai& ai) {
  auto& k = ai.keywords;
  auto& p = ai.pipeline;
  const int stCell = ai.analysis.PreviousSTCellNumber;
  Trace(ai, "DTLearn...PreviousOutputProcess: " + p.PreviousOutputProcess + ", PreviousSTCellNumber:" + NumText(stCell));
  p.STLockKey = k.KeywordF7;
  std::string& sentence = ai.shell.MiscVar;
  sentence = p.InputSentence;
  if (!k.KeywordF7.empty() && !ai_text::Contains(p.InputSentence, k.KeywordF7)) return;

  const std::string& word = k.KeywordF7.empty() ? k.KeywordF6 : k.KeywordF7;
  const std::size_t at = word.empty() ? std::string::npos : p.InputSentence.find(word);
  if (at != std::string::npos) std::fill_n(sentence.begin() + std::ptrdiff_t(at), word.size(), ' ');
  sentence = ai_text::Trim(sentence);

  if (p.PreviousOutputProcess == "BD") {
    TeachSentenceCodeCell(ai, sentence);
  } else if (p.PreviousOutputProcess == "ST" && stCell > brain::kFirstTFCell) {
    auto& cell = ai.brain.NNExpandedFields;
    if (brain::ReadCell(ai, stCell) && cell.Translation8.empty()) {
      cell.Translation8 = cell.Translation11.str();
      cell.Translation11 = sentence;
      brain::WriteCell(ai, stCell);
      Trace(ai, "DTLearn ST output field 11 change cell:" + NumText(stCell));
    }
  } else {
    auto& ui = ai.platform.ui();
    ui.SetText(ai.shell.AiWin, pipeline::kOutputBox, sentence);
    replies::DTLearning(ai);
    k.CreateAReply.clear();
    ui.SetText(ai.shell.AiWin, pipeline::kInputBox, "");
  }
}

// The test of the command's first steps, asked again after it ran: teaching through the output
// box empties CreateAReply (and leaves the corrected text as the input), so only an untaught
// command can have stopped there.
bool DTLearnReturns(const Ai& ai) {
  const std::string& f7 = ai.keywords.KeywordF7;
  return ai.keywords.CreateAReply == "dtlearn" && !f7.empty() && !ai_text::Contains(ai.pipeline.InputSentence, f7);
}

void KwPrintSTM(Ai& ai) { analysis::DumpSTM(ai); }
void KwDumpSTM(Ai& ai) { analysis::DumpSTM(ai); }

// The text of the bridge display as the reply, ending its loop; only while the display runs.
void KwWSBShow(Ai& ai) {
  const auto& sh = ai.shell;
  if (sh.Switches[3] != 1 || Weight(ai, 20) == 0 || sh.RQWeights[5] != 1) return;
  ai.replies.WSBState = 0;
  ai.pipeline.ToPrint = ai.replies.WSBText;
}

void KwShowBadWords(Ai& ai) {
  ai.pipeline.ToPrint = ai.pipeline.InputWordList;
  ai.pipeline.ReplyQuality = 3 * Weight(ai, 7);
}

void KwAlwaysAnswerOff(Ai& ai) {
  ai.pipeline.AlwaysAnswer = 0;
  ai.analysis.SkipRAS = 1;
}

void KwAlwaysAnswerOn(Ai& ai) {
  ai.pipeline.AlwaysAnswer = 1;
  ai.analysis.SkipRAS = 1;
}

void KwExpectedInInput(Ai& ai) {
  auto& k = ai.keywords;
  auto& an = ai.analysis;
  ai.shell.EventCount[82] += 1;
  an.EICell = k.KeywordCellNumber;
  an.EIWord = k.KeywordF7;
  k.CreateAReply.clear();
  ai.shell.ScroleWords = "EI:         word expected in input, activated by TF entry: " + NumText(an.EICell);
  ai.shell.LogFields[4] = ai.shell.ScroleWords;
  Scrole(ai);
}

void KwIf8Or9Do10Or11(Ai& ai) {
  auto& k = ai.keywords;
  auto& p = ai.pipeline;
  p.EI2Text1 = k.KeywordF8;
  p.EI2Text2 = k.KeywordFileParam;
  if (k.KeywordCellNumber != 0) p.EI2Cell = k.KeywordCellNumber;
  ai.shell.ScroleWords = "EI2:       " + NumText(p.EI2Cell) + ", " + p.EI2Text1 + ", " + p.EI2Text2;
  Scrole(ai);
  k.CreateAReply.clear();
}

void KwShowSubject(Ai& ai) {
  auto& p = ai.pipeline;
  p.ToPrint = ai.analysis.SubjectText;
  if (p.ToPrint.empty() && brain::ReadCell(ai, kNoSubjectCell)) p.ToPrint = ai.brain.NNExpandedFields.Translation8.str();
  p.ReplyQuality = Weight(ai, 15);
}

}  // namespace keywords
