#include "engine/training_tools.h"

#include <algorithm>
#include <filesystem>
#include <fstream>
#include <system_error>

#include "brain/brain_file.h"
#include "brain/training_file.h"
#include "core/input_file.h"
#include "core/status_line.h"
#include "core/text_file.h"
#include "engine/genetic_training.h"

namespace engine {

namespace {

constexpr std::size_t kPairLineLength = 19;   // nine digits, ":", nine digits

// Rewrites the training file with its pair lines (lines of other lengths dropped) and the new
// line last unless it is there already. A file that does not exist yet is made with the new line.
bool AddPairLine(const std::filesystem::path& file, const std::string& line) {
  std::error_code ec;
  std::vector<std::string> kept;
  if (std::filesystem::exists(file, ec)) {
    const auto lines = ai_text::ReadLines(file, ai_text::FileKind::kTrainingPairs);
    if (!lines) return false;
    for (const std::string& l : *lines)
      if (l.size() == kPairLineLength) kept.push_back(l);
  } else {
    std::filesystem::create_directories(file.parent_path(), ec);
  }
  if (std::find(kept.begin(), kept.end(), line) == kept.end()) kept.push_back(line);
  return ai_text::ReplaceLines(file, kept);
}

// The file lies in the weights folder: a name that climbs out ("../data/x") opens nothing.
bool InsideWeightsFolder(const Ai& ai, const std::filesystem::path& path) {
  namespace fs = std::filesystem;
  std::error_code ec;
  const fs::path folder = fs::weakly_canonical(HomePath(ai, "weights"), ec);
  if (ec) return false;
  const fs::path target = fs::weakly_canonical(path, ec);
  if (ec) return false;
  const fs::path rel = target.lexically_relative(folder);
  return !rel.empty() && *rel.begin() != ".." && rel != ".";
}

// The training reads the same file: a name that it would take as it stands (one with ":" or an
// absolute one) is not a name inside the weights folder.
bool TrainsOn(const Ai& ai, std::string_view name, const std::filesystem::path& path) {
  return brain::TrainingFilePath(ai, name).lexically_normal() == path.lexically_normal();
}

}  // namespace

void OpenTrainingData(Ai& ai) {
  auto& b = ai.brain;
  b.NNTrainingFileName = ai.keywords.KeywordFileParam;
  const bool opens = !b.NNTrainingFileName.empty() && [&] {
    const std::filesystem::path path = HomePath(ai, "weights/" + b.NNTrainingFileName);
    return InsideWeightsFolder(ai, path) && TrainsOn(ai, b.NNTrainingFileName, path) &&
           ai_text::OpensForReading(path);
  }();
  if (!opens) {
    ShowMsg(ai, "Unable to open training data \r\n" + b.NNTrainingFileName, "Message");
    Trace(ai, "unable to open training data");
    return;
  }
  Trace(ai, "NN training file open OK: " + b.NNTrainingFileName);
  TrainNNButton(ai);
}

void NNTrainInputF7(Ai& ai, int cell) {
  // A number below 1 names no cell: there is no code to add and no file to name after it.
  if (!brain::ReadCell(ai, cell)) return;
  const brain::BrainCell& c = ai.brain.NNExpandedFields;
  const std::string name = std::to_string(cell) + ".nnt";
  if (c.InputCode.size() == 9 && c.Translation7.size() == 9) {
    const std::string line = c.InputCode.str() + ":" + c.Translation7.str();
    if (!AddPairLine(HomePath(ai, "weights/" + name), line)) Trace(ai, "NNTrainInputF7...file write error: " + name);
  }
  ai.brain.NNTrainingFileName = name;
  if (c.Translation3 == 1) TrainNNButton(ai);
}

}  // namespace engine
