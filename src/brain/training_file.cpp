/*
 * Parses training text into pairs and moves it between files and the cell editor's controls. The
 * record buffer NNExpandedFields is shared state: loading takes the file name from its
 * WeightsFile, saving puts a new name there. Set-up depends on its order: default file, template
 * cell, training, then storing the weights, with the cell read again where the buffer may have
 * changed. The file helpers return false on failure, which the callers turn into a second try, a
 * message or a trace line.
 */
#include "brain/training_file.h"

#include <fstream>
#include <system_error>

#include "brain/brain_file.h"
#include "brain/reserved_cells.h"
#include "core/named_file.h"
#include "core/shell_services.h"
#include "core/status_line.h"
#include "core/text.h"
#include "core/text_file.h"
#include "core/input_file.h"
#include "core/output_file.h"

namespace brain {

namespace {

// Blanks and tabs removed at the end only.
std::string TrimRight(std::string_view text) {
  // CR and LF are not in the set, so a text that ends in a line end keeps it.
  const auto end = text.find_last_not_of(" \t");
  return std::string(end == std::string_view::npos ? std::string_view{} : text.substr(0, end + 1));
}

// Lets the editor functions run with no editor open: EditorText then gives an empty text and
// SetEditorText does nothing.
bool EditorExists(Ai& ai) { return ai.brain.BrainDialog != 0 && ai.platform.ui().WindowExists(ai.brain.BrainDialog); }

std::string EditorText(Ai& ai, int control) {
  return EditorExists(ai) ? ai.platform.ui().GetText(ai.brain.BrainDialog, control) : std::string();
}

void SetEditorText(Ai& ai, int control, std::string_view text) {
  if (EditorExists(ai)) ai.platform.ui().SetText(ai.brain.BrainDialog, control, text);
}

// Replaces the file with text followed by one CR LF. False when it cannot be written.
bool WriteTextFile(const std::filesystem::path& path, std::string_view text) {
  if (path.empty()) return false;
  ai_text::OutFile out(path);
  if (!out) return false;
  out << text << "\r\n";
  out.close();
  return bool(out);
}

// A training text as the file holds it: every line ended by CR LF (a box of the GUI may hand
// back bare LF line ends), trailing blanks and tabs removed, and no second line end after one
// that ends the text. An empty text is one empty line.
std::string TrainingFileText(std::string_view text) {
  std::string lines;
  for (std::size_t i = 0; i < text.size(); ++i) {
    // The look back is at the source text, so "a\nb\r\n" becomes "a\r\nb\r\n": the bare LF gains a
    // CR, the complete pair stays as it is.
    if (text[i] == '\n' && (i == 0 || text[i - 1] != '\r')) lines += '\r';
    lines += text[i];
  }
  // Trimming comes before the test for a line end: "x\r\n  " shrinks to "x\r\n" and gets no second
  // one.
  lines = TrimRight(lines);
  if (lines.size() < 2 || lines.compare(lines.size() - 2, 2, "\r\n") != 0) lines += "\r\n";
  return lines;
}

// Replaces the file with a training text. False when it cannot be written.
bool WriteTrainingFile(const std::filesystem::path& path, std::string_view text) {
  if (path.empty()) return false;
  ai_text::OutFile out(path);
  if (!out) return false;
  out << TrainingFileText(text);
  out.close();
  return bool(out);
}

// weights/defalt.nnt as one empty line.
bool CreateDefaultTrainingFile(Ai& ai) { return WriteTextFile(HomePath(ai, "weights/defalt.nnt"), ""); }

}  // namespace

TrainingPairs ParseTrainingLines(const std::vector<std::string>& lines) {
  static constexpr std::string_view kFormat = "Incorrect training file format. ";
  TrainingPairs result;
  for (const std::string& line : lines) {
    if (line.empty()) continue;
    // Tested only with a non-empty line at hand, so 100 pairs followed by empty lines do not count
    // as cut; a 101st non-empty line does.
    if (int(result.pairs.size()) == kMaxTrainingPairs) {
      result.cut = true;
      break;
    }
    const int number = int(result.pairs.size()) + 1;
    const auto colon = line.find(':');
    TrainingPair pair;
    if (colon == std::string::npos) {
      result.faults.push_back(std::string(kFormat) + "Missing ':' on line" + ai_text::NumText(number));
      // The input stays empty, so such a line also gets the input size fault below: "111000111"
      // alone is listed twice.
      pair.output = line;
    } else {
      pair.input = line.substr(0, colon);
      pair.output = line.substr(colon + 1);
    }
    if (pair.input.size() != 9) result.faults.push_back(std::string(kFormat) + "Stack size/Input string mismatch");
    if (pair.output.size() != 9) result.faults.push_back(std::string(kFormat) + "Stack size/Output string mismatch");
    result.pairs.push_back(std::move(pair));
  }
  return result;
}

std::optional<TrainingPairs> ReadTrainingFile(const std::filesystem::path& path) {
  std::error_code ec;
  if (!std::filesystem::is_regular_file(path, ec)) return std::nullopt;
  const auto lines = ai_text::ReadLines(path, ai_text::FileKind::kTrainingPairs);
  if (!lines) return std::nullopt;
  return ParseTrainingLines(*lines);
}

std::filesystem::path TrainingFilePath(const Ai& ai, std::string_view name) {
  if (name.empty()) name = kDefaultTrainingFile;
  const std::filesystem::path p{std::string(name)};
  // The ':' test also catches drive names such as "C:/x.nnt", which is_absolute does not recognise
  // on a POSIX system.
  if (name.find(':') != std::string_view::npos || p.is_absolute()) return p;
  return HomePath(ai, "weights/" + std::string(name));
}

void SetupNNE(Ai& ai) {
  auto& b = ai.brain;
  ReadCell(ai, kNewCellTemplateCell);
  std::error_code ec;
  const std::filesystem::path templateFile = HomePath(ai, "weights/" + b.NNExpandedFields.WeightsFile.str());
  // The order matters: an empty name is ruled out first, FileAllowed is asked only about a file
  // that is there, and only one it accepts is opened.
  const bool exists = !b.NNExpandedFields.WeightsFile.empty() && std::filesystem::is_regular_file(templateFile, ec) &&
                      core::FileAllowed(ai, templateFile, b.NNExpandedFields.WeightsFile.view(), "SetupNNE") &&
                      ai_text::OpensForReading(templateFile);
  if (exists) {
    SetEditorText(ai, kEditorStatusBar, "Defalt NNE file exists");
  } else {
    bool created = CreateDefaultTrainingFile(ai);
    if (!created) {
      // Most often the weights folder is missing: make it and try once more.
      std::filesystem::create_directories(HomePath(ai, "weights"), ec);
      created = CreateDefaultTrainingFile(ai);
    }
    if (created) {
      BrainCell& c = b.NNExpandedFields;
      for (int k = 1; k <= 4; ++k) c.IntField(k) = 0;
      for (int k = 5; k <= 12; ++k) c.TextFieldF(k) = "";
      c.NodeToCell[0] = 0;
      c.WeightsFile = kDefaultTrainingFile;
      // Translation6 is f6, which the loop above has just emptied, so the word has to be set after
      // it.
      c.Translation6 = "defalt";
      c.Emotion = "";
      WriteCell(ai, kNewCellTemplateCell);
      b.NNTrainingFileName = kDefaultTrainingFile;
      SetEditorText(ai, kEditorStatusBar, "Creating new NNE defalt training and weights files...");
    } else {
      ShowMsg(ai,
              "Unable to create defalt Training file: " + HomePath(ai, "weights/").string() +
                  "defalt.nnt, new weights folder created, restarting the Ai may solve this problem",
              "Setup NNE");
    }
  }

  ReadCell(ai, kNewCellTemplateCell);
  // Also reached when no file could be made, so the template gets a file name in either case.
  if (b.NNExpandedFields.WeightsFile.empty()) b.NNExpandedFields.WeightsFile = kDefaultTrainingFile;
  WriteCell(ai, kNewCellTemplateCell);

  b.NNECellNumber = kNewCellTemplateCell;
  core::TrainNNButton(ai);

  // The training pumps window messages, so the buffer may hold another cell by now: read the
  // template again before its trained weights go in.
  ReadCell(ai, kNewCellTemplateCell);
  ai.keywords.KeywordFileParam = HomePath(ai, "weights/defalt.nnw").string();
  core::StoreNNWeights(ai);
  core::SaveNNWeights(ai);
  WriteCell(ai, kNewCellTemplateCell);

  // The buffer still holds the template, so writing it under another number copies it. The word is
  // emptied first, so that a look-up does not meet it a second time here.
  b.NNExpandedFields.Translation6 = "";
  WriteCell(ai, kFTPStatusCell);
}

void NNELoadTrain(Ai& ai) {
  const std::string name = ai.brain.NNExpandedFields.WeightsFile.str();
  if (name.empty()) {
    Trace(ai, "NNELoadTrain...NULL filename, aborting file read...");
    return;
  }
  const std::filesystem::path path = TrainingFilePath(ai, name);
  std::error_code ec;
  const auto lines = std::filesystem::is_regular_file(path, ec) ? core::ReadNamedLines(ai, path, name, "NNELoadTrain",
                                                                                                    ai_text::FileKind::kTrainingPairs)
                                                                : std::nullopt;
  if (!lines) {
    Trace(ai, "NNELoadTrain...ReadFile...FAIL");
    // Emptied so that pairs loaded earlier do not pass for this file's. With no file name at all,
    // the return above leaves the text as it was.
    SetEditorText(ai, kEditorTrainingText, "");
    return;
  }
  std::string text;
  for (const std::string& line : *lines) text.append(line).append("\r\n");
  // The last line's CR LF survives the trim, so a pair added by NNEAddTrainingLine starts on a
  // line of its own.
  SetEditorText(ai, kEditorTrainingText, TrimRight(text));
  Trace(ai, "NNELoadTrain...ReadFile...OK");
}

void NNESaveTrain(Ai& ai) {
  auto& b = ai.brain;
  const std::string name = std::to_string(b.NNECellNumber) + ".nnt";
  b.NNExpandedFields.WeightsFile = name;   // the editor's store that follows writes it
  const std::string text = EditorText(ai, kEditorTrainingText);
  if (WriteTrainingFile(HomePath(ai, "weights/" + name), text)) {
    Trace(ai, "NNESaveTrain...SaveFile...OK");
    return;
  }

  Trace(ai, "NNESaveTrain...SaveFile AS");
  const std::string chosen = ai.platform.ui().FileRequester(b.BrainDialog, "Save Training Data",
                                                            "NNE Training File (*.nnt)|*.nnt",
                                                            HomePath(ai, "weights"), true);
  // An empty choice makes WriteTrainingFile return false before it opens anything. Only this
  // second try puts the default pair in place of an empty text; the first one writes an empty
  // line.
  if (!WriteTrainingFile(chosen, text.empty() ? std::string(kDefaultTrainingPair) : text)) {
    Trace(ai, "NNESaveTrain...SaveFile...FAIL");
    return;
  }
  // The last three characters are taken to be the extension: "weights/7.nnt" gives
  // "weights/7.nnw".
  const std::string weights = chosen.substr(0, chosen.size() >= 3 ? chosen.size() - 3 : 0) + "nnw";
  if (!WriteTextFile(weights, "0")) {
    Trace(ai, "NNESaveWeights...SaveFile...FAIL");
    return;
  }
  SetEditorText(ai, kEditorWeightsPath, weights + "        ");
  // Reached only when both files of the chosen name are written; the direct save above returns
  // without storing the cell.
  core::NNESaveCell(ai);
}

void NNEAddTrainingLine(Ai& ai) {
  std::string input = EditorText(ai, kEditorInputCode);
  std::string output = EditorText(ai, kEditorOutputCode);
  // Nine zeros satisfy the length check in ParseTrainingLines.
  if (input.empty()) input = "000000000";
  if (output.empty()) output = "000000000";
  // The pair is joined straight on, so the text before it has to be empty or end in a line end.
  SetEditorText(ai, kEditorTrainingText, EditorText(ai, kEditorTrainingText) + input + ":" + output + "\r\n");
}

}  // namespace brain
