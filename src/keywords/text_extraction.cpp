#include "keywords/text_extraction.h"

#include <fstream>

#include "analysis/file_to_input.h"
#include "core/input_file.h"
#include "core/status_line.h"
#include "core/text.h"
#include "keywords/word_store.h"
#include "core/output_file.h"
#include "core/named_file.h"

namespace keywords {

using ai_text::Contains;
using ai_text::LowerCase;

namespace {

constexpr int kMainTimer = 1;
constexpr std::size_t kStripInputLimit = 210;
constexpr std::size_t kStripOutputLimit = 240;
constexpr std::size_t kTextStoreLimit = 999990;

bool Kept(char c) {
  return (c >= 'A' && c <= 'Z') || (c >= 'a' && c <= 'z') || (c >= '0' && c <= '9') || c == ' ' || c == '.' ||
         c == ',';
}

// A depth goes up and down with its marks; a stray closing mark does not take it below 0 (which
// would hide the rest of the file).
void Down(int& depth) {
  if (depth > 0) --depth;
}

// The first occurrence of word made one blank; the rest of the text stays.
void BlankOnce(std::string& text, std::string_view word) {
  if (word.empty()) return;
  const std::size_t at = text.find(word);
  if (at == std::string::npos) return;
  text[at] = ' ';
  text.erase(at + 1, word.size() - 1);
}

// Whether the segment must be cut after its counter-th character c.
bool CutAfter(char c, int counter) {
  if (counter <= 40) return false;
  return c == '.' || (counter > 160 && c == ' ') || (counter > 80 && c == ',') || counter > 205;
}

// One extraction: the file's companion, the picked segment and the counters of the walk.
class Extraction {
 public:
  Extraction(Ai& ai, std::ostream& out, int mode, int wanted, bool checkWords)
      : ai_(ai), out_(out), mode_(mode), wanted_(wanted), checkWords_(checkWords) {}

  void Line(const std::string& line) {
    if (line.size() >= 2 && static_cast<unsigned char>(line[0]) == 255 && static_cast<unsigned char>(line[1]) == 254)
      ShowMsg(ai_, "Can't extract text, protected document...", "Stop");
    std::string segment;
    int counter = 0;
    // The position after the last character counts too.
    for (std::size_t k = 0; k <= line.size(); ++k) {
      const char c = k < line.size() ? line[k] : '\0';
      if (k < line.size()) segment.push_back(c);
      ++counter;
      if (CutAfter(c, counter)) {
        Segment(segment, true);
        segment.clear();
        counter = 0;
      }
    }
    if (!segment.empty()) Segment(segment, false);
    ai_.pipeline.ToPrint = picked_;
  }

 private:
  void Segment(const std::string& raw, bool counts) {
    std::string text = LowerCase(raw);
    if (mode_ != 2) text = StripHtml(ai_, state_, text);
    if (text.empty()) return;
    out_ << text << "\r\n";
    auto& store = ai_.keywords.TextStore;
    const std::string entry = " " + text + " ";
    if (store.size() + entry.size() < kTextStoreLimit && store.find(entry) == std::string::npos) store += entry;
    if (!counts) return;
    ++count_;
    if (count_ != wanted_) return;
    ai_.pipeline.ToPrint = text;
    if (!checkWords_) return;
    picked_ = ai_text::Trim(LowerCase(CheckWordsBigVar(ai_, text)));
    if (picked_.empty()) {
      // Nothing known in it: this one is not counted and the one after the next is tried.
      ++wanted_;
      --count_;
    }
  }

  Ai& ai_;
  std::ostream& out_;
  int mode_;
  int wanted_;
  bool checkWords_;
  int count_ = 0;
  std::string picked_;
  StripHtmlState state_;
};

// The lines of a file as the Ai reads them: ending at CR LF, CR or LF.
bool NextLine(std::istream& in, std::string& line) {
  line.clear();
  if (in.peek() == std::char_traits<char>::eof()) return false;
  for (int c = in.get(); c != std::char_traits<char>::eof(); c = in.get()) {
    if (c == '\n') break;
    if (c == '\r') {
      if (in.peek() == '\n') in.get();
      break;
    }
    line.push_back(char(c));
  }
  return true;
}

}  // namespace

std::string StripHtml(Ai& ai, StripHtmlState& state, std::string_view segment) {
  if (segment.size() > kStripInputLimit) {
    ShowMsg(ai, "Stop", "Stop");
    segment = segment.substr(0, kStripInputLimit);
  }
  std::string out;
  for (std::size_t k = 0; k < segment.size(); ++k) {
    const char c = segment[k];
    const auto code = static_cast<unsigned char>(c);
    if (code < 32 || code > 126) continue;
    switch (c) {
      case '<':
        ++state.tags;
        if (LowerCase(segment.substr(k, 7)) == "<script") ++state.scripts;
        if (LowerCase(segment.substr(k, 9)) == "</script>") Down(state.scripts);
        break;
      case '>': Down(state.tags); break;
      case '{': ++state.braces; break;
      case '}': Down(state.braces); break;
      case '[': ++state.brackets; break;
      case ']': Down(state.brackets); break;
      default: break;
    }
    if (Kept(c) && state.tags == 0 && state.scripts == 0 && state.braces == 0 && out.size() < kStripOutputLimit)
      out.push_back(c);
  }
  BlankOnce(out, "nbsp");
  BlankOnce(out, "quot");
  return ai_text::Trim(out);
}

void ExtractWordsFile(Ai& ai, std::string_view fileName, int mode) {
  auto& loop = ai.platform.loop();
  if (ai.shell.AiWin != 0) loop.KillTimer(ai.shell.AiWin, kMainTimer);
  loop.PumpPending();
  // The caller's cell, taken before the walk reads other cells through the buffer.
  const int wanted = ai.brain.NNExpandedFields.Translation2;
  const bool checkWords = Contains(ai.brain.NNExpandedFields.Emotion.view(), "checkwords");
  ai.keywords.TextStore.clear();

  const std::string name(fileName);
  ai_text::InFile in;
  bool refused = false;
  const bool opened = core::OpenNamedInput(ai, in, name, "ExtractWordsFile", ai_text::FileKind::kSearchedText, &refused);
  ai_text::OutFile out;
  if (refused || !core::OpenNamedOutput(ai, out, name + "x", "ExtractWordsFile")) {
    ShowMsg(ai, "Cant open file: " + name + "x", "ExtractWordsFile");
  } else if (!opened) {
    ShowMsg(ai, "Can't open file: " + name, "ExtractWordsFile");
  } else {
    Notifications(ai, "Extracting text...");
    Extraction extraction(ai, out, mode, wanted, checkWords);
    std::string line;
    while (NextLine(in, line)) {
      extraction.Line(line);
      loop.PumpPending();   // once a line, so windows stay live on a long page
    }
  }
  out.close();
  if (ai.shell.AiWin != 0) loop.SetTimer(ai.shell.AiWin, kMainTimer, ai.shell.TimerLength);
}

}  // namespace keywords
