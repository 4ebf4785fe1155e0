// RAS (referance, action, subject): three words of the input chosen by their word types, the
// text-file search on the subject, a scan of the search results for a line holding the referance
// and the action, the word pattern of the three looked up among (and learnt as) type-96 cells,
// and the web look-up of cell 932 when nothing else answered. Runs on the GUI thread.
#include <algorithm>
#include <fstream>
#include <string>

#include "analysis/file_to_input.h"
#include "analysis/tf_passes.h"
#include "brain/brain_file.h"
#include "brain/translation_file.h"
#include "core/named_file.h"
#include "core/input_file.h"
#include "core/status_line.h"
#include "core/text.h"
#include "core/text_register.h"
#include "keywords/keywords.h"
#include "keywords/text_search.h"
#include "pipeline/choose_answer.h"
#include "pipeline/process_input.h"
#include "replies/learning_mode.h"
#include "replies/nne_methods.h"

namespace replies {

namespace {

using ai_text::Contains;
using ai_text::NumText;

constexpr int kSlot = 7, kLMSlot = 16;
constexpr int kAnswersLookupCell = 932;
constexpr int kPatternType = 96;
constexpr std::size_t kLongestReplyLine = 250;
constexpr std::size_t kLineBuffer = 10000;
constexpr int kUnknown = -1;   // a word type no cell has: the letter "B" of an unknown word

int RQWeight(const Ai& ai, int k) { return ai.shell.RQWeights[std::size_t(10 + k)]; }

std::string TrimLeft(std::string_view text) {
  const std::size_t first = text.find_first_not_of(' ');
  return first == std::string_view::npos ? std::string() : std::string(text.substr(first));
}

// The word choices of one run.
struct Choice {
  std::string word;   // empty while no rule has filled it
  int position = 0;   // the input word it came from (0: not an input word)
};

// One rule: words of a type (kUnknown: words not in the Translation File), the first or the last
// that fits, leaving out positions already taken and words the subject contains.
struct Rule {
  int type;
  bool last;
  bool notInSubject;
};

class WordChooser {
 public:
  explicit WordChooser(const Ai& ai) : ai_(ai) {}

  int Type(int k) const {
    const std::string& code = ai_.pipeline.SentenceCode;
    if (k < 1 || std::size_t(k) > code.size()) return -2;
    const char letter = code[std::size_t(k - 1)];
    return letter == 'B' ? kUnknown : int(static_cast<unsigned char>(letter)) - 35;
  }
  int Words() const { return std::min(ai_.pipeline.NumberOfWords, int(ai_.pipeline.string5.size()) - 1); }
  const std::string& Word(int k) const { return ai_.pipeline.string5[std::size_t(k)]; }

  // Applies the rule while `into` is empty; `skip` lists positions the rule leaves out.
  void Apply(const Rule& rule, Choice& into, const std::string& subject, std::initializer_list<int> skip = {}) const {
    if (!into.word.empty()) return;
    for (int k = 1; k <= Words(); ++k) {
      if (Type(k) != rule.type) continue;
      if (std::find(skip.begin(), skip.end(), k) != skip.end()) continue;
      if (rule.notInSubject && Contains(subject, Word(k))) continue;
      into = {Word(k), k};
      if (!rule.last) return;
    }
  }

