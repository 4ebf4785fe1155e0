#include "engine/activation.h"

#include <algorithm>

#include "brain/brain_file.h"
#include "brain/field_checks.h"
#include "devices/board_outputs.h"
#include "engine/activation_tags.h"
#include "engine/cell_network.h"
#include "engine/code_builders.h"
#include "engine/network_window.h"
#include "engine/nine_digit_code.h"
#include "engine/tag_interpreter.h"
#include "pipeline/process_input.h"
#include "core/status_line.h"
#include "core/text.h"
#include "core/text_put.h"
#include "vision/image_scan.h"
#include "vision/user_window.h"
#include "vision/vision_windows.h"

namespace engine {

using ai_text::Contains;
using ai_text::NumText;

namespace {

brain::BrainCell& Buffer(Ai& ai) { return ai.brain.NNExpandedFields; }

void ReadCurrent(Ai& ai) { brain::ReadCell(ai, ai.engine.ProcessCellNumber); }
// Writes the buffer as the current cell, for a buffer read from it and changed in its bytes
// [from, end) alone: only they are compared and written. The record then holds exactly the
// buffer's bytes, so only a failed write needs the cell read back.
void WriteCurrentPartAndReread(Ai& ai, std::size_t from, std::size_t end) {
  if (!brain::WriteBufferPart(ai, ai.engine.ProcessCellNumber, from, end)) ReadCurrent(ai);
}
// The bytes of a text field that setting it to a text of `size` characters may change: the
// characters kept and the closing zero.
constexpr std::size_t SetBytes(std::size_t size) { return std::min(size, brain::kTextSize - 1) + 1; }
// Sets a text field of the buffer, which holds the current cell as the store holds it, and writes
// the bytes that may have changed.
void SetCurrentText(Ai& ai, brain::TextField& field, std::size_t at, std::string_view text) {
  field = text;
  WriteCurrentPartAndReread(ai, at, at + SetBytes(text.size()));
}

// Keeps the count of activations on the stack; NNEBusy stays 1 while an outer one still runs.
class DepthGuard {
 public:
  explicit DepthGuard(Ai& ai) : ai_(ai) { ++ai_.engine.ActivationDepth; }
  ~DepthGuard() {
    --ai_.engine.ActivationDepth;
    ai_.engine.NNEBusy = ai_.engine.ActivationDepth > 0 ? 1 : 0;
  }
  DepthGuard(const DepthGuard&) = delete;
  DepthGuard& operator=(const DepthGuard&) = delete;

