// Training files of the cell networks: weights/<cell>.nnt, one pair of nine-digit codes a line
// ("111000111:000111000"), and the default file weights/defalt.nnt that seeds every new cell's file.
// SetupNNE makes sure the default file and the template cell 1501 exist at start-up; the cell
// editor loads, saves and extends a training text through NNELoadTrain, NNESaveTrain and
// NNEAddTrainingLine.
#pragma once

#include <filesystem>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "brain/cell_editor_controls.h"
#include "core/ai.h"

namespace brain {

inline constexpr std::string_view kDefaultTrainingFile = "defalt.nnt";
inline constexpr std::string_view kDefaultTrainingPair = "111000111:000111000";
inline constexpr int kMaxTrainingPairs = 100;          // the trainer's pair table

struct TrainingPair {
  std::string input;    // nine characters
  std::string output;
};

// The pairs of a training file as the trainer takes them: empty lines are skipped, every other
// line is the next pair, split at its first ":" (a line without one has an empty input and the
// whole line as output). A fault (no ":", an input or an output of other than nine characters)
// is listed, and the pair is still taken. At most 100 pairs are taken; the rest is left unread.
struct TrainingPairs {
  std::vector<TrainingPair> pairs;
  std::vector<std::string> faults;   // the trainer's message for each fault, in file order
  bool cut = false;                  // the file holds more than 100 pairs
};
TrainingPairs ParseTrainingLines(const std::vector<std::string>& lines);
// The file read and parsed; nothing when it cannot be opened.
std::optional<TrainingPairs> ReadTrainingFile(const std::filesystem::path& path);

// Where a training-file name points: a name holding ":" or an absolute one is used unchanged,
// anything else lies in weights/ under the start folder; an empty name means the default file.
std::filesystem::path TrainingFilePath(const Ai& ai, std::string_view name);

// At start-up: makes sure the template's training file (or weights/defalt.nnt) exists, repairs the
// template cell 1501, trains and stores its network and rewrites cell 1502 as its copy without a word.
void SetupNNE(Ai& ai);
// The training file named by the record buffer's WeightsFile into the editor's training text,
// whole, one CR LF after every line.
void NNELoadTrain(Ai& ai);
// The editor's training text into weights/<NNECellNumber>.nnt, or a file chosen by the user when
// that cannot be written. Lines end with CR LF; a text that ends with a line end gets no other, so
// saving what was loaded writes the file back as it was.
void NNESaveTrain(Ai& ai);
// Appends the editor's input and output codes as one pair to its training text.
void NNEAddTrainingLine(Ai& ai);

}  // namespace brain
