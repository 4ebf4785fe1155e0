#include "brain/translation_file.h"

#include <algorithm>
#include <array>
#include <charconv>
#include <filesystem>
#include <system_error>

#include "brain/brain_file.h"
#include "brain/new_brain_data.h"
#include "brain/new_cell.h"
#include "brain/word_index.h"
#include "core/shell_services.h"
#include "core/status_line.h"
#include "core/text.h"
#include "core/unchanged_file.h"

namespace brain {

namespace {

// Search ranges of the callers that look in one sort group. A bound is the header's node k cell
// (k = 1..9; node 1 cell is the last cell number) or, when kFixed2000, cell 2000.
constexpr int kFixed2000 = 0;
struct CallerRange {
  std::string_view caller;
  int firstNode;
  int lastNode;
};
constexpr std::array<CallerRange, 8> kCallerRanges{{
    {"NNEBackward", 2, 1},         // everything after the type-133 group
    {"RecvIt_qtf_LM", 2, 1},
    {"PattenRecognition", kFixed2000, 8},   // types 32, 135 to 138 and 60
    {"WSBSub01", 5, 4},            // types 118 to 121
    {"WSBSub01_2", 5, 4},
    {"WSBSub01_3", 5, 4},
    {"RAS", 6, 5},                 // type 96
    {"RAS_2", 6, 5},
}};

// Default first cell by TFSearchMode.
int DefaultFirstCell(std::uint8_t mode) {
  switch (mode) {
    case 2: return 800;
    case 3: return kFirstTFCell;
    default: return 2;
  }
}

// A text as it stands in a 255-byte text register: up to a zero, at most 254 characters.
std::string_view AsTextRegister(std::string_view text) {
  return text.substr(0, std::min(text.find('\0'), ai_text::kMaxText));
}

}  // namespace

namespace {

// LookInTFFor; with loadLastScanned false, a word not found leaves the record buffer as it was
// (for a caller that loads another cell into it next).
int LookUp(Ai& ai, std::string_view word, std::string_view callerName, bool loadLastScanned) {
  auto& b = ai.brain;
  if (Tracing(ai))
    Trace(ai, "LookInTFFor...called from: " + std::string(callerName) + ", looking for: " + std::string(word));
  b.StagingFields[2].assign(AsTextRegister(word));   // assign copes with word viewing this register
  b.IsItInTF = 0;
  b.FromTFCell = 0;

  const WordIndex& index = StoreWordIndex(ai);
  const WordIndex::Header& h = index.header();
  b.BrainSize = h.NodeToCell[0];
  const bool sorted = h.Node1ToNode > 0 && h.Node1ToNode < b.BrainSize;

  // Pass 1: the caller's range, or the store up to its sorted part.
  std::int64_t first = DefaultFirstCell(b.TFSearchMode);
  std::int64_t last = sorted ? h.Node1ToNode : b.BrainSize;
  for (const CallerRange& r : kCallerRanges) {
    if (r.caller != callerName) continue;
    first = r.firstNode == kFixed2000 ? kFirstTFCell : h.NodeToCell[std::size_t(r.firstNode - 1)];
    last = h.NodeToCell[std::size_t(r.lastNode - 1)];
    break;
  }
  int hit = index.First(b.StagingFields[2], first, last);
  std::int64_t lastRead = std::max<std::int64_t>(first, 1) <= last ? last : kHeaderCell;

  // Pass 2: the cells added since the last sort (on a store never sorted, the last cell).
  if (hit == 0) {
    const std::int64_t last2 = h.NodeToCell[0];
    const std::int64_t first2 = sorted ? h.Node1ToNode : last2;
    hit = index.First(b.StagingFields[2], first2, last2);
    if (std::max<std::int64_t>(first2, 1) <= last2) lastRead = last2;
    b.TFScanCell = int(std::max<std::int64_t>(first2, last2 + 1));
  }

  if (hit != 0) {
    ReadCell(ai, hit);
    const BrainCell& c = b.NNExpandedFields;
    b.IsItInTF = 1;
    b.FoundCell = b.FromTFCell = b.TFScanCell = hit;
    b.From3TF = c.Translation3;
    b.From4TF = c.Translation4;
    b.From5TF.assign(c.Translation5.view());
    b.From6TF.assign(c.Translation6.view());
    b.From7TF.assign(c.Translation7.view());
    b.From8TF.assign(c.Translation8.view());
    b.From9TF.assign(c.Translation9.view());
    b.From10TF.assign(c.Translation10.view());
    b.From11TF.assign(c.Translation11.view());
    b.From12TF.assign(c.Translation12.view());
    b.FromTFTags.assign(c.WeightsMiscVar04.view());
  } else if (loadLastScanned) {
    ReadCell(ai, int(lastRead));   // the buffer holds the last cell scanned
  }
  b.TFSearchMode = 0;
  return b.IsItInTF;
}

}  // namespace

int LookInTFFor(Ai& ai, std::string_view word, std::string_view callerName) {
  return LookUp(ai, word, callerName, true);
}

namespace {

// The weights folder under the start folder and its default training file, made once for a start
// folder: every new cell's training file is copied there from it.
struct WeightsPaths {
  std::string home;
  std::string folder;   // ends with the separator: a file's name is added to it as it is
  std::filesystem::path defaultFile;
};

const WeightsPaths& WeightsPathsOf(const Ai& ai) {
  static thread_local WeightsPaths paths;
  if (paths.folder.empty() || paths.home != ai.home.native()) {
    std::string folder = HomePath(ai, "weights").native();
    if (folder.back() != '/') folder += '/';
    paths = {ai.home.native(), std::move(folder), HomePath(ai, "weights/defalt.nnt")};
  }
  return paths;
}

// The path of cell n's own training file in the weights folder.
std::string OwnTrainingFilePath(const WeightsPaths& weights, int n) {
  char digits[12];
  char* const end = std::to_chars(digits, digits + sizeof digits, n).ptr;
  std::string path;
  path.reserve(weights.folder.size() + std::size_t(end - digits) + 4);
  path.append(weights.folder).append(digits, std::size_t(end - digits)).append(".nnt");
  return path;
}

}  // namespace

void PutInTF(Ai& ai) {
  auto& b = ai.brain;
  const auto clearStaging = [&b] {
    b.StagingInts.fill(0);
    for (auto& f : b.StagingFields) f.clear();
  };

  if (b.IsItInTF == 10) {
    b.IsItInTF = 0;
  } else {
    // A word not found is put in from the template cell, read into the buffer below (no store
    // open: neither read changes the buffer), so the last cell scanned is not loaded first.
    b.IsItInTF = LookUp(ai, b.StagingFields[2], "PutInTF", false);
    if (b.IsItInTF == 1) {
      Trace(ai, "LookInTFFor...IsItInTF = 1...aborting put in...");
      Notifications(ai, "Word already in Brain aborting PutInTF...");
      clearStaging();
      return;
    }
  }
  Trace(ai, "PutInTF");

  // The new cell follows the header's last cell as stored now (all cell writes happen on the GUI thread).
  const int previousLast = HeaderLastCell(ai);
  if (previousLast < 0) {
    clearStaging();
    return;
  }
  const int n = previousLast + 1;

  ReadCell(ai, kNewCellTemplateCell);
  BrainCell& c = b.NNExpandedFields;
  for (int k = 1; k <= 4; ++k) c.IntField(k) = b.StagingInts[std::size_t(k)];
  for (int k = 5; k <= 12; ++k) c.TextFieldF(k) = b.StagingFields[std::size_t(k - 4)];
  if (!b.StagingFields[9].empty()) c.WeightsMiscVar04 = b.StagingFields[9];
  c.Emotion = "<f:1>";

  b.NNTrainingFileName = OwnTrainingFilePath(WeightsPathsOf(ai), n);
  std::error_code ec;
  if (!ai_text::CopyFileOver(WeightsPathsOf(ai).defaultFile, b.NNTrainingFileName, ec))
    ShowMsg(ai, "Problem copying default training file" + b.NNTrainingFileName, "PutInTF");

  c.WeightsFile = WordIndex::OwnTrainingFileName(n);
  if (!AppendCell(ai, n)) {
    b.BrainSize = previousLast;
    clearStaging();
    return;
  }
  b.BrainSize = n;
  b.NNECellNumber = n;
  b.BDLastEntry = n;

  NewTFToText(ai, "", "");
  core::ShowPass(ai);
  clearStaging();
}

}  // namespace brain