 private:
  Ai& ai_;
};

void LimitReached(Ai& ai, const std::string& text) {
  ai.shell.ScroleWords = text;
  Scrole(ai);
  ai.shell.LogFields[3] = text;
  PutToLog(ai);
}

bool IsAnalogOutCell(const Ai& ai, int cell) {
  return (cell == kAnalogOutCells[0] || cell == kAnalogOutCells[1]) && ai.devices.AOutNNEOn == 1;
}
// A cell for which SpecialCellFunctions drives the board outputs.
bool IsSpecialCell(const Ai& ai, int cell) {
  return (cell == kDigitalOutCell && ai.devices.DOutNNEOn == 1) || IsAnalogOutCell(ai, cell);
}

// A copy cell hands its input code on as its output, without the network.
bool CopiesInToOut(const brain::BrainCell& cell) { return Contains(cell.CellAction.view(), "cell IN to cell OUT"); }

bool HasImageInput(Ai& ai) {
  return ai.engine.ProcessCellNumber == kUserWindowClickCell ||
         Contains(Buffer(ai).WeightsMiscVar04.view(), "<stow>");
}

// The click cell samples the picture at the click, any other cell the window's fixed spot; the
// sampled block becomes the weights, which are loaded at once.
void SampleImage(Ai& ai) {
  auto& cell = Buffer(ai);
  if (ai.engine.ProcessCellNumber == kUserWindowClickCell)
    vision::ImageToNNInputs(ai, cell.Translation1, cell.Translation2, "lc");
  else
    vision::ImageToNNInputs(ai, 152, 106, "win");
  LoadNNWeights(ai);
}

// Carries the digits of NNOut along the node links: node k sends character 10 - k of the output
// into character 10 - t of the input code of the linked cell (node 1 is the rightmost digit).
// The buffer is the current cell as the store holds it, read again first unless it is so already
// (`bufferIsRecord`); so it is again at the end.
void PropagateNodes(Ai& ai, bool bufferIsRecord) {
  auto& e = ai.engine;
  if (!bufferIsRecord) ReadCurrent(ai);
  for (int k = 1; k <= 9; ++k) {
    const int target = Buffer(ai).NodeToCell[std::size_t(k - 1)];
    int node = Buffer(ai).NodeToNode[std::size_t(k - 1)];
    if (node > 9) node = 0;   // not a node: no link for this activation, the record is kept
    if (node < 1 || target == 0) continue;
    if (target < 1 || target > ai.brain.BDLastEntry) {
      RefuseCellNumber(ai, target, "NNActivateCell...node link of cell" + NumText(e.ProcessCellNumber));
      continue;
    }
    const std::size_t from = std::size_t(10 - k), to = std::size_t(10 - node);   // 1-based
    brain::ReadCell(ai, target);
    auto& code = Buffer(ai).InputCode;
    std::string text = code.empty() ? std::string("000000000") : code.str();
    if (text.size() >= to && e.NNOut.size() >= from) text[to - 1] = e.NNOut[from - 1];
    code = text;
    brain::WriteCell(ai, target);
    ReadCurrent(ai);
  }
}

// One network row: input digits into the working network, the forward pass (or the copy), the
// node propagation and, for a vision scan, the comparison with the reference cell. False ends the
// rows of the cycle. The buffer holds the current cell as the store holds it when the row starts,
// and again when it ends.
bool NetworkRow(Ai& ai, int row, std::string_view callerName, int& matches) {
  auto& e = ai.engine;
  const bool copyCell = CopiesInToOut(Buffer(ai));
  // A vision scan's code, a tag's code and a sampled picture change the buffer alone.
  const bool visionScan = ai.vision.VisionScan == 9;
  if (visionScan) Buffer(ai).InputCode = e.NNEVSMisc01[std::size_t(row)];
  if (Tracing(ai)) Trace(ai, "NNExpandedFields.InputCode: " + Buffer(ai).InputCode.str());
  const bool codeTag = Contains(Buffer(ai).WeightsMiscVar04.view(), "<i=cell:");
  if (codeTag) NNETagsChangeInCode(ai);
  const bool image = HasImageInput(ai);
  if (image) {
    SampleImage(ai);
    if (e.ProcessCellNumber == kUserWindowClickCell) {
      Buffer(ai).InputCode = ConvertToBinary09(Buffer(ai).Translation3);
      if (Contains(Buffer(ai).WeightsMiscVar04.view(), "<i=cell:")) NNETagsChangeInCode(ai);
    }
  }
  // Each row reads nine digits of its own; NNIn holds this row's digits only, so that a copy cell
  // of a nine-row scan hands on nine digits per row.
  const std::string_view input = Buffer(ai).InputCode.view();
  char digits[9];
  for (std::size_t i = 1; i <= 9; ++i) {
    const char c = i <= input.size() ? input[i - 1] : '0';
    const int value = (c >= '0' && c <= '9') ? c - '0' : 0;
    e.NNWorking.input[i] = value;
    e.NNInputBits[i] = std::uint8_t(value);
    digits[i - 1] = char('0' + value);
  }
  e.NNIn.assign(digits, sizeof digits);
  if (image) SampleImage(ai);
  if (copyCell) {
    e.NNOut = e.NNIn;
  } else {
    NNForwardPass(ai);
    ShowNNScore(ai);
    NNCodes(ai);
    if (Tracing(ai))
      Trace(ai, "NNIn:" + e.NNIn + " cell:" + NumText(e.ProcessCellNumber) + " from:" + std::string(callerName) +
                    " NNOut:" + e.NNOut + " VisionScan:" + NumText(ai.vision.VisionScan));
  }
  PropagateNodes(ai, !visionScan && !codeTag && !image);
  if (ai.vision.VisionScan != 9) return true;
  brain::ReadCell(ai, kVisionReferenceCell);
  const bool same = Buffer(ai).Translation11 == std::string_view(e.NNOut);
  ReadCurrent(ai);
  if (same) {
    ++matches;
    return true;
  }
  Trace(ai, "Vision Scan...FAIL...VSCCount:" + NumText(matches));
  return false;
}

void ApplyActions(Ai& ai, std::string_view action) {
  auto& toPrint = ai.pipeline.ToPrint;
  if (Contains(action, "all NNE outputs")) {
    const std::string& all = ai.engine.AllNNEOutputs;
    if (!all.empty() && all.size() < 220) toPrint = all;
    ai.pipeline.ReplyQuality = ai.shell.RQWeights[32];
  }
  if (Contains(action, "no code")) toPrint = Buffer(ai).Translation6.str();
  if (Contains(action, "words:")) toPrint = action.size() > 6 ? std::string(action.substr(6)) : std::string();
}

// After the network: the output code is stored and the cell's action applied. Out of line, so
// that its copy of the action is off the stack before the tags run (they may start activations
// of their own, nested many deep).
[[gnu::noinline]] void StoreOutputAndApplyActions(Ai& ai, int cell) {
  auto& e = ai.engine;
  auto& fields = Buffer(ai);
  // The buffer holds the current cell as the store holds it: as read and written above, or as
  // the last row left it.
  SetCurrentText(ai, fields.OutputCode, brain::offset::OutputCode, e.NNOut);
  // The action as the cell holds it now (a write below that fails reads the buffer again).
  const brain::TextField actionField = fields.CellAction;
  const std::string_view action = actionField.view();
  if (Contains(action, "cell OUT to cell IN")) {
    SetCurrentText(ai, fields.InputCode, brain::offset::InputCode, e.NNOut);
    if (cell == ai.brain.NNECellNumber) ShowInEditor(ai, kEditorInputCode, fields.InputCode.view());
  }
  if (Contains(action, "associated to TF cell:") && Tracing(ai))
    Trace(ai, "Associated to TF cell:" + std::string(action.size() > 22 ? action.substr(22, 7) : std::string_view()));

  // The replies seen during this input, as the tags of this cycle find ToPrint.
  const std::string& toPrint = ai.pipeline.ToPrint;
  if (toPrint.size() + e.AllNNEOutputs.size() < 200 && !Contains(e.AllNNEOutputs, toPrint))
    (e.AllNNEOutputs += ' ') += toPrint;
  if (Tracing(ai)) Trace(ai, "AllNNEOutputs: " + e.AllNNEOutputs);
  ApplyActions(ai, action);
}

// One activation cycle of ProcessCellNumber. False when the cell was refused (the chain ends).
// `bufferIsRecord` tells whether the record buffer ends holding the cell as the store holds it:
// so it does after the output is stored, unless the face, the tags, the reply of f3 or the
// board outputs ran after that.
bool ActivationCycle(Ai& ai, std::string_view callerName, bool& bufferIsRecord) {
  auto& e = ai.engine;
  auto& sh = ai.shell;
  const int cell = e.ProcessCellNumber;
  bufferIsRecord = false;
  e.ToPrintTargetCell = 0;
  if (cell < 1 || cell > ai.brain.BDLastEntry) {
    RefuseCellNumber(ai, cell, callerName);
    return false;
  }
  if (cell == brain::kHeaderCell) {   // reached through a chain: the header cell never runs
    ShowInEditor(ai, kEditorStatusBar, "Cell 1 is used by the program and cant be activated...");
    return false;
  }
  if (cell == kUserWindowCell) {
    vision::CloseUserWindows(ai);
    vision::CreateUserWindow(ai);
    if (sh.RQWeights[5] == 1) {
      vision::CloseDXWindow(ai);
      vision::CreateDXWindow(ai);
    }
  }
  if (Tracing(ai)) Trace(ai, std::string(callerName) + " NNActivateCell...ProcessCellNumber:" + NumText(cell));
  // The notice is made in MiscVar's room when it goes there (outside the timer tick).
  const bool notify = ai.pipeline.InTimerTick == 0;
  std::string& activating = notify ? sh.MiscVar : e.ActivatingLine;
  char number[21];
  activating.reserve(callerName.size() + 40);
  activating.assign(callerName).append(" activating cell:").append(number, ai_text::PutNumText(number, cell));
  if (notify) Notifications(ai, activating);
  ShowInEditor(ai, kEditorStatusBar, activating);
  e.NextCellNumber = 0;
  e.NNIn.clear();
  if (cell > 1509 && cell < 1600) devices::ScanDMXNNE(ai, cell);

  ReadCurrent(ai);
  auto& fields = Buffer(ai);
  e.SavedPreviousInputCode.assign(fields.PreviousInputCode.view());
  // Each previous code takes its code; the write reaches from the previous input code to the
  // last byte the previous output code may change.
  const std::size_t previousEnd = brain::offset::PreviousOutputCode + SetBytes(fields.OutputCode.size());
  fields.PreviousInputCode = fields.InputCode.view();
  fields.PreviousOutputCode = fields.OutputCode.view();
  WriteCurrentPartAndReread(ai, brain::offset::PreviousInputCode, previousEnd);

  const int rows = std::clamp(ai.vision.VisionScan, 0, 9);
  ai.keywords.KeywordFileParam.assign(fields.WeightsFile.view());
  if (!ai.keywords.KeywordFileParam.empty()) {
    // The first row of a cell that is not a copy cell shows the score after its forward pass,
    // before anything looks at what the loading would have shown.
    if (rows >= 1 && !CopiesInToOut(fields))
      LoadNNWeightsUnshown(ai);
    else
      LoadNNWeights(ai);
  }
  if (!e.NNUseThisCode.empty()) {
    if (Tracing(ai)) Trace(ai, "NNUseThisCode from Ai input: " + e.NNUseThisCode);
    SetCurrentText(ai, fields.InputCode, brain::offset::InputCode, e.NNUseThisCode);
    if (cell == ai.brain.NNECellNumber) ShowInEditor(ai, kEditorInputCode, fields.InputCode.view());
    e.NNUseThisCode.clear();
  }

  const bool visionScan = ai.vision.VisionScan == 9;
  int matches = 0;
  for (int row = 1; row <= rows; ++row)
    if (!NetworkRow(ai, row, callerName, matches)) break;
  if (visionScan) {
    Trace(ai, "Vision Scan...VSCCount:" + NumText(matches));
    if (matches == 9) Trace(ai, "Vision Scan...ALL OK...VSCCount:" + NumText(matches));
  }

  ai.vision.VisionScan = 1;
  ShowInEditor(ai, kEditorOutputCode, e.NNOut);
  StoreOutputAndApplyActions(ai, cell);
  const std::string& toPrint = ai.pipeline.ToPrint;

  const bool face = cell == kFaceDrawCell && ai.vision.FaceOn == 1;
  if (face) vision::DrawFace(ai, "", 110, 110);
  const bool tagsActed = NNETags(ai);
  if (Tracing(ai)) Trace(ai, "Just after NNETags...ToPrint: " + toPrint);
  const bool replyOfField3 = fields.Translation3 == 2 || fields.Translation3 == 3;
  pipeline::TransInputUsingField3(ai);
  if (Tracing(ai)) Trace(ai, "Just after TransInputUsingField3...ToPrint: " + toPrint);
  bufferIsRecord = !face && !tagsActed && !replyOfField3 && !IsSpecialCell(ai, cell) && e.ProcessCellNumber == cell;
  SpecialCellFunctions(ai);
  if (Tracing(ai)) {
    Trace(ai, "Just after SpecialCellFunctions...ToPrint: " + toPrint);
    Trace(ai, "NNActivateCell...Just after SpecialCellFunctions...RQ:" + NumText(ai.pipeline.ReplyQuality) +
                  ", ToPrint: " + toPrint);
  }
  return true;
}

}  // namespace

bool NNActivateCell(Ai& ai, int cell, std::string_view callerName) {
  auto& e = ai.engine;
  e.ProcessCellNumber = cell;
  if (cell == brain::kHeaderCell) {
    ShowInEditor(ai, kEditorStatusBar, "Cell 1 is used by the program and cant be activated...");
    return false;
  }
  if (e.ActivationDepth >= kMaxActivationDepth) {
    LimitReached(ai, "NNE:        activations nested too deep, cell" + NumText(cell) + " not activated, call from: " +
                         std::string(callerName));
    return false;
  }
  const bool filtre = cell == kInCellFiltreCell;   // the filtre reads cells into the buffer
  if (filtre) InCellFiltre(ai);
  if (!e.TagOnceList.empty() && Contains(e.TagOnceList, NumText(cell) + " ")) {
    ShowInEditor(ai, kEditorStatusBar, "TagOnce triggered cell activation aborted...");
    return filtre;
  }
  DepthGuard depth(ai);
  e.NNEBusy = 1;
  e.NodeCells.fill(0);

  bool bufferIsRecord = false;
  for (int cycles = 1;; ++cycles) {
    // Refused: the cycles already run keep their effects. The first is refused before it reads.
    if (!ActivationCycle(ai, callerName, bufferIsRecord)) return filtre || cycles > 1;
    if (e.NextCellNumber == 0) break;
    if (cycles >= kMaxChainCycles) {
      LimitReached(ai, "NNE:        chain of cells stopped after" + NumText(kMaxChainCycles) + " cycles at cell" +
                           NumText(e.ProcessCellNumber) + ", call from: " + std::string(callerName));
      break;
    }
    e.ProcessCellNumber = e.NextCellNumber;
  }

  if (Tracing(ai)) Trace(ai, "NNActivateCell...Just after until...ProcessCellNumber:" + NumText(e.ProcessCellNumber));
  if (!bufferIsRecord) ReadCurrent(ai);
  for (std::size_t k = 1; k <= 9; ++k)
    if (k <= e.NNOut.size() && e.NNOut[k - 1] == '1') e.NodeCells[k] = Buffer(ai).NodeToCell[k - 1];
  if (Tracing(ai))
    Trace(ai, "NNActivateCell...EndOfRoutine...RQ:" + NumText(ai.pipeline.ReplyQuality) + ", ToPrint: " +
                  ai.pipeline.ToPrint);
  if (!ai.pipeline.ToPrint.empty()) {
    // Made in MiscVar's room, where it goes.
    std::string& text = ai.shell.MiscVar;
    char number[21];
    text.reserve(callerName.size() + 50 + ai.pipeline.ToPrint.size());
    text.assign(callerName).append(" activating cell:").append(number, ai_text::PutNumText(number, e.ProcessCellNumber));
    text.append(", output: ").append(ai.pipeline.ToPrint);
    ShowInEditor(ai, kEditorStatusBar, text);
    Notifications(ai, text);
  }
  ai.platform.loop().PumpPending();
  return true;
}

namespace {

// An activation handed over from another thread. It waits for any activation running on the GUI
// thread to end (it is posted again until then), so it never runs in the middle of another
// cell's tags and leaves that activation's registers and record buffer alone.
struct PostedActivation {
  Ai* ai;
  int cell;
  std::string callerName;
  std::string useThisCode;

