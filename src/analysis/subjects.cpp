#include "analysis/subjects.h"

#include <algorithm>
#include <array>
#include <fstream>
#include <string_view>

#include "analysis/file_to_input.h"
#include "brain/brain_file.h"
#include "brain/translation_file.h"
#include "engine/activation.h"
#include "pipeline/show_pass.h"
#include "core/named_file.h"
#include "core/status_line.h"
#include "core/text.h"
#include "core/text_put.h"
#include "core/text_register.h"

namespace analysis {

namespace {

using ai_text::Contains;
using ai_text::Cut254;
using ai_text::NumText;
using ai_text::Trim;

constexpr int kNounType = 2;
constexpr int kVerbType = 4;
constexpr int kActivateSubjectCell = 3;   // f2 of a subject cell: activate it when found
constexpr int kLMSwitch = 11;             // element of Switches: "LM learning"
constexpr int kLMNodeSeven = 6;           // index of node 7 in NodeToCell
constexpr std::string_view kPendingNodeSeven = "LMAdd_n7q";

int Weight(const Ai& ai, int n) { return ai.shell.RQWeights[std::size_t(10 + n)]; }

// Two fields around the subject as a quoted word, or as a plain word.
std::string Quoted(std::string_view first, std::string_view subject, std::string_view second) {
  return Cut254(std::string(first) + " '" + std::string(subject) + "' " + std::string(second));
}
std::string Plain(std::string_view first, std::string_view subject, std::string_view second) {
  return Cut254(std::string(first) + " " + std::string(subject) + " " + std::string(second));
}

bool HoldsWord(const brain::BrainCell& c, std::string_view word) {
  return Contains(c.Translation11.view(), word) || Contains(c.Translation10.view(), word) ||
         Contains(c.Translation9.view(), word);
}
bool HoldsWord(const brain::CellFields& c, std::string_view word) {
  // An empty field (most of them) holds no word: it is told by its first byte.
  const auto holds = [&](int k) {
    const std::size_t field = brain::offset::Translation(k);
    return c.Bytes()[field] != 0 && Contains(c.Text(field), word);
  };
  return holds(11) || holds(10) || holds(9);
}

std::string InputWord(const Ai& ai, int position) {
  const auto& p = ai.pipeline;
  if (position < 1 || position > p.NumberOfWords || position >= int(p.DisectWords.size())) return {};
  return p.DisectWords[std::size_t(position)];
}

// Chooses STMLastMatch: the input word in most stored inputs; the first to reach a count keeps it.
// The reject cell is read through `scan`, to be loaded into the record buffer when it settles.
void ChooseSubject(Ai& ai, brain::CellScan& scan) {
  auto& an = ai.analysis;
  auto& ev = ai.shell.EventCount;
  const int last = std::clamp(an.STMLength, 0, int(kSTMEntries) - 2);
  int best = 0;
  for (int i = 1; i <= ai.pipeline.NumberOfWords; ++i) {
    std::string word = InputWord(ai, i);
    // A store that cannot be read leaves the buffer as it was, and that is looked at.
    const bool rejected = scan.Read(kMemoryScanRejectCell) ? HoldsWord(scan.Fields(), word)
                                                           : HoldsWord(ai.brain.NNExpandedFields, word);
    if (rejected) {
      ev[129] += 1;
      word = InputWord(ai, i + 1);   // counted even when it is rejected too
    }
    int count = 0;
    for (int k = 2; k <= last; ++k) {
      if (!Contains(an.STMInput[std::size_t(k)], word)) continue;
      ev[130] += 1;
      if (word.size() > 2) count += 1;
      // Looked at every hit: a word that keeps the lead becomes its own previous match.
      if (count > best) {
        ev[131] += 1;
        best = count;
        an.STMPreviousMatch = an.STMLastMatch;
        an.STMLastMatch = word;
      }
    }
  }
}

// The reply on a subject word that is in the store but in no subject cell. Returns the plain
// known-word reply through `plain`.
std::string KnownWordReply(Ai& ai, const std::string& subject, std::string& plain) {
  auto& an = ai.analysis;
  auto& p = ai.pipeline;
  auto& b = ai.brain;
  auto& ev = ai.shell.EventCount;
  const bool lmLearning = ai.shell.Switches[kLMSwitch] == 1;
  const int found = b.FoundCell;
  const int type = b.From4TF;
  const std::string foundF11 = b.From11TF;
  const std::string foundF12 = b.From12TF;
  const auto& cell = b.NNExpandedFields;

  // For a noun or a verb the known-word cell is read where it lies: the noun or verb cell (or the
  // found cell) is read into the record buffer next, before anything looks there. Otherwise the
  // buffer is left holding it.
  const bool nounOrVerb = type == kNounType || type == kVerbType;
  std::string reply;
  if (brain::CellFields known; nounOrVerb && known.Read(ai, kSubjectKnownCell)) {
    reply = Quoted(known.Text(brain::offset::Translation(8)), subject, known.Text(brain::offset::Translation(9)));
  } else {
    brain::ReadCell(ai, kSubjectKnownCell);
    reply = Quoted(cell.Translation8.view(), subject, cell.Translation9.view());
  }
  an.FocusWord = subject;
  p.ReplyQuality = Weight(ai, 16) / 2;
  plain = reply;

  std::string pending;
  if (nounOrVerb) {
    ev[type == kNounType ? 134 : 135] += 1;
    if (found <= 10) {
      brain::ReadCell(ai, type == kNounType ? kSubjectNounCell : kSubjectVerbCell);
      reply = Plain(cell.Translation8.view(), subject, cell.Translation10.view());
      p.ReplyQuality = Weight(ai, 16);
    } else {
      // The found cell takes the noun or verb cell's place in the buffer at once: that cell is read
      // only when the found cell cannot be.
      if (!brain::ReadCell(ai, found)) brain::ReadCell(ai, type == kNounType ? kSubjectNounCell : kSubjectVerbCell);
      if (lmLearning && cell.NodeToCell[kLMNodeSeven] == 0) {
        reply = type == kNounType ? Plain(cell.Translation8.view(), subject, cell.Translation9.view())
                                  : Quoted(cell.Translation8.view(), subject, cell.Translation9.view());
        p.ReplyQuality = Weight(ai, 12);
        pending = kPendingNodeSeven;
      } else {
        reply = Plain(cell.Translation8.view(), subject, cell.Translation10.view());
        p.ReplyQuality = Weight(ai, 16);
      }
    }
  }
  if (foundF11 == "NoSTM")
    ai_text::SetCut254(reply, "Are we taliking about,  '" + an.STMPreviousMatch + "' ");
  else if (!foundF11.empty())
    reply = foundF11;

  if (lmLearning) {
    auto& lmState = ai.replies.LMState;
    if (foundF12.empty()) {
      brain::ReadCell(ai, kSubjectQuestionCell);
      reply = Cut254(Quoted(cell.Translation8.view(), subject, cell.Translation9.view()) + " " +
                     cell.Translation10.str());
      lmState = subject;
      p.ReplyQuality = Weight(ai, 16);
    }
    if (lmState.empty())
      lmState = pending;
    else if (pending == kPendingNodeSeven)
      p.ReplyQuality -= Weight(ai, 16);
  }
  an.STMLastMatch.clear();
  return reply;
}

}  // namespace

void ScanDataStore(Ai& ai) {
  auto& an = ai.analysis;
  auto& p = ai.pipeline;
  an.STMMatchFlag = 0;
  an.FocusWord.clear();
  std::string reply;
  std::string plain;   // the known-word reply, when one was made

  // The reject cell that the choice reads is loaded into the record buffer only when no subject
  // was chosen. With one, Subject reads a subject cell into it before it looks there, or leaves it
  // for the look-up below, which reads a cell into it first.
  brain::CellScan rejectCell(ai);
  ChooseSubject(ai, rejectCell);
  if (an.STMLastMatch.empty()) rejectCell.Settle();
  else rejectCell.Drop();
  if (!an.STMLastMatch.empty()) {
    const std::string subject = an.STMLastMatch;
    p.ReplyQuality = std::max(0, Weight(ai, 16) - 2);
    Scrole(ai, {"STM1:RQ:", ai_text::NumberText(p.ReplyQuality), "  ", subject});
    an.SubjectWord.assign(ai_text::TrimmedView(subject));
    const std::string subjectReply = Subject(ai);
    if (an.SubjectFoundFlag == 0) {
      ai.shell.EventCount[132] += 1;
      // Subject left the record buffer as it was: the look-up reads the word's cell (or the last
      // cell scanned) into it before anything looks there.
      if (brain::LookInTFFor(ai, ai_text::TrimmedView(subject), "ScanDataStore") == 0) {
        ai.shell.EventCount[133] += 1;
        brain::ReadCell(ai, kSubjectQuestionCell);
        const auto& cell = ai.brain.NNExpandedFields;
        reply = Quoted(cell.Translation8.view(), subject, cell.Translation9.view());
        if (ai.shell.Switches[kLMSwitch] == 1) {
          ai_text::SetCut254(reply, reply + " " + cell.Translation10.str());
          ai.replies.LMState = subject;
          p.ReplyQuality = Weight(ai, 16);
        } else {
          ai.replies.LMState.clear();
        }
      } else {
        reply = KnownWordReply(ai, subject, plain);
      }
    } else {
      reply = subjectReply;
    }
    if (reply != "SKIP") p.ToPrint = reply;
  }
  an.STMMatchFlag = p.ToPrint == plain ? 1 : 0;
}

std::string Subject(Ai& ai) {
  auto& an = ai.analysis;
  auto& p = ai.pipeline;
  pipeline::ShowPass(ai);
  an.SubjectFoundFlag = 0;
  Scrole(ai, {"SJ:   ?     ", an.SubjectWord});
  an.SubjectWord.insert(0, 1, ' ').push_back(' ');

  std::string reply, status;
  int activate = 0;
  const auto& cell = ai.brain.NNExpandedFields;
  // Each subject cell's word texts are looked at where the record lies, without the record buffer.
  brain::CellFields texts;
  bool scanned = false;
  for (int c = kFirstSubjectCell; c <= kLastSubjectCell; ++c) {
    if (!texts.Read(ai, c)) continue;
    scanned = true;
    if (!HoldsWord(texts, an.SubjectWord) || !brain::ReadCell(ai, c)) continue;
    auto& hits = an.SubjectHits[std::size_t(c - kFirstSubjectCell + 1)];
    hits = std::uint8_t(hits + 1);
    ai.shell.EventCount[136] += 1;
    an.SubjectFoundFlag = 1;
    if (cell.Translation2 == kActivateSubjectCell) activate = c;
    if (!cell.Translation8.empty()) {
      if (!cell.Translation9.empty()) an.SubjectFileName = cell.Translation5.str();
      reply = cell.Translation8.str();
      an.StageOutputs[1] = reply;
      an.SubjectText = reply;
      an.NextPutIn = cell.Translation7.str();
      p.ReplyQuality = Weight(ai, 15);
    }
    status = "SJ:  No:" + NumText(hits) + " " + an.SubjectWord;
  }
  // After a match the buffer holds the last cell, as after reading each. Without one it is left as
  // it was: ScanDataStore looks the word up next, which reads a cell into it first.
  if (scanned && an.SubjectFoundFlag == 1) brain::ReadCell(ai, kLastSubjectCell);
  if (!status.empty()) Scrole(ai, {status});
  if (activate != 0) engine::NNActivateCell(ai, activate, "Subject");
  return reply;
}

void SubjectFileRead(Ai& ai) {
  auto& an = ai.analysis;
  auto& p = ai.pipeline;
  if (an.SubjectFileName.empty()) return;
  ai_text::InFile in;
  if (!core::OpenNamedInput(ai, in, an.SubjectFileName, "SubjectFileRead", ai_text::FileKind::kSearchedText)) {
    const std::string text = Cut254("SJ:         Problem opening subject file: " + an.SubjectFileName);
    ai.shell.LogFields[3] = text;
    Scrole(ai, {text});
    return;
  }
  ForEachLine(in, [&](const std::string& line) {
    const std::size_t close = line.find('>');
    if (close == std::string::npos) return true;
    if (!Contains(std::string_view(line).substr(0, close), an.SubjectWord)) return true;
    if (an.SubjectWord == an.SubjectFileLastWord) return true;
    ai_text::SetCut254(p.ToPrint, line.substr(close + 1));
    p.ReplyQuality = Weight(ai, 14);
    an.SubjectFileLastWord = an.SubjectWord;
    return false;   // the first matching line answers
  });
}

void SubjectNew(Ai& ai) {
  auto& p = ai.pipeline;
  int best = 0, chosen = 0;
  brain::CellFields texts;   // each cell's list is looked at where the record lies
  bool scanned = false;
  // The input's words, each with the blank that ends it in a cell's list; the empty ones never match.
  std::vector<std::string> words;
  words.reserve(std::size_t(std::max(p.NumberOfWords, 0)));
  std::size_t shortest = std::string::npos;
  for (int i = 1; i <= p.NumberOfWords; ++i)
    if (std::string word = Trim(InputWord(ai, i)); !word.empty()) {
      words.push_back(word + " ");
      shortest = std::min(shortest, words.back().size());
    }
  std::string list;
  for (int c = kFirstSubjectNewCell; c <= kLastSubjectNewCell; ++c) {
    if (!texts.Read(ai, c)) continue;
    scanned = true;
    if (texts.Bytes()[brain::offset::Translation(11)] == 0) continue;   // an empty list holds no word
    const std::string_view f11 = texts.Text(brain::offset::Translation(11));
    if (f11.size() + 1 < shortest) continue;   // the list (f11 and a blank) is shorter than every word
    list.assign(f11).push_back(' ');
    int hits = 0;
    for (const std::string& word : words) {
      if (!Contains(list, word)) continue;
      hits += 1;
      if (hits >= best) {   // ties go to the higher cell
        best = hits;
        chosen = c;
      }
    }
  }
  if (scanned) brain::ReadCell(ai, kLastSubjectNewCell);   // the buffer holds the last cell, as after reading each
  if (chosen != 0) {
    p.ReplyQuality = Weight(ai, 14);
    engine::NNActivateCell(ai, chosen, "SubjectNew");
    if (!p.ToPrint.empty()) {
      const bool slot8Free = p.OutPutFiltre[8].empty();
      const std::size_t slot = slot8Free ? 8 : 6;
      ai_text::SetCut254(p.OutPutFiltre[slot], p.ToPrint);
      p.OutputRQ[slot] = p.ReplyQuality;
      Scrole(ai, {"SJN: RQ:", ai_text::NumberText(p.ReplyQuality), slot8Free ? "  " : ", ", p.OutPutFiltre[slot]});
    }
  }
  p.ReplyQuality = 0;
}

}  // namespace analysis
