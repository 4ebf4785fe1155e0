/*
 * Runs the Learning Mode step: picks a focus word, looks for its "LM_" cell, and links that cell,
 * asks through it or answers from it. A match goes to LearningData first; LMInTF activates the
 * cell when slot 16 is still empty after that, and LMWords then gathers the words of the linked
 * cells. Cells and words pass between these steps in shared registers (MiscInt, MiscVar,
 * StagingFields[2], ProcessCellNumber, ToPrint), so each must be set before the call that reads
 * it.
 */
#include "replies/learning_mode.h"

#include <string>

#include "brain/brain_file.h"
#include "brain/translation_file.h"
#include "core/status_line.h"
#include "core/text.h"
#include "core/text_put.h"
#include "core/text_register.h"
#include "engine/activation.h"
#include "replies/node_upkeep.h"

namespace replies {

namespace {

// LearningData puts its question in this same slot through its own constant, so the two values
// must stay equal.
constexpr int kLMSlot = 16;
constexpr int kLMWordsSlot = 19;
constexpr int kFirstTFCell = 2000;

// RQ weight n lies at index 10 + n, so weight 2 is RQWeights[12].
int LMWeight(const Ai& ai) { return ai.shell.RQWeights[12]; }

std::string TrimLeft(std::string_view text) {
  const std::size_t at = text.find_first_not_of(' ');
  return at == std::string_view::npos ? std::string() : std::string(text.substr(at));
}

// What a Learning Mode cell with its links set answers: the activation's reply in slot 16 and
// the words of its node cells in slot 19, each with RQ weight 2. Shown after the step.
void ShowSlot(Ai& ai, int slot) {
  const auto& p = ai.pipeline;
  if (p.OutputRQ[std::size_t(slot)] > 0)
    Scrole(ai, {"LM:  RQ:" + ai_text::NumText(p.OutputRQ[std::size_t(slot)]) + "  " +
                 TrimLeft(p.OutPutFiltre[std::size_t(slot)])});
}

}  // namespace

void LearningEngram(Ai& ai) {
  Trace(ai, "LearningEngram...");
  if (ai.shell.Switches[11] != 1) return;
  auto& b = ai.brain;
  auto& rp = ai.replies;

  const std::string& parameter = ai.pipeline.ParameterStates[1];
  // A parameter of blanks alone counts as none, and FocusWord is used instead.
  std::string focus = ai_text::Trim(parameter);
  std::string status;
  std::string shown;   // the register the status line names, as it stands
  if (!focus.empty()) {
    shown = parameter;
    status = "LM:         Varable used, ParameterStates[1] value: " + shown;
  } else {
    focus = ai_text::Trim(ai.analysis.FocusWord);
    shown = ai.analysis.FocusWord;
    status = "LM:         Varable used, FocusWord value: " + shown;
  }
  if (!shown.empty()) Scrole(ai, {status});

  const std::string lmWord = "LM_" + focus;
  int focusCell = 0;
  if (!focus.empty()) {
    b.StagingFields[2] = focus;
    brain::LookInTFFor(ai, focus, "LearningEngram_2");
    focusCell = b.FromTFCell;
  }

  status = "LM:         ";
  if (focus.empty() || focusCell == 0) {
    status += "Par01: NO " + focus + ", ";
  } else {
    status += "Par:" + ai_text::NumText(focusCell);
    Scrole(ai, {status});
    bool found = false;
    const int last = b.BDLastEntry;
    // The cells of the Learning Mode word, lowest first; one whose node 1 names another cell is
    // passed over.
    for (int n = b.TFWordIndex.First(lmWord, kFirstTFCell, last); n != 0 && !found;
         n = b.TFWordIndex.First(lmWord, std::int64_t(n) + 1, last)) {
      ai.shell.MiscInt = n;
      // Either branch must leave cell n in the record buffer, because c below is read from there.
      if (LearnsFromInput(ai)) NNECleanNodes(ai);
      else brain::ReadCell(ai, n);
      brain::BrainCell& c = b.NNExpandedFields;
      if (c.NodeToCell[0] == 0) {
        if (LearnsFromInput(ai)) {
          // Node 1 stays empty when node 2 already holds the focus cell, so the two never name the
          // same cell.
          if (c.NodeToCell[1] != focusCell) c.NodeToCell[0] = focusCell;
          brain::WriteCell(ai, n);
          status = "LM:  ADD:   Entry:" + ai_text::NumText(n) + " " + lmWord + ", node 1 changed to:" +
                   ai_text::NumText(focusCell);
        }
        found = true;
      } else if (c.NodeToCell[0] == focusCell) {
        status = "LM:  MATCH: ";
        ai.shell.MiscInt = n;
        ai.shell.MiscVar = focus;
        LearningData(ai);
        found = true;
        Scrole(ai, {status});
        // LearningData must run first. If node 2 is empty, it fills slot 16 and sets LMState to
        // "LMAdd_n2q", so the cell gives no reply this time; with nodes 1 to 4 set it asks nothing
        // and the cell answers. A pending n7q question does not hold the answer back.
        if ((rp.LMState.empty() || rp.LMState == "LMAdd_n7q") && ai.pipeline.OutPutFiltre[kLMSlot].empty()) {
          b.StagingFields[2] = lmWord;
          LMInTF(ai);
        }
        continue;
      }
      Scrole(ai, {status});
    }
    if (!found && LearnsFromInput(ai)) {
      // A focus word met for the first time gets its Learning Mode cell; node 1 follows at the next
      // meeting.
      b.StagingFields[2] = lmWord;
      // The walk also ends without a match when the word's cell names another cell in node 1; this
      // lookup keeps a second cell from being made.
      if (brain::LookInTFFor(ai, lmWord, "LearningEngram") == 0) {
        for (int k = 1; k <= 4; ++k) b.StagingInts[std::size_t(k)] = 0;
        b.StagingInts[4] = kLearningModeType;
        for (int k = 1; k <= 8; ++k) b.StagingFields[std::size_t(k)].clear();
        // Set again because the loop above has just emptied it.
        b.StagingFields[2] = lmWord;
        brain::PutInTF(ai);
        b.FoundCell = b.BrainSize;
      }
    }
  }

  if (!focus.empty()) Scrole(ai, {status});
  ShowSlot(ai, kLMSlot);
  ShowSlot(ai, kLMWordsSlot);
}

void LMInTF(Ai& ai) {
  Trace(ai, "LearningEngram...LMInTF...");
  auto& p = ai.pipeline;
  const std::string word = ai.brain.StagingFields[2];
  if (brain::LookInTFFor(ai, word, "LMInTF") == 0) return;
  const int cell = ai.brain.FoundCell;
  ai.engine.ProcessCellNumber = cell;
  Scrole(ai, {"LM:         LM found in TF activating NNE cell:" + ai_text::NumText(cell)});
  engine::NNActivateCell(ai, cell, "LMInTF");

  // The activation and LMWords both answer through ToPrint, so the reply is saved before LMWords
  // replaces it.
  p.OutPutFiltre[kLMSlot] = p.ToPrint;
  if (!p.ToPrint.empty()) p.OutputRQ[kLMSlot] = LMWeight(ai);
  p.ToPrint.clear();
  LMWords(ai);
  p.OutPutFiltre[kLMWordsSlot] = p.ToPrint;
  if (!p.ToPrint.empty()) p.OutputRQ[kLMWordsSlot] = LMWeight(ai);
}

void LMWords(Ai& ai) {
  const int cell = ai.engine.ProcessCellNumber;
  if (LearnsFromInput(ai)) FillNodes(ai);
  else if (cell >= 1) brain::ReadCell(ai, cell);
  Trace(ai, "LearningEngram...LMWords...");
  // Taken by value, since ReadCell in the loop refills the record buffer.
  const auto links = ai.brain.NNExpandedFields.NodeToCell;
  std::string text;
  // Counting down puts the words of the low nodes last, where a text that is too long gets cut.
  for (int k = brain::kNodes; k >= 1; --k) {
    const int linked = links[std::size_t(k - 1)];
    if (linked == 0 || !brain::ReadCell(ai, linked)) continue;
    const std::string word = ai.brain.NNExpandedFields.Translation6.str();
    // A cell without a word has nothing to say: a blank is no reply.
    if (ai_text::TrimmedView(word).empty()) continue;
    // The test is for a part of the text: "art" is dropped after "party", while "party" after
    // "art" is kept.
    if (!ai_text::Contains(text, word)) text += " " + word;
  }
  // Puts the Learning Mode cell back in the record buffer in place of the linked cell read last.
  if (cell >= 1) brain::ReadCell(ai, cell);
  ai.pipeline.ToPrint = ai_text::Cut254(text);
}

// The caller sets MiscVar and ScroleWords first, as LMChangeNNENode does; whatever slot 16 held is
// replaced.
void LMOutput(Ai& ai) {
  ai.pipeline.OutPutFiltre[kLMSlot] = ai_text::Cut254(ai.shell.MiscVar);
  ai.pipeline.OutputRQ[kLMSlot] = LMWeight(ai);
  Trace(ai, ai.shell.ScroleWords);
  Scrole(ai);
}

}  // namespace replies