 private:
  const Ai& ai_;
};

// The RAS run's words and the flags that decide learning and searching.
struct RASRun {
  Choice subject, referance, action;
  bool unknownWord = false;
  bool bypass = false;   // RQ weights 12 and 13 at 0 with weight 11 on: no file search, no scan
};

// The text-file search for SubjectAbout; slot 7 takes the text the stage started with.
void SubjectSearch(Ai& ai, const RASRun& run, std::string_view caller) {
  auto& p = ai.pipeline;
  auto& kw = ai.keywords;
  const std::string& subject = ai.replies.SubjectAbout;
  if (subject.empty() || ai.analysis.FileToInput != 0) return;
  const std::string saved = p.ToPrint;
  p.ToPrint = kw.FixWeardFault = subject;
  kw.SearchInfoFile = keywords::kSearchSetupCell;
  kw.SearchTextFileFlag = 1;
  if (!run.bypass) keywords::SearchTextFile(ai, caller);
  p.ToPrint = saved;
  p.OutPutFiltre[kSlot] = ai_text::Cut254(p.ToPrint);
}

void Overload(Ai& ai, const std::string& text) {
  ai.shell.LogFields[3] = text;
  Trace(ai, text);
}

// The last line of the results file that holds the referance (and the action) becomes slot 7.
void ScanResults(Ai& ai, RASRun& run) {
  auto& p = ai.pipeline;
  auto& sh = ai.shell;
  std::string& referance = run.referance.word;
  const std::string& action = run.action.word;
  const std::string& subject = ai.replies.SubjectAbout;
  brain::ReadCell(ai, keywords::kSearchSetupCell);
  const std::string resultsName = ai.brain.NNExpandedFields.Translation7.str();
  if (referance.empty() && action.empty()) {
    referance = subject;
    Trace(ai, "RAS...Referance and ActionToDo not set...setting Referance to SubjectAbout: " + subject);
  }
  // The page may be named in full by the search set-up cell (819 f10): the Firewall is asked.
  const std::filesystem::path page = keywords::SearchResultsPagePath(ai);
  ai_text::InFile in;
  core::OpenNamedInput(ai, in, page, page.string(), "RAS", ai_text::FileKind::kText);
  if (!in || run.bypass) {
    std::string status;
    if (ai.analysis.FileToInput != 0) {
      status = "RAS:        Apply Mind search deactivated due to file read";
      sh.LogFields[4] = status;
    } else {
      status = "RAS:        problem reading file: " + resultsName;
      sh.LogFields[3] = status;
    }
    if (run.bypass) {
      status = "RAS:        RAS RQ sliders at 0, local file search bypassed";
      sh.LogFields[3] = status;
    }
    Scrole(ai, {status});
    return;
  }
  auto& text = p.OutPutFiltre[kSlot];
  auto& quality = p.OutputRQ[kSlot];
  std::string line;
  while (std::getline(in, line)) {
    if (!line.empty() && line.back() == '\r') line.pop_back();
    if (line.size() > kLineBuffer) line.resize(kLineBuffer);
    if (Contains(line, "<a href=") || Contains(ai_text::LowerCase(line), "<strong>")) continue;
    const bool fits = line.size() < kLongestReplyLine;
    if (!referance.empty() && Contains(line, referance)) {
      quality = RQWeight(ai, 11);
      if (Contains(line, action)) {
        if (!fits) {
          Overload(ai, "var overload message...RAS...ActionToDo...");
          continue;
        }
        sh.MiscVar = TrimLeft(line);
        pipeline::CheckPreviousAnswer(ai);
        if (sh.MiscInt == 1) continue;
        text = TrimLeft(line);
        quality = RQWeight(ai, 12);
      } else if (fits) {
        text = TrimLeft(line);
        quality = std::max(RQWeight(ai, 12) - 1, 0);
      } else {
        sh.LogFields[3] = "var overload message...RAS...";
      }
    } else if (referance.empty() && Contains(line, action)) {
      if (fits) {
        text = TrimLeft(line);
        quality = RQWeight(ai, 12);
      } else {
        Overload(ai, "var overload message...RAS...");
      }
    }
  }
}

// The pattern: referance, "-", action, "-", subject (or the first input word the pattern lacks).
std::string BuildPattern(Ai& ai, const RASRun& run) {
  auto& r = ai.replies;
  std::string pattern;
  r.RASWordList.clear();
  const auto listWord = [&r](const std::string& word) {
    if (!Contains(r.RASWordList, word)) r.RASWordList += word + " ";
  };
  for (const Choice* c : {&run.referance, &run.action}) {
    if (c->word.empty()) continue;
    pattern += c->word + "-";
    listWord(c->word);
  }
  const std::string& subject = r.SubjectAbout;
  if (subject.empty()) return pattern;
  if (!Contains(pattern, subject)) {
    pattern += subject;
    listWord(subject);
    return pattern;
  }
  const auto& p = ai.pipeline;
  for (int k = 1; k <= std::min(p.NumberOfWords, int(p.string5.size()) - 1); ++k) {
    const std::string& w = p.string5[std::size_t(k)];
    if (w.empty() || Contains(pattern, w)) continue;
    pattern += w;
    break;
  }
  if (pattern.ends_with("-")) pattern += subject;
  return pattern;
}

// A type-96 cell known for the pattern answers with its texts and runs its keyword.
void KnownPattern(Ai& ai, const std::string& pattern) {
  auto& p = ai.pipeline;
  auto& b = ai.brain;
  if (pattern.empty()) return;   // an empty input has no pattern to look for
  b.TFSearchMode = 2;
  if (brain::LookInTFFor(ai, pattern, "RAS") != 1 || b.From4TF != kPatternType) return;
  if (b.From8TF.empty() && b.From7TF.empty() && b.From12TF.empty()) return;
  const int found = b.FoundCell;
  const int weight = RQWeight(ai, 13);
  auto& text = p.OutPutFiltre[kSlot];
  auto& quality = p.OutputRQ[kSlot];
  const auto take = [&](const std::string& t) {
    text = t;
    quality = weight;
  };
  if (!b.From12TF.empty()) take(b.From12TF);
  if (quality < weight) take(b.From8TF);
  if (b.From3TF == 2) take(b.From7TF);
  if (b.From3TF == 3) take(b.From8TF);
  Scrole(ai, {"RAS: BD:   " + NumText(found) + "  " + pattern});
  brain::ReadCell(ai, found);
  if (Contains(b.NNExpandedFields.Emotion.view(), "<v:")) keywords::AddLever(ai);
  if (b.NNExpandedFields.Translation5.view() != "na") {
    ai.analysis.TFScanCell = found;
    analysis::OneAndHalf(ai);
    keywords::Keywords(ai);
  }
  text = ai_text::Cut254(text + " " + p.ToPrint);
  pipeline::TransInputUsingField3(ai);
}

// Stores the pattern as a type-96 cell with the reply as its f12 and the input as its f8.
void LearnPattern(Ai& ai, const std::string& pattern, const std::string& reply) {
  auto& b = ai.brain;
  Scrole(ai, {"RAS: ADD:   RAS patten: " + pattern + ", detail: " + reply});
  b.StagingFields[2] = pattern;
  b.StagingFields[8] = reply;
  b.StagingFields[4] = ai.pipeline.InputSentence;
  pipeline::RASWordToTF(ai);
}

std::string StatusText(int quality, const std::string& text) {
  return "RAS: RQ:" + NumText(quality) + "  " + TrimLeft(text);
}

// Nothing answered: the web look-up of cell 932 may, its answer then kept with the pattern.
void AskTheWeb(Ai& ai, int shownQuality) {
  auto& p = ai.pipeline;
  auto& r = ai.replies;
  auto& b = ai.brain;
  if (!brain::ReadCell(ai, kAnswersLookupCell) || b.NNExpandedFields.Translation8.empty()) return;
  const std::string savedWord = r.LMAWord, savedType = r.LMAWordType;
  r.LMAWordType = "#";
  const bool learning = ai.shell.Switches[1] == 1;
  if (learning) LMAutoLearning(ai, kAnswersLookupCell, "RAS");
  if (!p.OutPutFiltre[kLMSlot].empty()) {
    p.OutPutFiltre[kSlot] = p.OutPutFiltre[kLMSlot];
    p.OutputRQ[kSlot] = p.OutputRQ[kLMSlot];
    p.OutPutFiltre[kLMSlot].clear();
    p.OutputRQ[kLMSlot] = 0;
    Scrole(ai, {StatusText(shownQuality, p.OutPutFiltre[kSlot])});
    if (learning) {
      if (brain::LookInTFFor(ai, r.RASWordSaved, "RAS_3") == 1) {
        const int cell = b.FoundCell;
        brain::ReadCell(ai, cell);
        b.NNExpandedFields.Translation12 = p.OutPutFiltre[kSlot];
        brain::WriteCell(ai, cell);
      } else {
        LearnPattern(ai, r.RASWordSaved, p.OutPutFiltre[kSlot]);
      }
    }
  }
  r.LMAWord = savedWord;
  r.LMAWordType = savedType;
}

void RAS(Ai& ai) {
  auto& p = ai.pipeline;
  auto& r = ai.replies;
  auto& sh = ai.shell;
  p.OutputRQ[kSlot] = 0;
  Trace(ai, "RAS");
  RASRun run;
  r.SubjectAbout.clear();
  run.bypass = RQWeight(ai, 12) == 0 && RQWeight(ai, 13) == 0 && RQWeight(ai, 11) != 0;
  const WordChooser words(ai);
  const std::string none;

  // Subject.
  for (int type : {104, 2, 37}) words.Apply({type, true, false}, run.subject, none);
  words.Apply({kUnknown, false, false}, run.subject, none);
  if (!run.subject.word.empty() && words.Type(run.subject.position) == kUnknown) run.unknownWord = true;
  const int unknownSubject = run.unknownWord ? run.subject.position : 0;
  if (TrimLeft(run.subject.word).empty()) run.subject = {p.string5[1], 1};
  Trace(ai, "RAS...subject: " + run.subject.word + " ");
  r.SubjectAbout = ai_text::Trim(run.subject.word);
  SubjectSearch(ai, run, "RAS...subject");

  // Referance.
  const std::string subject = r.SubjectAbout;
  Choice& ref = run.referance;
  words.Apply({37, true, true}, ref, subject);
  words.Apply({105, true, false}, ref, subject);
  words.Apply({2, true, true}, ref, subject);
  for (int type : {51, 37, 0, 30}) words.Apply({type, true, false}, ref, subject);
  const int type30Referance = ref.word.empty() ? 0 : (words.Type(ref.position) == 30 ? ref.position : 0);
  const bool refFilledBefore = !ref.word.empty();
  words.Apply({kUnknown, true, false}, ref, subject, {unknownSubject});
  const int unknownReferance = !refFilledBefore && !ref.word.empty() ? ref.position : 0;
  if (unknownReferance != 0) run.unknownWord = true;
  Trace(ai, "RAS...Referance: " + ref.word + " ");
  ref.word = ai_text::Trim(ref.word);
  if (r.SubjectAbout.empty() && !ref.word.empty()) {
    r.SubjectAbout = ref.word;
    ref = {};
    SubjectSearch(ai, run, "RAS...referance");
  }

  // Action.
  Choice& act = run.action;
  for (int type : {3, 106}) words.Apply({type, true, false}, act, none);
  if (act.word.empty() && !ai.analysis.Verb[0].empty()) act = {ai.analysis.Verb[0], 0};
  for (int type : {33, 100, 93}) words.Apply({type, true, false}, act, none);
  words.Apply({30, true, false}, act, none, {type30Referance});
  const bool actFilledBefore = !act.word.empty();
  words.Apply({kUnknown, true, false}, act, none, {unknownSubject, unknownReferance});
  if (!actFilledBefore && !act.word.empty()) run.unknownWord = true;
  Trace(ai, "RAS...ActionToDo: " + act.word + " ");
  act.word = ai_text::Trim(act.word);

  if (!r.SubjectAbout.empty()) ScanResults(ai, run);
  if (!sh.LogFields[3].empty()) Scrole(ai, {sh.LogFields[3]});

  const std::string pattern = BuildPattern(ai, run);
  ai.brain.StagingFields[2] = pattern;
  KnownPattern(ai, pattern);
  r.RASWord = r.RASWordSaved = pattern;
  sh.LogFields[2] = ai_text::Cut254("RAS:        R:" + ref.word + " A:" + act.word + " S:" + r.SubjectAbout +
                                    "  BD search:" + pattern);
  Scrole(ai, {sh.LogFields[2]});

  if (!run.unknownWord && sh.Switches[1] == 1 && pattern.size() > 2) {
    ai.brain.TFSearchMode = 2;
    if (brain::LookInTFFor(ai, pattern, "RAS_2") != 1) LearnPattern(ai, pattern, p.OutPutFiltre[kSlot]);
  }
  if (Contains(p.ToPrint, "at:")) {
    sh.LogFields[2] = "RAS:        Internal RAS filtre activated resetting ToPrint and ReplyQuality...";
    Scrole(ai, {sh.LogFields[2]});
    p.ToPrint.clear();
    p.OutPutFiltre[kSlot].clear();
    p.OutputRQ[kSlot] = 0;
  }
  if (run.bypass && p.OutputRQ[kSlot] < RQWeight(ai, 11) && !ai_text::Trim(p.OutPutFiltre[kSlot]).empty())
    p.OutputRQ[kSlot] = RQWeight(ai, 11);

  p.ReplyQuality = p.OutputRQ[kSlot];
  const int shownQuality = p.OutputRQ[kSlot];
  if (!TrimLeft(p.OutPutFiltre[kSlot]).empty()) {
    Scrole(ai, {StatusText(shownQuality, p.OutPutFiltre[kSlot])});
  } else {
    AskTheWeb(ai, shownQuality);
  }

  p.ReplyQuality = 0;
  p.ToPrint.clear();
  Trace(ai, "searching..." + NumText(ai.keywords.ThreadRunning));
  p.InputStartedFlag = 1;
  if (Contains(p.OutPutFiltre[kSlot], "Finished at:")) {
    p.OutPutFiltre[kSlot].clear();
    p.OutputRQ[kSlot] = 0;
  }
}

}  // namespace

void RASThread(Ai& ai) {
  Trace(ai, "RASThread");
  RAS(ai);
}

}  // namespace replies
