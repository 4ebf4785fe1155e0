// Automatic learning: a word looked up on the web through a look-up cell. The page is fetched to
// ALFile.txt, its text extracted to ALFile.txtx, and the line matching the search text (or a line
// below it) becomes the word's description: the reply of slot 16 and, by how the word was marked,
// a new word cell or the update of the word's cell. Page text only ever becomes cell text.
#include <filesystem>
#include <fstream>
#include <string>

#include "analysis/file_to_input.h"
#include "brain/brain_file.h"
#include "brain/translation_file.h"
#include "core/input_file.h"
#include "core/status_line.h"
#include "core/text.h"
#include "core/text_register.h"
#include "engine/activation.h"
#include "engine/tag_interpreter.h"
#include "keywords/download.h"
#include "keywords/text_extraction.h"
#include "pipeline/process_input.h"
#include "platform/url_download.h"
#include "replies/learning_mode.h"

namespace replies {

namespace {

using ai_text::Contains;
using ai_text::NumText;

constexpr int kLMSlot = 16;
constexpr const char* kPageFile = "ALFile.txt";
constexpr const char* kMatched = "110000000";
constexpr const char* kNotMatched = "001100000";

int RQWeight(const Ai& ai, int k) { return ai.shell.RQWeights[std::size_t(10 + k)]; }

std::string ReplaceAll(std::string text, char from, char to) {
  for (char& c : text)
    if (c == from) c = to;
  return text;
}

// Text from a page as a cell field holds it: up to a zero byte, at most 254 characters.
std::string CellText(std::string_view text) { return ai_text::Cut254(text.substr(0, text.find('\0'))); }

// The word escaped for an address; the "+" that joins the words of a RAS pattern stays.
std::string AddressWord(const std::string& word) {
  std::string out;
  std::size_t start = 0;
  while (true) {
    const std::size_t plus = word.find('+', start);
    out += platform::UrlEscape(word.substr(start, plus == std::string::npos ? std::string::npos : plus - start));
    if (plus == std::string::npos) return out;
    out += '+';
    start = plus + 1;
  }
}

struct LookUp {
  std::string address, searchText;
};

// The address and the search text by the mode f1 of the look-up cell.
LookUp MakeLookUp(const Ai& ai, const brain::BrainCell& cell, const std::string& word) {
  const std::string f7 = cell.Translation7.str(), f8 = cell.Translation8.str();
  const std::string middle = f8 + AddressWord(word) + cell.Translation10.str();
  switch (cell.Translation1) {
    case 1:
    case 3: return {f8, word + f7};
    case 2: return {f8 + cell.Translation11.str(), f7};
    case 5: return {middle, f7};
    case 6: return {middle, ai.replies.SubjectAbout};
    case 7: return {middle, f7};
    default: return {middle, word + f7};
  }
}

// The description shortened: a numbering dropped from its end, cut before the first word-type name.
std::string Shorten(std::string description) {
  for (const char* number : {"1.", "2."})
    if (Contains(description, number)) description.resize(description.size() >= 2 ? description.size() - 2 : 0);
  for (const char* cut : {"nbsp", "verb", "noun", "adverb", "adjective", "conjunction"}) {
    const std::size_t at = description.find(cut);
    if (at != std::string::npos) description.resize(at);
  }
  return description;
}

// The word type a matching line names; the last test that holds wins.
int TypeFromLine(const std::string& lower) {
  struct TypeName {
    const char* name;
    int type;
  };
  constexpr TypeName kTypes[] = {{"noun", 2}, {"verb", 4}, {"adjective", 3}, {"adverb", 5}, {"conjunction", 8}};
  int type = 0;
  for (const TypeName& t : kTypes)
    if (Contains(lower, t.name)) type = t.type;
  return type;
}

// The word learnt from the page: a new cell for a word not in the Translation File (not for RAS
// or a keyword), the type and description of its own cell for a known word.
void LearnWord(Ai& ai, const std::string& word, const std::string& description, int type,
               const brain::BrainCell& lookUpCell, std::string_view callerName) {
  auto& r = ai.replies;
  auto& b = ai.brain;
  const std::string rejected = lookUpCell.Translation9.str();
  if (r.LMAWordType.empty()) r.LMAWordType = "B";
  if (r.LMAWordType == "B" || r.LMAWordType == "A") {
    if (callerName == "RAS" || callerName == "Keywords" || description.empty() || description == rejected) return;
    b.StagingInts.fill(0);
    for (auto& f : b.StagingFields) f.clear();
    b.StagingInts[4] = type;
    b.StagingFields[2] = word;
    b.StagingFields[8] = CellText(description);
    brain::PutInTF(ai);
  } else if (r.LMAWordType == "#") {
    if (brain::LookInTFFor(ai, word, "LMAutoLearning") != 1) return;
    const int cell = b.FoundCell;
    brain::ReadCell(ai, cell);
    if (type != 0) b.NNExpandedFields.Translation4 = type;
    if (description != rejected) b.NNExpandedFields.Translation12 = CellText(description);
    brain::WriteCell(ai, cell);
  }
}

}  // namespace

void ReadLookedUpPage(Ai& ai, const std::string& word, const std::string& searchText,
                      const brain::BrainCell& lookUpCell, std::string_view callerName) {
  auto& p = ai.pipeline;
  auto& r = ai.replies;
  ai_text::InFile in(HomePath(ai, std::string(kPageFile) + "x"));
  if (!in || !analysis::FitsBound(ai, in, ai_text::FileKind::kText, std::string(kPageFile) + "x")) {
    ShowMsg(ai, "Unable to read extracted words file", "Stop");
    return;
  }
  const auto next = [&in](std::string& line) {
    if (!std::getline(in, line)) return false;
    if (!line.empty() && line.back() == '\r') line.pop_back();
    return true;
  };
  const std::string rejected = lookUpCell.Translation9.str();
  bool accepted = false;
  std::string line;
  while (next(line)) {
    const std::string lower = ai_text::LowerCase(line);
    if (accepted || !Contains(lower, searchText)) continue;
    std::string description = line;
    for (int k = 0; k < lookUpCell.Translation2; ++k) {
      std::string further;
      if (!next(further)) break;
      description = further;
    }
    description = Shorten(ai_text::LowerCase(description));
    LearnWord(ai, word, description, TypeFromLine(lower), lookUpCell, callerName);
    description = CellText(ai_text::Trim(description));
    accepted = true;
    ai.shell.ScroleWords =
        ai_text::Cut254("LMA: RQ:" + NumText(p.OutputRQ[kLMSlot]) + "  " + description);
    if (!description.empty()) {
      if (description != rejected) {
        p.OutPutFiltre[kLMSlot] = p.ToPrint = description;
        p.OutputRQ[kLMSlot] = p.ReplyQuality = RQWeight(ai, 2);
      } else {
        accepted = false;
        ai.shell.ScroleWords = ai_text::Cut254("LMA:        " + rejected + " same as field 11 output rejected");
      }
    }
    r.LMAWord.clear();
    r.LMAWordType.clear();
  }
}

void LMAutoLearning(Ai& ai, int cellNumber, std::string_view callerName) {
  auto& r = ai.replies;
  auto& p = ai.pipeline;
  auto& b = ai.brain;
  brain::BrainCell cell;
  if (brain::ReadCell(ai, cellNumber)) cell = b.NNExpandedFields;
  // A look-up cell of mode 6 or 7 looks up the RAS pattern, whose words are joined by "-": only a
  // word handed over for a look-up of its own is refused for such signs.
  const bool takesPattern = cell.Translation1 == 6 || cell.Translation1 == 7;
  if (!takesPattern && r.LMAWord.find_first_of("=+-^") != std::string::npos) {
    Scrole(ai, {"LM:         = found in input bypassing LM"});
    r.LMAWord.clear();
    r.LMAWordType.clear();
    return;
  }
  Scrole(ai, {"LMA: CELL: " + NumText(cellNumber)});
  if (takesPattern) r.LMAWord = ReplaceAll(r.RASWordSaved, '-', '+');
  if (cell.Translation3 == 1 && !p.ToPrint.empty()) r.LMAWord = p.ToPrint;
  if (cell.Translation8.empty() || r.LMAWord.empty()) return;
  Notifications(ai, "Processing input...Auto Learn activated...");

  const std::string word = r.LMAWord;
  if (cellNumber > 1) {
    const LookUp lookUp = MakeLookUp(ai, cell, word);
    auto& kw = ai.keywords;
    // A page left by an earlier look-up must never be learnt as this word's page.
    std::error_code ec;
    std::filesystem::remove(HomePath(ai, kPageFile), ec);
    std::filesystem::remove(HomePath(ai, std::string(kPageFile) + "x"), ec);
    kw.DownloadFileName = HomePath(ai, kPageFile).string();
    kw.DownloadURL = lookUp.address;
    Scrole(ai, {"LMA: DLF:   " + lookUp.address});
    keywords::DownLoadFile(ai);
    ai.platform.loop().PumpPending();

    // A failed download leaves no page: nothing is opened, and one status line says what failed.
    const int result = kw.DownloadResult;
    if (result == platform::kDownloadOk) {
      Scrole(ai, {"LMA: EWF:   search string: " + lookUp.searchText});
      keywords::ExtractWordsFile(ai, kw.DownloadFileName, 0);
      ReadLookedUpPage(ai, word, lookUp.searchText, cell, callerName);
    }

    brain::ReadCell(ai, cellNumber);
    auto& again = b.NNExpandedFields;
    const bool notFound = !r.LMAWord.empty();
    if (notFound) {
      again.InputCode = kNotMatched;
      ai.shell.ScroleWords = ai_text::Cut254(
          result == platform::kDownloadOk
              ? "LMA:        " + word + " was not found"
              : "LMA:        look-up failed at " + platform::UrlHost(lookUp.address) + ": " +
                    std::string(platform::DownloadFailureText(result)) + ", code:" + NumText(result));
      r.LMAWord.clear();
      r.LMAWordType.clear();
      if (Tracing(ai))
        Trace(ai, "LMAutoLearning...bad word: " + word + ", ALCellNumber:" + NumText(cellNumber));
    } else {
      again.InputCode = kMatched;
    }
    brain::WriteCell(ai, cellNumber);
    if (notFound && Contains(b.NNExpandedFields.WeightsMiscVar04.view(), "activate cell:")) engine::NNETags(ai);
  }
  Scrole(ai);
  pipeline::RefreshPass(ai);
  if (ai.engine.NextCellNumber > 1) {
    r.LMAWord = word;
    engine::NNActivateCell(ai, ai.engine.NextCellNumber, "LMAutoLearning");
    r.LMAWord.clear();
    ai.platform.loop().PumpPending();
  }
}

}  // namespace replies
