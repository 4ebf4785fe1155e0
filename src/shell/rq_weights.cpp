/*
 * Moves the Reply Quality weights between the RQWeights registers, the settings file, the settings
 * dialog and the text form kept in brain cells. SetRQWeights parses field 11 of a cell into
 * registers and file, and RQDefaults reuses it with a fixed cell; RandomRQ fills the registers
 * first and then stores them. SaveRQToTF goes the other way, from registers to text. ShowRQWeights
 * only reads the registers, so it has to run after they change.
 */
#include "shell/rq_weights.h"

#include <cmath>
#include <random>
#include <utility>
#include <vector>

#include "brain/brain_file.h"
#include "brain/translation_file.h"
#include "shell/settings_file.h"
#include "core/status_line.h"
#include "core/text.h"

namespace shell {

using ai_text::NumText;

namespace {

constexpr int kFirstWeight = 10;          // weight n is RQWeights [10 + n]
constexpr int kFirstWeightRecord = 100;   // and settings record 100 + n (also its slider's id)
constexpr int kRQDefaultsCell = 822;
constexpr int kDigitRow = 83;             // settings dialog control showing the weights as numbers

bool StoreWeights(Ai& ai) {
  std::vector<std::pair<int, int>> values;
  for (int n = 1; n <= kRQWeightCount; ++n)
    values.emplace_back(kFirstWeightRecord + n, ai.shell.RQWeights[std::size_t(kFirstWeight + n)]);
  return StoreSettingsValues(ai, values);
}

}  // namespace

std::optional<RQWeightSet> ParseRQWeights(std::string_view text) {
  if (text.size() < kRQWeightTextLength) return std::nullopt;
  RQWeightSet weights{};
  for (std::size_t n = 1; n <= weights.size(); ++n) {
    // The first weight sits at index 3, behind the three prefix characters, which are not checked.
    // The last is at 2 + 28 = 30, which the length test above keeps in range.
    const char c = text[2 + n];
    weights[n - 1] = (c >= '0' && c <= '9') ? std::uint8_t(c - '0') : 0;
  }
  return weights;
}

void ApplyRQWeights(Ai& ai, const RQWeightSet& weights) {
  for (std::size_t n = 1; n <= weights.size(); ++n) ai.shell.RQWeights[kFirstWeight + n] = weights[n - 1];
}

std::string RQWeightText(const Ai& ai) {
  std::string text = "rq:";
  for (int n = 1; n <= kRQWeightCount; ++n) text += std::to_string(ai.shell.RQWeights[std::size_t(kFirstWeight + n)]);
  return text;
}

void SetRQWeights(Ai& ai) {
  auto& sh = ai.shell;
  const int cell = ai.keywords.KeywordCellNumber;
  brain::ReadCell(ai, cell);
  const auto weights = ParseRQWeights(ai.brain.NNExpandedFields.Translation11.view());
  // A text that is too short ends here, before registers or file are touched.
  if (!weights) {
    sh.ScroleWords = "RQW:        RQ number in F11 should have x numbers aborting! Cell:" + NumText(cell);
    Scrole(ai);
    return;
  }
  // The weights change only when they can be kept in the settings file too.
  if (auto file = SettingsFile::OpenForWriting(SettingsFilePath(ai))) {
    ApplyRQWeights(ai, *weights);
    for (int n = 1; n <= kRQWeightCount; ++n) {
      // Reading the record first keeps its other contents; only Value is replaced.
      SettingsRecord r = file->Read(kFirstWeightRecord + n);
      r.Value = (*weights)[std::size_t(n - 1)];
      file->Write(kFirstWeightRecord + n, r);
    }
  }
  sh.ScroleWords = "RQW:        Reply Quality weights set... ";
}

void RQDefaults(Ai& ai) {
  // SetRQWeights takes its cell from this register, which stays at 822 afterwards.
  ai.keywords.KeywordCellNumber = kRQDefaultsCell;
  SetRQWeights(ai);
  ShowRQWeights(ai);
}

void RandomRQ(Ai& ai) {
  // Uniform over [0, 9) taken to the nearest whole number: 0 and 9 come half as often as 1 to 8.
  std::uniform_real_distribution<double> draw(0.0, 9.0);
  for (int n = 1; n <= kRQWeightCount; ++n)
    ai.shell.RQWeights[std::size_t(kFirstWeight + n)] = std::uint8_t(std::lround(draw(ai.rng)));
  StoreWeights(ai);
  if (ai.shell.SettingsOpen == 1) ShowRQWeights(ai);
}

std::string SaveRQToTF(Ai& ai, std::string_view callerName) {
  const std::string text = RQWeightText(ai);
  // The keyword commands write the text into field 11 themselves, so they leave before any staging
  // or search.
  if (callerName == "keywords" || callerName == "keywords...functionrq") return text;
  auto& br = ai.brain;
  br.StagingFields[2] = text;
  br.TFSearchMode = 0;
  br.IsItInTF = brain::LookInTFFor(ai, text, "SaveRQToTF");
  // A text already found is only reported, so no second cell is made for the same weights.
  if (br.IsItInTF == 1) {
    ShowMsg(ai, text + " is already in the BD cell:" + NumText(br.FromTFCell), "Message...SaveRQToTF");
  } else {
    br.StagingFields[1] = "setrqweights";
    br.StagingFields[7] = text;
    brain::PutInTF(ai);
  }
  return text;
}

void ShowRQWeights(Ai& ai) {
  auto& ui = ai.platform.ui();
  const platform::WindowId dialog = ai.shell.SettingsDialog;
  // Without a dialog this does nothing, so RQDefaults can call it unconditionally.
  if (dialog == 0 || !ui.WindowExists(dialog)) return;
  std::string row;
  for (int n = 1; n <= kRQWeightCount; ++n) {
    const int weight = ai.shell.RQWeights[std::size_t(kFirstWeight + n)];
    ui.SetRange(dialog, kFirstWeightRecord + n, 0, 9);
    // The slider's scale runs opposite to the weight: weight 7 sets position 2, and weight 9 sets
    // position 0.
    ui.SetValue(dialog, kFirstWeightRecord + n, 9 - weight);
    row += (n > 1 ? "  " : "") + NumText(weight);
  }
  ui.SetText(dialog, kDigitRow, row);
}

}  // namespace shell
