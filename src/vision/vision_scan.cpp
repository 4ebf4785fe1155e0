/*
 * Turns dark and light pixels of the image window into row codes, runs network cells over them
 * and, for a grid of nine blocks, joins the results into one code that is looked up and may be
 * learnt. NNEVisionScan drives the work: each block's rows go to NNEVSMisc01 and a temp file, the
 * listed cells run, and in grid mode NNOut is appended to NNEVSString02. Cell 921 supplies the
 * settings through the shared NNExpandedFields, so it is read again before its fields are used.
 * Both ways out restart the main timer stopped at the start.
 */
#include "vision/vision_scan.h"

#include <cmath>
#include <filesystem>
#include <string>
#include <vector>

#include "brain/brain_file.h"
#include "brain/translation_file.h"
#include "core/named_file.h"
#include "core/put_in_input.h"
#include "core/status_line.h"
#include "core/text.h"
#include "core/text_file.h"
#include "engine/activation.h"
#include "engine/nine_digit_code.h"
#include "pipeline/say_print.h"
#include "vision/image_window.h"
#include "vision/picture_file.h"

namespace vision {

namespace {

constexpr int kMainTimer = 1;
constexpr int kPutIn = 68, kSay = 69;
constexpr int kImageCodeType = 131;
constexpr std::size_t kMaxCodeLength = 240;
constexpr std::string_view kBlankRow = "000000000";

// The pixel diagonally above and left of the block: reading starts at x + 1, y + 1, which leaves
// column x and row y free for the outline.
struct BlockOrigin {
  int x = 0, y = 0;
};

void StartMainTimer(Ai& ai) {
  if (ai.shell.AiWin != 0) ai.platform.loop().SetTimer(ai.shell.AiWin, kMainTimer, ai.shell.TimerLength);
}

// A one-pixel black outline.
void Outline(platform::Canvas& c, int x, int y, int w, int h) {
  const platform::Rgb black{};
  c.FillRect({x, y, w, 1}, black);
  c.FillRect({x, y + h - 1, w, 1}, black);
  c.FillRect({x, y, 1, h}, black);
  c.FillRect({x + w - 1, y, 1, h}, black);
}

// The image window's drawing surface, or nullptr when the window is not there.
platform::Canvas* ImageCanvas(Ai& ai) {
  auto& ui = ai.platform.ui();
  if (ai.vision.ImageWin == 0 || !ui.WindowExists(ai.vision.ImageWin)) return nullptr;
  return ui.WindowCanvas(ai.vision.ImageWin);
}

// Reads the nine rows of the block after (x0, y0) into NNEVSMisc01[1..9], painting each pixel
// black or white as it is read; returns how many rows were blank.
int ReadBlock(Ai& ai, platform::Canvas* canvas, BlockOrigin o) {
  int blank = 0;
  for (int row = 1; row <= 9; ++row) {
    std::string code;
    for (int col = 1; col <= 9; ++col) {
      const int x = o.x + col, y = o.y + row;
      // Without a canvas each pixel counts as black, so the rows become "111111111" and none of
      // them is blank.
      const platform::Rgb c = canvas ? canvas->Pixel(x, y) : platform::Rgb{};
      // One packed number is compared, not each channel: the limit is 100 + 25600 + 6553600 =
      // 6579300, and a value equal to it is still dark.
      const bool light = unsigned(ColourValue(c)) > kLightAbove;
      if (canvas) canvas->SetPixel(x, y, light ? platform::Rgb{255, 255, 255} : platform::Rgb{});
      code += light ? '0' : '1';
    }
    // An all-light row is stored as field 11 of cell 921 instead of nine zeros; the count keeps
    // the fact that it was blank.
    if (code == kBlankRow) {
      brain::ReadCell(ai, kVisionScanCell);
      code = ai.brain.NNExpandedFields.Translation11.str();
      ++blank;
    }
    ai.engine.NNEVSMisc01[std::size_t(row)] = code;
  }
  return blank;
}

void WriteTempRows(Ai& ai, const std::filesystem::path& temp) {
  // Elements 1 to 9 hold the rows; element 0 is not part of the block.
  std::vector<std::string> lines(ai.engine.NNEVSMisc01.begin() + 1, ai.engine.NNEVSMisc01.begin() + 10);
  lines.push_back("****");
  if (!ai_text::WriteLines(temp, lines, true)) ShowMsg(ai, "Unable to create temp file", "message");
  ai.platform.loop().PumpPending();
}

// Runs the cells of the list file over the block's row codes.
void RunListCells(Ai& ai, bool nine) {
  auto& e = ai.engine;
  brain::ReadCell(ai, kVisionScanCell);
  const auto& cell = ai.brain.NNExpandedFields;
  const std::string list = nine ? cell.Translation10.str() : cell.Translation9.str();
  // An empty list name takes the same failure path as a file that gives no lines.
  const auto lines = list.empty() ? std::nullopt : core::ReadNamedLines(ai, list, "NNEVisionScan", ai_text::FileKind::kText);
  if (!lines) {
    Trace(ai, "] NNWorkMatrix...MatrixFileRead...FAIL_02");
    ai.shell.EventCount[153] += 1;
    return;
  }
  for (const std::string& line : *lines) {
    e.ProcessCellNumber = int(std::lround(ai_text::Val(line)));
    // Lines that round to zero or less name no cell and are passed over.
    if (e.ProcessCellNumber <= 0) continue;
    ai.vision.VisionScan = 9;
    // Once a cell sets the flag, the remaining lines are still read but activate nothing while it
    // stays set.
    if (e.NNWorkMatrixFlag == 0) engine::NNActivateCell(ai, e.ProcessCellNumber, "NNEVisionScan");
  }
}

// The nine-block code in ToPrint: known codes answer with their cell's f8 at full keyword weight,
// new ones are the reply at half weight and, with "NN learning" on, become a cell.
void LookUpImageCode(Ai& ai, const std::string& code) {
  auto& p = ai.pipeline;
  auto& b = ai.brain;
  const int weight = ai.shell.RQWeights[17];
  // Integer half: a weight of 9 gives 4.
  p.ReplyQuality = weight / 2;
  p.ToPrint = code;
  b.StagingFields[2] = code;
  b.TFSearchMode = 0;
  b.IsItInTF = brain::LookInTFFor(ai, code, "NNEVisionScan");
  if (b.IsItInTF == 1) {
    p.ToPrint = b.From8TF;
    p.ReplyQuality = weight;
    return;
  }
  Trace(ai, "] NNEVisionScan...new image code: " + code);
  // NNEScanImageCode takes the code from ToPrint, so this has to come while ToPrint still holds
  // it.
  if (ai.shell.Switches[9] == 1) NNEScanImageCode(ai);
}

}  // namespace

void NNEVisionScan(Ai& ai) {
  auto& sh = ai.shell;
  auto& v = ai.vision;
  auto& ui = ai.platform.ui();
  // The scan pumps pending messages several times; with the timer stopped, a main tick does not
  // start in the middle of it.
  if (sh.AiWin != 0) ai.platform.loop().KillTimer(sh.AiWin, kMainTimer);
  if (sh.CheckBox6 == 1 && sh.AiWin != 0) {
    if (platform::Canvas* c = ui.WindowCanvas(sh.AiWin)) {
      c->Rectangle({230, 2, 8, 8}, platform::Rgb{255, 0, 0}, platform::Rgb{0, 255, 0});
      ui.CanvasChanged(sh.AiWin);
    }
  }
  const std::filesystem::path temp = HomePath(ai, "weights/temp_nnt.nnt");
  std::error_code ec;
  // With the error code a missing file does not throw, and the scan goes on whatever the result.
  std::filesystem::remove(temp, ec);
  ai.platform.loop().PumpPending();
  v.NNEVSString02.clear();

  // The mode has to be taken before VisionScan is overwritten below: 2 means one block at the
  // mouse, other values the grid.
  const bool nine = v.VisionScan != 2;
  std::vector<BlockOrigin> blocks;
  if (!nine) {
    RedrawPicture(ai);
    // With the mouse at x = 50 the origin is 46, the pixels read are 47 to 55 and the outline lies
    // on 46 and 56.
    blocks.push_back({sh.EventMouseX - 4, sh.EventMouseY - 4});
    if (platform::Canvas* c = ImageCanvas(ai)) Outline(*c, blocks[0].x, blocks[0].y, 11, 11);
  } else {
    if (platform::Canvas* c = ImageCanvas(ai)) Outline(*c, 185, 85, 29, 29);
    // The origins step by nine: k = 1 gives (185, 85) and k = 9 gives (203, 103). The pixels read
    // span 186 to 212 across and 86 to 112 down, exactly the inside of the 29 x 29 outline.
    for (int k = 1; k <= 9; ++k) blocks.push_back({176 + 9 * ((k - 1) % 3 + 1), 85 + 9 * ((k - 1) / 3)});
  }
  v.VisionScan = 1;

  for (const BlockOrigin& o : blocks) {
    if (nine) Trace(ai, "mx: & my:  " + ai_text::NumText(o.x) + ai_text::NumText(o.y));
    // Fetched anew for each block, because the window may have gone while messages were pumped or
    // cells ran.
    platform::Canvas* canvas = ImageCanvas(ai);
    const int blank = ReadBlock(ai, canvas, o);
    if (canvas) ui.CanvasChanged(v.ImageWin);
    WriteTempRows(ai, temp);
    brain::ReadCell(ai, kVisionScanCell);
    const int action = ai.brain.NNExpandedFields.Translation4;
    // A wholly blank single block is answered straight from field 8, without running the list
    // cells. In the grid a blank block is processed like the others.
    if (blank == 9 && !nine && (action == kPutIn || action == kSay)) {
      v.VisionScan = 1;
      const std::string text = ai.brain.NNExpandedFields.Translation8.str();
      if (action == kPutIn) {
        PutInInput(ai, text);
      } else {
        ai.pipeline.ToPrint = text;
        pipeline::SayPrint(ai, ai.pipeline.ToPrint, "NNEVisionScan_2");
      }
      StartMainTimer(ai);
      return;
    }
    RunListCells(ai, nine);
    v.VisionScan = 1;
    if (nine) {
      const std::string t = std::to_string(engine::ConvertBase2ToB10(ai.engine.NNOut));
      sh.MiscVar = t;
      // A number that would bring the code to 240 characters or more is dropped whole, never cut;
      // a shorter one after it may still fit.
      if (v.NNEVSString02.size() + t.size() < kMaxCodeLength) v.NNEVSString02 += t;
      ai.pipeline.ToPrint.clear();
    }
  }

  v.NNEVSString02 = "si:" + v.NNEVSString02;
  ai.pipeline.ToPrint.clear();
  Trace(ai, "] NNEVisionScan...NNEVSString02: " + v.NNEVSString02);
  if (nine) {
    LookUpImageCode(ai, v.NNEVSString02);
    brain::ReadCell(ai, kVisionScanCell);
    if (ai.brain.NNExpandedFields.Translation4 == kPutIn) PutInInput(ai, ai.pipeline.ToPrint);
  } else {
    pipeline::SayPrint(ai, ai.pipeline.ToPrint, "NNEVisionScan");
  }
  ai.engine.NNWorkMatrixFlag = 0;
  StartMainTimer(ai);
  Trace(ai, "] NNEVisionScan...ToPrint: " + ai.pipeline.ToPrint);
}

void NNEScanImageCode(Ai& ai) {
  auto& b = ai.brain;
  // The last of these is the type. Integers and fields are all reset first, so nothing staged
  // earlier ends up in the new cell.
  b.StagingInts = {0, 0, 0, 0, kImageCodeType};
  for (auto& f : b.StagingFields) f.clear();
  b.StagingFields[2] = ai.pipeline.ToPrint;
  b.StagingFields[8] = "NNE Scan Image code";
  brain::PutInTF(ai);
}

}  // namespace vision