  void operator()() const {
    if (ai->engine.ActivationDepth > 0) {
      ai->platform.loop().Post(*this);
      return;
    }
    if (!useThisCode.empty()) ai->engine.NNUseThisCode = useThisCode;
    NNActivateCell(*ai, cell, callerName);
  }
};

}  // namespace

void PostActivateCell(Ai& ai, int cell, std::string callerName, std::string useThisCode) {
  ai.platform.loop().Post(PostedActivation{&ai, cell, std::move(callerName), std::move(useThisCode)});
}

void InCellFiltre(Ai& ai) {
  Notifications(ai, "Starting InCell filtre...");
  brain::ReadCell(ai, brain::kHeaderCell);
  const int last = Buffer(ai).NodeToCell[0];
  brain::ReadCell(ai, kInCellFiltreCell);
  for (int n = 1; n <= 9; ++n) {
    const int linked = Buffer(ai).NodeToCell[std::size_t(n - 1)];
    if (linked == 0) continue;
    brain::SetNodeToCells(ai, linked, n, brain::kFirstTFCell, last);
    brain::ReadCell(ai, kInCellFiltreCell);
  }
  Notifications(ai, "Finished");
}

void SpecialCellFunctions(Ai& ai) {
  const int cell = ai.engine.ProcessCellNumber;
  if (cell == kDigitalOutCell && ai.devices.DOutNNEOn == 1) devices::DigitalOutFromCell(ai);
  if (IsAnalogOutCell(ai, cell)) devices::AnalogOutFromCells(ai);
}

void RefuseCellNumber(Ai& ai, int cell, std::string_view callerName) {
  auto& sh = ai.shell;
  const std::string text = std::string(cell < 1 ? "Error..cell number below 1...cell:"
                                                : "Error..cell number higher than BD last entry...cell:") +
                           NumText(cell) + " call from: " + std::string(callerName);
  sh.MiscVar = text;
  sh.BrainErrorText = text;
  Notifications(ai, text);
  ShowInEditor(ai, kEditorStatusBar, text);
  PutToLog(ai);
  sh.BrainErrorText.clear();
  sh.MiscVar.clear();
}

void ShowInEditor(Ai& ai, int control, std::string_view text) {
  const platform::WindowId w = ai.brain.BrainDialog;
  if (w == 0) return;
  auto& ui = ai.platform.ui();
  if (ui.HasControl(w, control)) ui.SetText(w, control, text);
}

}  // namespace engine
