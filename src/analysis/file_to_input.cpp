#include "analysis/file_to_input.h"

#include <array>
#include <fstream>

#include "brain/brain_file.h"
#include "core/bounded_read.h"
#include "core/input_file.h"
#include "engine/activation.h"
#include "keywords/word_store.h"
#include "pipeline/input_driver.h"
#include "pipeline/process_input.h"
#include "pipeline/say_print.h"
#include "core/named_file.h"
#include "core/put_in_input.h"
#include "core/status_line.h"
#include "core/text.h"

namespace analysis {

namespace {

constexpr int kReaderCalled = 36;
constexpr int kReaderFailed = 37;


}  // namespace

namespace {

// take, given each line as the file's readers cut it: its text ends at a zero byte, and a longer
// line keeps the cut's first characters and its tail.
ai_text::LineTake CutLines(const LineTaker& take, LineCut cut, std::string& line) {
  return [&take, cut, &line](std::string_view text) {
    text = text.substr(0, text.find('\0'));   // a zero byte ends the text of the line
    if (text.size() > cut.longerThan) {
      line.assign(text.substr(0, cut.kept)).append(cut.tail);
    } else {
      line.assign(text);
    }
    return take(line);
  };
}

}  // namespace

bool ForEachFileLine(Ai& ai, const std::filesystem::path& path, const LineTaker& take, LineCut cut) {
  std::string line;
  const ai_text::ReadResult read = ai_text::ForEachLine(path, ai_text::FileKind::kSearchedText, CutLines(take, cut, line));
  return ai_text::SayWhenTooLarge(ai, read, path) == ai_text::ReadResult::kRead;
}

std::optional<bool> ForEachNamedFileLine(Ai& ai, std::string_view name, std::string_view command, const LineTaker& take,
                                         LineCut cut) {
  std::string line;
  const auto read = core::ForEachNamedLine(ai, name, command, ai_text::FileKind::kSearchedText, CutLines(take, cut, line));
  if (!read) return std::nullopt;
  return *read == ai_text::ReadResult::kRead;
}

bool FitsBound(Ai& ai, const ai_text::InFile& in, ai_text::FileKind kind, std::string_view name) {
  if (in.size() <= ai_text::BoundOf(kind).mostBytes) return true;
  ai_text::ScroleTooLarge(ai, name);
  return false;
}

void ForEachLine(std::istream& in, const LineTaker& take, LineCut cut) {
  std::string line;
  bool ended = false;     // a zero byte ends the text of the line
  bool pending = false;   // a line has begun
  const auto finish = [&]() {
    if (line.size() > cut.longerThan) line = line.substr(0, cut.kept) + std::string(cut.tail);
    const bool more = take(line);
    line.clear();
    ended = pending = false;
    return more;
  };
  std::array<char, 1 << 16> buffer{};
  char previous = 0;
  while (in) {
    in.read(buffer.data(), std::streamsize(buffer.size()));
    const std::streamsize got = in.gcount();
    for (std::streamsize i = 0; i < got; ++i) {
      const char c = buffer[std::size_t(i)];
      const bool pairEnd = c == '\n' && previous == '\r';   // the LF of a CR LF pair
      previous = pairEnd ? 0 : c;
      if (pairEnd) continue;
      if (c == '\r' || c == '\n') {
        if (!finish()) return;
        continue;
      }
      pending = true;
      if (c == '\0') ended = true;
      if (!ended && line.size() <= cut.longerThan) line += c;
    }
  }
  if (pending) finish();
}

std::string InputFiltreNew(std::string_view text) {
  std::string out;
  for (char c : text) {
    const bool blank = static_cast<unsigned char>(c) < 32 || c == ' ';
    if (blank) {
      if (!out.empty() && out.back() != ' ') out += ' ';
    } else {
      out += c;
    }
  }
  while (!out.empty() && out.back() == ' ') out.pop_back();
  return out;
}

void ReadFileToInput(Ai& ai) {
  auto& an = ai.analysis;
  auto& sh = ai.shell;
  auto& p = ai.pipeline;
  sh.EventCount[kReaderCalled] += 1;
  ai_text::InFile in;
  if (!core::OpenNamedInput(ai, in, an.FileToInputName, "ReadFileToInput",
                             ai_text::FileKind::kSearchedText)) {
    sh.EventCount[kReaderFailed] += 1;
    sh.ScroleWords = ai_text::Cut254("FILE:       ReadFileToInput...file read FAIL... " + an.FileToInputName);
    Scrole(ai);
    an.FileToInput = 0;
    return;
  }
  sh.EventCount[kReaderCalled] += 1;
  ai.devices.SpeakSyncSetting = 1;   // lines said while the file is read are spoken in turn
  int counter = 1;
  const auto takeLine = [&](const std::string& text) {
    counter += 1;
    if (counter != an.FileToInput) return true;
    std::string line = text;
    // The mode cell is read into the record buffer: the line's way on (a put-in, a word check, a
    // reply said) may look there.
    if (brain::ReadCell(ai, pipeline::kBrainModeCell)) ai.analysis.BrainMode = ai.brain.NNExpandedFields.Translation1;
    auto& ui = ai.platform.ui();
    if (!ui.GetText(sh.AiWin, pipeline::kInputBox).empty()) {
      PutInInputFromOutside(ai, line);
      return false;
    }
    if (ai.engine.SwopVar == "checkwords") line = keywords::CheckWordsBigVar(ai, InputFiltreNew(line));
    if (an.FileReadF1 == 1) {
      p.ToPrint = ai_text::Cut254(line);
      pipeline::SayPrint(ai, p.ToPrint, "ReadFileToInput");
    } else {
      // The line is typed into the box; the driver takes it on a later tick as outside input.
      p.PutInBoxText = line;
      p.PutInBoxFromUser = false;
      p.PutInBoxFromOutside = true;
      ui.SetText(sh.AiWin, pipeline::kInputBox, line);
    }
    return false;   // the wanted line is taken: the rest of the file is not needed
  };
  ForEachLine(in, takeLine, kFileInputCut);

  if (an.FileToInput > counter) {   // the wanted line lies beyond the last line
    an.FileToInput = 0;
    if (!an.FileToInputSaved.empty()) {
      an.FileToInputName = std::move(an.FileToInputSaved);
      an.FileToInputSaved.clear();
    } else {
      an.FileToInputName.clear();
      an.FileReadCount = 0;
    }
  }
  ai.devices.SpeakSyncSetting = 0;
}

void ReadFileLine(Ai& ai) {
  auto& p = ai.pipeline;
  const int cellNumber = ai.keywords.KeywordCellNumber;
  if (!brain::ReadCell(ai, cellNumber)) return;
  auto& cell = ai.brain.NNExpandedFields;
  int n = ai_text::ValInt(cell.Translation7.view());
  std::string line;
  int count = 0;
  ai_text::InFile in;
  const bool opened = core::OpenNamedInput(ai, in, ai.analysis.FileToInputName, "ReadFileLine",
                                              ai_text::FileKind::kSearchedText);
  if (opened) ForEachLine(in, [&](const std::string& text) {
    count += 1;
    if (count != n) return true;
    line = text;
    return false;
  });
  if (!opened) {
    ShowMsg(ai, "ReadFile", "Error");
  } else if (count < n || n < 1) {
    // Fewer lines than wanted (a line number below 1 is never reached): the cell's f8, and the
    // next use starts again at line 1.
    line = n < 1 ? std::string() : cell.Translation8.str();
    n = 1;
  } else {
    n += 1;
  }
  // The message box may have read other cells: the keyword cell is read again before its update.
  brain::ReadCell(ai, cellNumber);
  cell.Translation7 = ai_text::NumText(n);
  brain::WriteCell(ai, cellNumber);

  if (cell.Translation1 == 1) {
    const int target = ai_text::ValInt(line);
    if (target >= 2 && target <= ai.brain.BDLastEntry) engine::NNActivateCell(ai, target, "ReadFileLine");
    return;
  }
  p.ToPrint = ai_text::Cut254(line);
  p.ReplyQuality = ai.shell.RQWeights[17];
}

}  // namespace analysis
