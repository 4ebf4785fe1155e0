#include "engine/code_builders.h"

#include <array>
#include <cstdint>
#include <random>
#include <string>

#include "brain/brain_file.h"
#include "engine/nine_digit_code.h"
#include "core/status_line.h"
#include "core/text.h"

namespace engine {

namespace {

constexpr int kAiInputCodeCell = 1500;
constexpr int kInputFilterCell = 1509;

// Input neuron n stands for StageOutputs element kFeatureElement[n].
constexpr int kFeatureElement[10] = {0, 18, 12, 13, 14, 15, 17, 16, 11, 10};

// Adds the characters of text to number: position 0 reads as position 1, so the first character
// counts twice; a number above 510 is halved after each addition.
int AddCharacters(int number, std::string_view text, int divisor) {
  for (std::size_t position = 0; position <= text.size(); ++position) {
    const std::size_t index = position == 0 ? 0 : position - 1;
    if (index < text.size()) number += static_cast<unsigned char>(text[index]) / divisor;
    if (number > 510) number /= 2;
  }
  return number;
}

// The values of elements 1..9 in decimal, one after another, as std::to_string writes each: a
// code of nine digits while every value is a single digit.
struct DecimalRow {
  char text[27];
  std::size_t size = 0;
  explicit DecimalRow(const std::array<std::uint8_t, 10>& values) {
    for (std::size_t n = 1; n <= 9; ++n) {
      const unsigned value = values[n];
      if (value >= 100) text[size++] = char('0' + value / 100);
      if (value >= 10) text[size++] = char('0' + value / 10 % 10);
      text[size++] = char('0' + value % 10);
    }
  }
  std::string_view view() const { return {text, size}; }
};

}  // namespace

void NNCodes(Ai& ai) {
  auto& e = ai.engine;
  auto& count = ai.shell.EventCount;
  const DecimalRow in(e.NNInputBits), out(e.NNOutputBits);
  for (std::size_t n = 1; n <= 9; ++n) {
    count[150 + n] += e.NNInputBits[n];
    count[159 + n] += e.NNOutputBits[n];
    e.NNWorking.input[n] = 0;
    e.NNInputBits[n] = 0;
    e.NNOutputBits[n] = 0;
  }
  e.NNIn.assign(in.view());
  e.NNOut.assign(out.view());
  if (Tracing(ai)) Trace(ai, "NN codes: " + e.NNIn + ":" + e.NNOut);
}

void NNUseAiInput(Ai& ai, brain::CellScan& scan) {
  auto& e = ai.engine;
  for (std::size_t n = 1; n <= 9; ++n) {
    if (ai.analysis.StageOutputs[std::size_t(kFeatureElement[n])].empty()) continue;
    e.NNInputBits[n] = 1;
    e.NNWorking.input[n] = 1;
  }
  const DecimalRow row(e.NNInputBits);
  const std::string_view bits = row.view();
  // Cell 1500 takes the bits as its input code where it lies: the record buffer is loaded with
  // cell 1509 next, and holds cell 1500 only when that cannot be read.
  std::array<unsigned char, brain::kTextSize> field;
  const bool inPlace = brain::ReadCellPart(ai, kAiInputCodeCell, brain::offset::InputCode, field);
  if (inPlace) {
    brain::SetTextIn(field.data(), bits);
    brain::WriteCellPart(ai, kAiInputCodeCell, brain::offset::InputCode, field);
  } else {
    scan.Settle();
    brain::ReadCell(ai, kAiInputCodeCell);
    ai.brain.NNExpandedFields.InputCode = bits;
    brain::WriteBufferText(ai, kAiInputCodeCell, brain::offset::InputCode);
  }

  int number = AddCharacters(0, ai.pipeline.SentenceCode, 1);
  number = AddCharacters(number, ai.pipeline.InputSentence, 10);
  const std::string code = ConvertToBinary09(number);
  // Cell 1509 takes the code where it lies too, and is the cell the scan loads into the buffer.
  if (inPlace && brain::ReadCellPart(ai, kInputFilterCell, brain::offset::InputCode, field)) {
    brain::SetTextIn(field.data(), code);
    brain::WriteCellPart(ai, kInputFilterCell, brain::offset::InputCode, field);
    if (!scan.Read(kInputFilterCell)) {   // as a failed whole read of it would leave the buffer
      scan.Settle();
      brain::ReadCell(ai, kAiInputCodeCell);
    }
  } else {
    scan.Settle();
    if (!brain::ReadCell(ai, kInputFilterCell) && inPlace) brain::ReadCell(ai, kAiInputCodeCell);
    ai.brain.NNExpandedFields.InputCode = code;
    brain::WriteBufferText(ai, kInputFilterCell, brain::offset::InputCode);
  }
  if (Tracing(ai)) Trace(ai, "NNUseAiInput number:" + ai_text::NumText(number) + ", code: " + code);
}

void NNUseAiInput(Ai& ai) {
  brain::CellScan scan(ai);
  NNUseAiInput(ai, scan);
}

std::string TextToCode9(std::string_view text) {
  int sum = 0;
  for (char c : text) {
    sum += static_cast<unsigned char>(c);
    if (sum > 255) break;
  }
  if (sum > 500) sum = 500;
  return ConvertToBinary09(sum);
}

void NNETagsWordsIC(Ai& ai) {
  auto& e = ai.engine;
  e.NNIn = TextToCode9(ai.pipeline.ToPrint);
  brain::ReadCell(ai, e.ProcessCellNumber);
  ai.brain.NNExpandedFields.InputCode = e.NNIn;
  brain::WriteBufferText(ai, e.ProcessCellNumber, brain::offset::InputCode);
}

void TimeInputCode(Ai& ai, int cell) {
  if (!brain::ReadCell(ai, cell)) return;
  auto& fields = ai.brain.NNExpandedFields;
  const platform::LocalTime now = ai.platform.clock().Now();
  int value = 0;
  switch (fields.Translation1) {
    case 0: value = now.hour; break;
    case 1: value = now.minute; break;
    case 2: value = now.second; break;
    default: return;   // no part of the clock is selected: the cell stays as it is
  }
  const char digits[3] = {char('0' + value / 10), char('0' + value % 10), 0};
  fields.Translation10 = digits;
  fields.InputCode = ConvertToBinary09(value);
  brain::WriteCell(ai, cell);
}

std::string Decission(Ai& ai, int channelSelector, int simulate) {
  auto sample = [&]() {
    if (ai.shell.UseK8055 != 0 && simulate != 1) {
      auto& board = ai.platform.k8055();
      const int channel1 = board.ReadAnalogChannel(1);
      const int channel2 = board.ReadAnalogChannel(2);
      return channelSelector == 1 ? channel1 : channel2;
    }
    return std::uniform_int_distribution<int>(0, 255)(ai.rng);
  };
  int up = 0, down = 0;
  int previous = sample();
  for (int i = 1; i < 50; ++i) {
    const int next = sample();
    if (next > previous) ++up;
    if (next < previous) ++down;
    previous = next;
  }
  std::string code;
  if (up > down) code = "110000000";
  if (down > up) code = "001100000";
  if (up == down) code = "000011000";
  if (up == 0 && down == 0) code = "000000110";
  if (Tracing(ai)) Trace(ai, "Decission...DOutput: " + code);
  return code;
}

void NNCodeDetect(Ai& ai) {
  auto& e = ai.engine;
  if (!e.NNCodeInInput.empty()) return;
  const std::string& text = ai.pipeline.ToPrint;
  if (text.size() != 9 || text.find_first_not_of("01") != std::string::npos) return;
  e.NNCodeInInput = text;
  ai.shell.ScroleWords = "DI:         Nural Network code detected";
  Scrole(ai);
}

}  // namespace engine
