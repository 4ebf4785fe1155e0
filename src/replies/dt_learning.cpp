#include "replies/dt_learning.h"

#include <algorithm>
#include <filesystem>
#include <set>
#include <string>
#include <vector>

#include "brain/brain_file.h"
#include "core/bounded_read.h"
#include "core/status_line.h"
#include "core/text.h"
#include "core/text_file.h"
#include "engine/cell_network.h"
#include "engine/genetic_training.h"
#include "pipeline/disect_input.h"
#include "pipeline/input_driver.h"

namespace replies {

using ai_text::Contains;
using ai_text::NumText;

namespace {

constexpr std::string_view kCellListFile = "TempDT.txt";
constexpr std::string_view kTrainingCopy = "TempDTTraining.nnt";
constexpr std::string_view kNewTrainingLine = "000000000:000000000";
constexpr std::size_t kTrainingLineLength = 19;
constexpr std::string_view kNoLearning = "<dtlno>";

std::string Bare(int n) { return std::to_string(n); }

// The input code of the last Deeper Thought run: nine "0"/"1" digits. Until a run has made one
// (none since the start, or the method switched off) there is no code to write a training line
// with: a line without it is one the trainer refuses, and its rewrite would drop every line of
// the file, as each holds the bare colon.
bool HasInputCode(const Ai& ai) {
  const std::string& code = ai.replies.DTInputCode;
  return code.size() == 9 && code.find_first_not_of("01") == std::string::npos;
}

int WordCellAt(const Ai& ai, int index) {
  return index >= 1 && index <= kDTWordCells ? ai.replies.DTWordCells[std::size_t(index)] : 0;
}

// The corrected text split into its word cells, as an input is. It stays the sentence being
// processed: when the keyword "dtlearn" runs inside an input, the later stages see it.
void SplitCorrectedText(Ai& ai) {
  auto& p = ai.pipeline;
  auto& rp = ai.replies;
  rp.DTWordCellCount = 0;
  for (int k = 1; k <= kDTWordCells; ++k) rp.DTWordCells[std::size_t(k)] = 0;
  p.InputSentence = ai.platform.ui().GetText(ai.shell.AiWin, pipeline::kOutputBox);
  if (ai.shell.RQWeights[8] == 1) pipeline::InputFiltre(ai);
  p.ToPrint = p.InputSentence;
  // A corrected reply is taught, not obeyed: the preset command words do not act in it.
  p.PresetWordsAllowed = 0;
  pipeline::DisectInput(ai);
}

// Cell e's training file gets `line` in place of any line for the same input code; lines that are
// not 19 characters long are dropped. The file is replaced whole.
void RewriteTrainingFile(Ai& ai, int e, const std::string& line) {
  const std::filesystem::path path = HomePath(ai, "weights\\" + Bare(e) + ".nnt");
  const std::string shown = path.string();
  ai_text::ReadResult read = ai_text::ReadResult::kRead;
  auto lines = ai_text::ReadLines(path, ai_text::FileKind::kTrainingPairs, &read);
  // A file too large for a training file is left as it is, not replaced.
  if (ai_text::SayWhenTooLarge(ai, read, path) == ai_text::ReadResult::kTooLarge) return;
  if (!lines) {
    ai.shell.ScroleWords = ai_text::Cut254("DT:         creating new file: " + shown);
    Scrole(ai);
    lines = std::vector<std::string>{std::string(kNewTrainingLine)};
    if (!ai_text::ReplaceLines(path, *lines)) {
      ShowMsg(ai, "Can't create new file file: " + shown, "Stop");
      return;
    }
  }
  const std::filesystem::path copy = HomePath(ai, kTrainingCopy);
  if (!ai_text::ReplaceLines(copy, *lines)) {
    ShowMsg(ai, "Can't read file: " + shown, "Stop");
    return;
  }
  const std::string sameCode = ai.replies.DTInputCode + ":";
  std::vector<std::string> kept;
  if (lines->empty()) lines->emplace_back();   // an empty file still reads as one (empty) line
  for (const std::string& old : *lines) {
    if (Contains(old, sameCode)) continue;
    if (old.size() != kTrainingLineLength) {
      Trace(ai, "DT Learning...data error removed: " + old);
      continue;
    }
    kept.push_back(old);
  }
  kept.push_back(line);
  if (!ai_text::ReplaceLines(path, kept))
    ShowMsg(ai, "Can't write to file: " + HomePath(ai, "weights\\" + Bare(e)).string(), "Stop");
}

}  // namespace

void DTLearning(Ai& ai) {
  auto& rp = ai.replies;
  auto& cell = ai.brain.NNExpandedFields;
  // Training pumps window messages: an Enter pressed meanwhile waits for the next tick.
  const std::uint8_t wasBusy = ai.pipeline.InputBusy;
  ai.pipeline.InputBusy = 1;

  std::string nodeCode = "000000000";
  std::string outputList;
  for (int i = 1; i <= kDTNodeCells; ++i)
    if (rp.DTNodeCells[std::size_t(i)] != 0) outputList += NumText(rp.DTNodeCells[std::size_t(i)]);
  Trace(ai, "DT Learning...original OUTPUT cell numbers: " + outputList);
  std::set<int> handled;
  int wordIndex = 1;

  SplitCorrectedText(ai);
  ai.shell.EditPause = 0;
  if (!HasInputCode(ai)) {
    ai.shell.ScroleWords = "DT:         nothing learnt: no Deeper Thought reply to correct yet";
    Scrole(ai);
    ai.pipeline.InputBusy = wasBusy;
    ai.platform.ui().SetFocus(ai.shell.AiWin, pipeline::kInputBox);
    return;
  }

  const std::filesystem::path listPath = HomePath(ai, kCellListFile);
  std::error_code ec;
  std::filesystem::remove(listPath, ec);
  std::vector<std::string> listed;

  const int positions = std::min(rp.DTWordCellCount, kDTLearningEntries);
  for (int pos = 1; pos <= positions; ++pos) {
    int e = rp.DTLearningEntries[std::size_t(pos)];
    if (e == 0) {
      e = rp.FallBackNNEWord != 0 ? rp.FallBackNNEWord : kDTFallbackCell;
      rp.DTLearningEntries[std::size_t(pos)] = e;
    }
    rp.FallBackNNEWord = 0;
    Trace(ai, "DTLearningEntries[" + std::to_string(pos) + "] =" + NumText(e));
    // A cell outside the store has no links to change and no network to train.
    if (e < 1 || e > ai.brain.BDLastEntry) continue;
    if (handled.insert(e).second) {
      listed.push_back(Bare(e));
      ai_text::ReplaceLines(listPath, listed);
    }

    if (!brain::ReadCell(ai, e)) continue;
    auto links = cell.NodeToCell;
    std::string oldLinks;
    for (int to : links) oldLinks += NumText(to);

    // The links that gave the last reply take the corrected words in order.
    for (int v = 1; v <= 9; ++v) {
      int& link = links[std::size_t(v - 1)];
      if (!Contains(outputList, Bare(link))) continue;
      if (WordCellAt(ai, wordIndex) == 0 && wordIndex >= 1 && wordIndex <= kDTWordCells)
        rp.DTWordCells[std::size_t(wordIndex)] = link;
      link = WordCellAt(ai, wordIndex);
      if (link != 0) nodeCode[std::size_t(v - 1)] = '1';
      ++wordIndex;
    }
    // Words left over go into the empty nodes, unless the cell links them already.
    if (wordIndex < rp.DTWordCellCount) {
      for (int v = 1; v <= 9; ++v) {
        int& link = links[std::size_t(v - 1)];
        const int word = WordCellAt(ai, wordIndex);
        if (link != 0) {
          Trace(ai, "DT Learning at 0...word rejected cos repeat ");
        } else if (word == 0) {
          Trace(ai, "DT Learning at 0...word rejected cos new word = 0 ");
        } else if (Contains(oldLinks, Bare(word))) {
          Trace(ai, "DT Learning at 0...word rejected word already in NNE ");
        } else {
          link = word;
          nodeCode[std::size_t(v - 1)] = '1';
          ++wordIndex;
        }
      }
    }
    cell.NodeToCell = links;

    const std::string line = rp.DTInputCode + ":" + nodeCode;
    Trace(ai, "DT Learning...new NNE training data: " + line);
    RewriteTrainingFile(ai, e, line);
    // The rewrite reads no cell: the buffer still holds cell e.
    cell.WeightsFile = Bare(e) + ".nnt";
    if (!Contains(cell.WeightsMiscVar04.view(), kNoLearning)) brain::WriteCell(ai, e);
  }

  DTTrainCells(ai);
  ai.pipeline.InputBusy = wasBusy;
  ai.platform.ui().SetFocus(ai.shell.AiWin, pipeline::kInputBox);
}

void DTTrainCells(Ai& ai) {
  auto& b = ai.brain;
  Notifications(ai, "Training Neural Network...");
  if (auto lines = ai_text::ReadLines(ai, HomePath(ai, kCellListFile), ai_text::FileKind::kText)) {
    for (const std::string& text : *lines) {
      const int c = ai_text::ValInt(text);
      if (c == 0) continue;
      if (c < 1 || c > b.BDLastEntry || !brain::ReadCell(ai, c)) continue;
      std::string weightsFile = b.NNExpandedFields.WeightsFile.str();
      std::string trainingFile = weightsFile;
      if (trainingFile.size() >= 3) trainingFile.replace(trainingFile.size() - 3, 3, "nnt");
      b.NNTrainingFileName = trainingFile;
      b.NNECellNumber = c;
      engine::TrainNNButton(ai);
      ai.keywords.KeywordFileParam = weightsFile;
      // Training may read other cells (a cell moved to its own file): the weights go into cell c.
      if (!brain::ReadCell(ai, c)) continue;
      engine::SaveNNWeights(ai);
      brain::WriteCell(ai, c);
    }
  }
  if (ai.engine.NNWin != 0) ai.platform.ui().ShowWindow(ai.engine.NNWin, false);
}

}  // namespace replies
