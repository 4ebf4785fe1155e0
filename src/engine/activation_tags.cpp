/*
 * Tag handlers that steer a running activation through the registers in ai.engine. Those that
 * choose a next cell only set NextCellNumber; the loop in NNActivateCell runs that cell after the
 * current cycle, so a later choice replaces an earlier one and 0 ends the chain.
 * NNETagsChangeInCode acts before the network instead, through the one record buffer that cell
 * reads share.
 */
#include "engine/activation_tags.h"

#include "brain/brain_file.h"
#include "engine/activation.h"
#include "engine/code_builders.h"
#include "engine/nine_digit_code.h"
#include "engine/tag_arguments.h"
#include "platform/event_loop.h"
#include "core/status_line.h"
#include "core/text.h"
#include "core/text_file.h"

namespace engine {

using ai_text::NumText;

namespace {

void NextCellSet(Ai& ai, std::string_view label) {
  if (Tracing(ai))
    Trace(ai, std::string(label) + "activate next cell:" + NumText(ai.engine.NextCellNumber));
  // Events run here in mid-cycle; a posted activation among them posts itself again while
  // ActivationDepth is above 0, so it leaves NextCellNumber alone.
  ai.platform.loop().PumpPending();
}

}  // namespace

void NNETagsActivateCell(Ai& ai) {
  // The number starts at character 16, counted from 1, right after "<activate-cell:".
  ai.engine.NextCellNumber = TagNumber(ai.engine.NNETagStr01, 16);
  NextCellSet(ai, "NNActivateCell...");
}

int NNETagsTSAC(Ai& ai) {
  if (ai.pipeline.ToPrint != ai.engine.SwopVar) return 0;
  ai.engine.NextCellNumber = TagNumber(ai.engine.NNETagStr01, 13);
  NextCellSet(ai, "NNActivateCell...NNETagsTSAC...");
  return 1;
}

void NNETagsPIAC(Ai& ai) {
  ai.engine.NextCellNumber = TagNumber(ai.engine.NNETagStr01, 12);
  NextCellSet(ai, "NNActivateCell...");
}

void NNETagsAC(Ai& ai) {
  auto& e = ai.engine;
  const int n = TagNumber(e.NNETagStr01, 15);
  const int value = Convert9bitBase2ToB10(e.NNOut);
  ai.shell.MiscVar = NumText(value);
  // N = 2000 and a value of 5 give cell 2005; the range is checked only when the next cycle
  // starts.
  e.NextCellNumber = n + value;
  ai.shell.ScroleWords = "NNE: TAG:   activate-b10+" + std::to_string(n) + "," + ai.shell.MiscVar + "+" +
                         std::to_string(n) + "=" + std::to_string(e.NextCellNumber);
  ai.platform.loop().PumpPending();
  Scrole(ai);
}

void NNETagsRQ(Ai& ai) {
  const std::string& tag = ai.engine.NNETagStr01;
  // "<rq:7>" has six characters and its digit is the fifth, so the lower bound also keeps substr
  // in range.
  if (tag.size() > 6 || tag.size() < 5) return;
  ai.pipeline.ReplyQuality = ai_text::ValInt(tag.substr(4, 1));
}

void NNETagsRQNNE(Ai& ai) { ai.pipeline.ReplyQuality = ai.shell.RQWeights[32]; }

void NNEEventActivate(Ai& ai, int cell) {
  if (!ai_text::AppendLine(HomePath(ai, "NNEEventActivateMatrix.txt"), std::to_string(cell)))
    ShowMsg(ai, "Can't create file", "NNEEventActivate");
}

void NNETagsChangeInCode(Ai& ai) {
  auto& e = ai.engine;
  auto& fields = ai.brain.NNExpandedFields;
  brain::ReadCell(ai, e.ProcessCellNumber);
  // Copied, because reading cell N below overwrites the buffer.
  const std::string program = fields.WeightsMiscVar04.str();
  std::string collected;
  if (const std::size_t at = program.find("<i=cell:"); at != std::string::npos) {
    collected = program.substr(at + 8);
    collected = collected.substr(0, collected.find('>'));
  }
  const int n = ai_text::ValInt(collected);
  std::string code;
  if (n > ai.brain.BDLastEntry) {
    RefuseCellNumber(ai, n, "NNETagsChangeInCode");
  } else if (n == kAnalogTrendCell) {
    brain::ReadCell(ai, n);
    const int channel = fields.Translation2;
    const int simulate = fields.Translation1;
    code = Decission(ai, channel, simulate);
  } else if (n > 1) {
    brain::ReadCell(ai, n);
    code = fields.InputCode.str();
  } else if (n == 1) {
    code = ConvertToBinary09(ai_text::ValInt(ai.pipeline.ToPrint));
  }
  // The buffer may hold cell N by now; without this read its record would be written over the
  // current cell.
  brain::ReadCell(ai, e.ProcessCellNumber);
  // A refused number, 0 or an empty source code leaves the input code as stored.
  if (!code.empty()) fields.InputCode = code;
  brain::WriteCell(ai, e.ProcessCellNumber);
  if (e.ProcessCellNumber == ai.brain.NNECellNumber) ShowInEditor(ai, kEditorInputCode, fields.InputCode.str());
  if (Tracing(ai)) Trace(ai, "NNActivateCell...use input from cell: " + collected + " new code: " + code);
}

}  // namespace engine
