#include "pipeline/process_input.h"

#include <array>
#include <string>

#include "analysis/patterns.h"
#include "analysis/expected_input.h"
#include "analysis/sentence_type.h"
#include "analysis/short_term_memory.h"
#include "analysis/subjects.h"
#include "analysis/translation_passes.h"
#include "brain/brain_file.h"
#include "brain/translation_file.h"
#include "engine/activation.h"
#include "engine/code_builders.h"
#include "keywords/context_words.h"
#include "keywords/keyword_call.h"
#include "pipeline/disect_input.h"
#include "platform/canvas.h"
#include "pipeline/parameters.h"
#include "pipeline/show_pass.h"
#include "pipeline/sentence_code_functions.h"
#include "replies/emotion.h"
#include "replies/learning_mode.h"
#include "replies/nne_methods.h"
#include "replies/new_six_points.h"
#include "replies/six_point_learning.h"
#include "replies/six_points.h"
#include "core/put_in_input.h"
#include "core/status_line.h"
#include "core/text.h"
#include "core/text_put.h"
#include "core/text_register.h"

namespace pipeline {

using ai_text::Cut254;
using ai_text::NumText;

namespace {

// RQ weight n (settings record 100 + n).
int Weight(const Ai& ai, int n) { return ai.shell.RQWeights[std::size_t(10 + n)]; }

using ai_text::WithoutLeadingBlanks;

void CopyIntoSlot(Ai& ai, int slot) {
  ai.pipeline.OutPutFiltre[std::size_t(slot)] = ai.pipeline.ToPrint;
  ai.pipeline.OutputRQ[std::size_t(slot)] = ai.pipeline.ReplyQuality;
}

void Reset(Ai& ai) {
  ai.pipeline.ReplyQuality = 0;
  ai.pipeline.ToPrint.clear();
}

void NoOutput(Ai& ai, std::string_view tag) {
  ai_text::SetCut254(ai.pipeline.NoOutputList, ai.pipeline.NoOutputList + std::string(tag));
}

void Say(Ai& ai, std::string_view line) {
  ai_text::SetCut254(ai.shell.ScroleWords, line);
  Scrole(ai);
}

// A stage's status line: prefix + quality + separator + reply. Prepared in any case, shown only
// when `show` holds (a later Scrole may still show the prepared line).
void StageLine(Ai& ai, std::string_view prefix, std::string_view separator, bool show) {
  // Made in the line's own room: a stage line is prepared several times on every input.
  std::string& line = ai.shell.ScroleWords;
  char number[21];
  line.assign(prefix);
  line.append(number, ai_text::PutNumText(number, ai.pipeline.ReplyQuality));
  line.append(separator).append(ai.pipeline.ToPrint);
  ai_text::CutTo254(line);
  if (show) Scrole(ai);
}

// A "<rq:" tag on the cell last found in the Translation File sets the quality.
void ApplyTagQuality(Ai& ai) {
  if (ai_text::Contains(ai.brain.FromTFTags, "<rq:"))
    ai.pipeline.ReplyQuality = analysis::RQFromTag(ai, ai.pipeline.ReplyQuality);
}

// ---- The rows of the stage order. Each returns false to end ProcessInput at once. ----

bool Dissect(Ai& ai, std::string_view) {
  // The cell the dissection looked at last is not loaded into the record buffer: the stage after
  // reads a cell into it before anything looks there (the numbers cell, or cell 1509 or 1500 by
  // the feature codes of the connections stage; the set-up before them looks only at fields read
  // where the record lies).
  brain::CellScan scan(ai);
  DisectInput(ai, scan);
  scan.Drop();
  ai.analysis.STMSentenceCode = ai.pipeline.SentenceCode;
  return true;
}

bool Numbers(Ai& ai, std::string_view) {
  NumbersToCell(ai);
  return true;
}

bool Connections(Ai& ai, std::string_view) {
  // Cell 911, which the set-up reads last, is not loaded into the record buffer: the feature codes
  // read cell 1509 after it through the same scan, and that is loaded in its place. Neither is
  // cell 1509 when the sentence-type stage runs next (RQ weight 1): SentenceType reads a cell into
  // the buffer before it looks there (each sentence-code cell, then cell 1606).
  brain::CellScan scan(ai);
  keywords::ConnectionsSetUp(ai, scan);
  engine::NNUseAiInput(ai, scan);
  if (Weight(ai, 1) != 0) scan.Drop();
  return true;
}

bool SentenceTypeStage(Ai& ai, std::string_view) {
  auto& p = ai.pipeline;
  ShowPass(ai);
  p.ToPrint = p.InputSentence;
  p.ReplyQuality = 0;
  ai_text::SetCut254(p.OutPutFiltre[22], analysis::SentenceType(ai, p.InputSentence, "ProcessInput"));
  p.OutputRQ[22] = p.OutPutFiltre[22].empty() ? 0 : p.ReplyQuality;
  if (!p.OutPutFiltre[22].empty()) Scrole(ai);
  else NoOutput(ai, "ST ");
  Reset(ai);
  return true;
}

// The Learning Mode answer awaited in LMState, each name tested in turn.
struct LMAnswerRow {
  std::string_view state;
  void (*store)(Ai&);
};
constexpr std::array<LMAnswerRow, 3> kLMAnswers{{
    {"LMAdd_n3q", replies::LMAdd_n3q},
    {"LMAdd_n4q", replies::LMAdd_n4q},
    {"LMAdd_n7q", replies::LMAdd_n7q},
}};

bool LearningAnswers(Ai& ai, std::string_view) {
  for (const LMAnswerRow& row : kLMAnswers)
    if (ai.replies.LMState == row.state) row.store(ai);
  return true;
}

bool SpecialSC(Ai& ai, std::string_view) {
  auto& p = ai.pipeline;
  ShowPass(ai);
  ai.shell.MiscInt = SpecialSCFunctions(ai);
  ApplyTagQuality(ai);
  if (!p.ToPrint.empty()) CopyIntoSlot(ai, 24);
  StageLine(ai, "ST:  RQ:", "  ", !p.ToPrint.empty());
  Reset(ai);
  return ai.shell.MiscInt != 0;
}

bool Patterns(Ai& ai, std::string_view) {
  analysis::LookForPaterns(ai);
  return true;
}

bool TranslationFile(Ai& ai, std::string_view) {
  auto& p = ai.pipeline;
  ShowPass(ai);
  ai.analysis.OneAndHalfCell = 0;
  analysis::TransInputUsingTF(ai);
  ai_text::SetCut254(p.OutPutFiltre[2], p.ToPrint);
  ApplyTagQuality(ai);
  if (!p.ToPrint.empty()) p.OutputRQ[2] = p.ReplyQuality;
  if (ai.analysis.QNVFound != 1) StageLine(ai, "BD:  RQ:", "  ", !p.ToPrint.empty());
  Reset(ai);
  return ai.analysis.BrainMode != 7;
}

bool Keywords(Ai& ai, std::string_view) {
  auto& p = ai.pipeline;
  keywords::KeywordCall(ai);
  if (!p.ToPrint.empty()) {
    ai_text::SetCut254(p.OutPutFiltre[4], ai_text::Trim(p.ToPrint));
    p.OutputRQ[4] = p.ReplyQuality;
  }
  ai.replies.FallBackNNEWord = p.LastInputWordCell;
  return true;
}

bool ActivateACCell(Ai& ai, std::string_view) {
  auto& p = ai.pipeline;
  const int cell = ai.analysis.ACCell;
  engine::NNActivateCell(ai, cell, "Field2Three");
  std::string line = "AC:  RQ:" + NumText(p.ReplyQuality) + "  cell:" + NumText(cell);
  if (!p.ToPrint.empty()) {
    CopyIntoSlot(ai, 23);
    line += ", output: " + p.ToPrint;
  }
  Say(ai, line);
  p.ReplyQuality = 0;
  return true;
}

bool QuestionNounVerb(Ai& ai, std::string_view) {
  auto& p = ai.pipeline;
  analysis::ThirdPassTF(ai);
  const std::string& answer = ai.analysis.StageOutputs[6];
  if (!answer.empty()) {
    p.OutPutFiltre[18] = answer;
    p.OutputRQ[18] = p.ReplyQuality;
    Say(ai, "QNV: RQ:" + NumText(p.ReplyQuality) + "  " + answer);
  } else {
    NoOutput(ai, "QNV ");
  }
  if (Tracing(ai)) Trace(ai, "ProcessInput...QNV: " + p.OutPutFiltre[18] + ", RQ:" + NumText(p.OutputRQ[18]));
  return true;
}

bool RAS(Ai& ai, std::string_view) {
  if (ai.analysis.SkipRAS == 0) Notifications(ai, "Processing input...RAS...");
  ShowPass(ai);
  if (ai.analysis.SkipRAS == 0) replies::RASThread(ai);
  return true;
}

bool SearchEngine(Ai& ai, std::string_view) {
  keywords::SearchEngineCall(ai);
  return true;
}

bool Expected(Ai& ai, std::string_view) {
  auto& p = ai.pipeline;
  Reset(ai);
  ShowPass(ai);
  analysis::ExpectedInput(ai);
  if (!WithoutLeadingBlanks(p.ToPrint).empty()) CopyIntoSlot(ai, 3);
  StageLine(ai, "EI:  RQ:", ", ", !p.ToPrint.empty());
  Reset(ai);
  return true;
}

bool IfThenTest(Ai& ai, std::string_view) {
  ShowPass(ai);
  DLFResult(ai);
  CopyIntoSlot(ai, 11);
  Reset(ai);
  return true;
}

// The short-term-memory branch: a quality left by an earlier stage goes into slot 16; without one
// the short-term memory is scanned for a subject.
bool ShortTermMemory(Ai& ai, std::string_view) {
  auto& p = ai.pipeline;
  const bool scan = p.ReplyQuality == 0;
  if (scan) Notifications(ai, "Processing input...ScanDataStore...");
  ShowPass(ai);
  Trace(ai, "before gosub SubCreateAReply");
  if (scan) {
    analysis::ScanDataStore(ai);
    if (ai.replies.LMState == "LMAdd_n7q" && ai.analysis.STMMatchFlag != 1) {
      ai_text::SetJoinedCut254(ai.shell.ScroleWords,
                               {"LM:  RQ:", ai_text::NumberText(Weight(ai, 2)), "  ", WithoutLeadingBlanks(p.ToPrint)});
    } else if (!WithoutLeadingBlanks(p.ToPrint).empty() && !ai_text::Contains(p.ToPrint, "<") &&
               !ai_text::Contains(p.ToPrint, ":")) {
      ai_text::SetJoinedCut254(ai.shell.ScroleWords, {"STM2:RQ:", ai_text::NumberText(p.ReplyQuality), "  ", p.ToPrint});
      p.OutputRQ[16] = p.ReplyQuality;
    }
    if (!p.ToPrint.empty()) {
      ai_text::SetCut254(p.OutPutFiltre[16], p.ToPrint);
      Scrole(ai);
    }
  } else if (!WithoutLeadingBlanks(p.ToPrint).empty()) {
    CopyIntoSlot(ai, 16);
  }
  Reset(ai);
  return true;
}

bool PatternReplies(Ai& ai, std::string_view) {
  auto& p = ai.pipeline;
  ShowPass(ai);
  if (ai.analysis.PatternCount != 0) analysis::PattenRecognition(ai);
  ai_text::SetCut254(p.OutPutFiltre[5], ai_text::Trim(p.ToPrint));
  p.OutputRQ[5] = p.ReplyQuality;
  if (p.OutPutFiltre[5].empty()) {
    p.OutputRQ[5] = 0;
    NoOutput(ai, "PR ");
  } else {
    Say(ai, "PR:  RQ:" + NumText(p.OutputRQ[5]) + "  " + p.OutPutFiltre[5]);
  }
  Reset(ai);
  return true;
}

bool Emotion(Ai& ai, std::string_view) {
  replies::EmotionFound(ai);
  return true;
}

bool SubjectFile(Ai& ai, std::string_view) {
  auto& p = ai.pipeline;
  ShowPass(ai);
  analysis::SubjectFileRead(ai);
  CopyIntoSlot(ai, 8);
  const std::string_view reply = WithoutLeadingBlanks(p.ToPrint);
  ai_text::SetJoinedCut254(ai.shell.ScroleWords, {"SJ:  RQ:", ai_text::NumberText(p.ReplyQuality), ", ", reply});
  if (!reply.empty()) Scrole(ai);
  Reset(ai);
  return true;
}

bool NewSubject(Ai& ai, std::string_view) {
  analysis::SubjectNew(ai);
  return true;
}

bool InputParameters(Ai& ai, std::string_view) {
  const bool bypassed = Weight(ai, 11) == 0;
  if (!bypassed) Notifications(ai, "Processing input...Parameters...");
  ShowPass(ai);
  if (bypassed) {
    Say(ai, "PAR:      "
            "  RQ slider 11 at zero to avoid DEP error PAR is bypassed");
    ai.platform.loop().PumpPending();
    return true;
  }
  Parameters(ai);
  CopyIntoSlot(ai, 9);
  return true;
}

bool WheatStoneBridge(Ai& ai, std::string_view) {
  const bool windowOpen = ai.shell.RQWeights[5] == 1;   // settings record 95, "Direct X window"
  Notifications(ai, windowOpen ? "Processing input...WSB..." : "Processing input...WSB...Bypassed DX window closed...!");
  if (!windowOpen) return true;
  ShowPass(ai);
  WSBToOutput(ai);
  CopyIntoSlot(ai, 10);
  return true;
}

// Runs a reply method after raising the pass counter, or without.
template <void (*Method)(Ai&), bool Pass>
bool Run(Ai& ai, std::string_view) {
  if (Pass) ShowPass(ai);
  Method(ai);
  return true;
}

bool DigInDeeper(Ai& ai, std::string_view) {
  replies::DID(ai, 2000);
  return true;
}

bool Learning(Ai& ai, std::string_view) {
  ShowPass(ai);
  if (ai.shell.Switches[11] != 1) return true;
  replies::LMAutoLearning(ai, kLMSetupCell, "ProcessInput");
  if (ai.replies.LMAWord.empty()) replies::LearningEngram(ai);
  return true;
}

bool Face(Ai& ai, std::string_view) {
  if (ai.vision.FaceOn != 1) return true;
  ai.engine.ProcessCellNumber = kFaceDrawCell;
  engine::NNActivateCell(ai, kFaceDrawCell, "ProcessInput...Face");
  return true;
}

bool Finish(Ai& ai, std::string_view) {
  RefreshPass(ai);
  return true;
}

// ---- Gates beyond the RQ weight. ----
bool HasNumbers(Ai& ai, std::string_view) { return ai.pipeline.InputNumbers[2] != 0 || ai.pipeline.InputNumbers[3] != 0; }
bool NotFunctionRQ(Ai&, std::string_view caller) { return caller != "functionrq"; }
bool HasACCell(Ai& ai, std::string_view) { return ai.analysis.ACCell > 1; }
bool NoWordAfter(Ai& ai, std::string_view) { return ai.analysis.PRWordAfterFlag == 0; }
bool SixPLearning(Ai& ai, std::string_view) { return ai.shell.Switches[10] == 1; }

using StageFn = bool (*)(Ai&, std::string_view);

struct StageRow {
  int weight;                // the RQ weight that switches the row on; 0: no weight gate
  StageFn gate;              // a further gate; nullptr: none
  std::string_view notice;   // shown through Notifications before the row runs; "": none
  StageFn run;               // false ends the stage order at once
};

// The stage order. Rows run strictly in this order; a failing gate skips its whole row. Rows
// with a notice that depends on the input show it themselves.
const std::array<StageRow, 34> kStages{{
    /*  1 */ {0, nullptr, "Processing input...DisectInput...", Dissect},
    /*  2 */ {0, HasNumbers, "", Numbers},
    /*  3 */ {0, nullptr, "Processing input...ConnectionsSetUp...", Connections},
    /*  4 */ {1, nullptr, "Processing input...SentenceType...", SentenceTypeStage},
    /*  5 */ {0, nullptr, "", LearningAnswers},
    /*  6 */ {27, nullptr, "Processing input...SpecialSCFunctions...", SpecialSC},
    /*  7 */ {0, nullptr, "Processing input...LookForPaterns...", Patterns},
    /*  8 */ {4, nullptr, "Processing input...TransInputUsingBrain...", TranslationFile},
    /*  9 */ {0, NotFunctionRQ, "Processing input...Keywords...", Keywords},
    /* 10 */ {0, HasACCell, "", ActivateACCell},
    /* 11 */ {5, nullptr, "Processing input...ThirdPassTF...", QuestionNounVerb},
    /* 12 */ {11, nullptr, "", RAS},
    /* 13 */ {0, nullptr, "Processing input...SearchEngine...", SearchEngine},
    /* 14 */ {6, nullptr, "Processing input...ExpectedInput...", Expected},
    /* 15 */ {6, nullptr, "Processing input...if8or9do10or11...", IfThenTest},
    /* 16 */ {7, nullptr, "", ShortTermMemory},
    /* 17 */ {8, nullptr, "Processing input...PattenRecognition...", PatternReplies},
    /* 18 */ {10, nullptr, "", Emotion},
    /* 19 */ {14, nullptr, "Processing input...SubjectFileRead...", SubjectFile},
    /* 20 */ {14, nullptr, "", NewSubject},
    /* 21 */ {19, NoWordAfter, "", InputParameters},
    /* 22 */ {20, nullptr, "", WheatStoneBridge},
    /* 23 */ {23, SixPLearning, "Processing input...NNETFWordsFind...", Run<replies::NNETFWordsFind, true>},
    /* 24 */ {0, nullptr, "Processing input...NNE6Process...", Run<replies::NNE6Process, true>},
    /* 25 */ {0, nullptr, "Processing input...NNE6pWriteMatrixFile...", Run<replies::NNE6pWriteMatrixFile, true>},
    /* 26 */ {0, nullptr, "Processing input...NNEProcess...", Run<replies::NNEProcess, true>},
    /* 27 */ {0, nullptr, "Processing input...New6pMethod...", Run<replies::New6pMethod, false>},
    /* 28 */ {0, nullptr, "Processing input...NNEBackward...", Run<replies::NNEBackward, true>},
    /* 29 */ {0, nullptr, "Processing input...DeeperThought...", Run<replies::DeeperThought, false>},
    /* 30 */ {0, nullptr, "Processing input...NNECellNumbersAt1...", Run<replies::NNECellNumbersAt1, false>},
    /* 31 */ {0, nullptr, "Processing input...DID...", DigInDeeper},
    /* 32 */ {0, nullptr, "Processing input...LearningEngram...", Learning},
    /* 33 */ {0, nullptr, "Processing input...Face...", Face},
    /* 34 */ {0, nullptr, "Processing input...", Finish},
}};

void ProcessingLight(Ai& ai) {
  if (ai.shell.CheckBox6 != 1) {
    Notifications(ai, "Processing input...");
    return;
  }
  auto& ui = ai.platform.ui();
  if (platform::Canvas* canvas = ui.WindowCanvas(ai.shell.AiWin)) {
    canvas->Rectangle({230, 2, 8, 8}, {255, 0, 0}, {0, 255, 0});
    ui.CanvasChanged(ai.shell.AiWin);
  }
}

}  // namespace

void ProcessInput(Ai& ai, std::string_view callerName) {
  // The mark of input from outside lasts for this input only, however the stage order ends.
  struct OutsideMark {
    Ai& ai;
    ~OutsideMark() { ai.pipeline.InputFromOutside = 0; }
  } outsideMark{ai};
  ai.brain.IndexLog.InputTaken();
  RefreshPass(ai);
  Trace(ai, "ProcessInput");
  ProcessingLight(ai);

  for (const StageRow& stage : kStages) {
    if (stage.weight != 0 && Weight(ai, stage.weight) == 0) continue;
    if (stage.gate && !stage.gate(ai, callerName)) continue;
    if (!stage.notice.empty()) Notifications(ai, stage.notice);
    if (!stage.run(ai, callerName)) return;
  }
}

void RefreshPass(Ai& ai) {
  if (ai.shell.CheckBox6 == 1) return;
  // The pass text is drawn in the window's own text colour, whatever colour was set for drawing.
  const auto windowColour = [&ai] {
    if (ai.shell.AiWin != 0) ai.platform.ui().SetTextColour(ai.shell.AiWin, ai.shell.StartImage);
  };
  windowColour();
  ai.platform.loop().PumpPending();
  ShowPass(ai);
  ai.platform.loop().PumpPending();
  ai.platform.loop().PumpPending();
  windowColour();
}

void ReadBrainMode(Ai& ai) {
  if (brain::CellFields mode; mode.Read(ai, kBrainModeCell)) ai.analysis.BrainMode = mode.Int(brain::offset::Translation(1));
}

void TransInputUsingField3(Ai& ai) {
  struct OrderRow {
    int order;       // f3 of the cell
    int counter;     // EventCount position
    int field;       // the text field that answers
  };
  constexpr std::array<OrderRow, 2> kOrders{{{3, 18, 8}, {2, 19, 7}}};
  auto& p = ai.pipeline;
  for (const OrderRow& row : kOrders) {
    auto& cell = ai.brain.NNExpandedFields;   // the record then in the buffer
    if (cell.Translation3 != row.order) continue;
    ++ai.shell.EventCount[std::size_t(row.counter)];
    const std::string text = cell.TextFieldF(row.field).str();
    if (!text.empty()) {
      p.ToPrint = ai.analysis.TFReply = text;
      p.ReplyQuality = Weight(ai, 3);
    }
    if (ai_text::Contains(text, "<") && ai_text::Contains(text, ">")) {
      ai.shell.MiscVar = text;
      analysis::PRTags(ai);
      if (!p.ToPrint.empty()) ai_text::SetCut254(ai.analysis.TFReply, p.ToPrint);
    }
  }
}

void DLFResult(Ai& ai) {
  auto& p = ai.pipeline;
  Trace(ai, "SUB DLFResult");
  if (p.EI2Cell == 0) return;
  brain::ReadCell(ai, p.EI2Cell);
  const brain::BrainCell cell = ai.brain.NNExpandedFields;
  if (p.EI2Input == cell.Translation6.view()) return;   // the keyword itself was typed again

  const auto answer = [&](const std::string& reply) {
    p.ToPrint = reply;
    p.ReplyQuality = Weight(ai, 6);
    if (cell.Translation4 == 68) PutInInput(ai, p.ToPrint);
    if (cell.Translation2 == 68) PutInInput(ai, p.ToPrint);
    Say(ai, "EI2: RQ:" + NumText(p.ReplyQuality) + ", " + p.ToPrint);
    p.EI2Cell = 0;
    p.EI2Text1.clear();
    p.EI2Text2.clear();
  };
  if (!p.EI2Text1.empty() && p.EI2Text1 == p.EI2Input) answer(cell.Translation10.str());
  if (!p.EI2Text2.empty() && p.EI2Text2 == p.EI2Input) answer(cell.Translation11.str());
}

void WSBToOutput(Ai& ai) {
  auto& p = ai.pipeline;
  const std::string& text = ai.replies.WSBText;
  if (text.empty()) return;
  ai_text::SetCut254(p.ToPrint, text);
  p.ReplyQuality = text == p.PreviousWSBText ? Weight(ai, 20) / 2 : Weight(ai, 20);
  p.PreviousWSBText = text;
  Say(ai, "WSB: RQ:" + NumText(p.ReplyQuality) + "  control:" + NumText(ai.replies.WSBMode) + ", " + text);
}

void RASWordToTF(Ai& ai) {
  auto& b = ai.brain;
  const std::string_view code = ai.pipeline.SentenceCode;
  if (code.starts_with("BR") || code.starts_with("AR")) {
    Trace(ai, "is found RAS word not added");
    return;
  }
  const bool hyphenated = ai_text::Contains(b.StagingFields[2], "-");
  b.StagingInts[4] = hyphenated ? 96 : 0;
  b.StagingFields[4] = hyphenated ? Cut254(ai.pipeline.InputSentence) : std::string();
  for (int k = 1; k <= 3; ++k) b.StagingInts[std::size_t(k)] = 0;
  for (int k : {1, 3, 5, 6, 7}) b.StagingFields[std::size_t(k)].clear();
  brain::PutInTF(ai);
}

}  // namespace pipeline
