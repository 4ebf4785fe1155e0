// Dig In Deeper: a walk along node links from a start cell towards the cell of each input word;
// when the walk reaches the word's cell, the cell words on the path make a phrase. The longest
// phrase of all passes is the reply.
#include <algorithm>
#include <array>
#include <cstdint>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "brain/brain_file.h"
#include "core/status_line.h"
#include "core/text.h"
#include "replies/nne_methods.h"
#include "replies/six_point_learning.h"

namespace replies {

using ai_text::Contains;
using ai_text::NumText;

namespace {

constexpr int kDIDSlot = 21;
constexpr int kSearchDepthLimit = 49;      // the first search stops deeper than this
constexpr int kLoopStickLimit = 150;       // examinations without going deeper
constexpr int kMaxDepth = 299;             // a descent stays at this depth
constexpr int kMaxSpreadDepth = 295;       // the spreading step goes no deeper
constexpr std::size_t kMaxPhrase = 84;     // a word is added below this length; beyond it all passes end
constexpr std::size_t kMaxWord = 30;       // words added under W1 and W2 are shorter

enum DIDError { kNoError = 0, kStartAboveLast = 1, kEndAboveLast = 2, kPositionAboveLast = 3, kDepthAboveLast = 4 };

constexpr std::array<std::string_view, 5> kErrorText{
    "", ", DIDStartCell higher than last entry", ", DIDEndCell higher than last entry",
    ", DIDPosition higher than last entry", ", DIDDepth higher than last entry"};

enum class Rule { W1, W2, W3 };

class Walk {
 public:
  // links: those of the cell the record buffer holds, or of `unread` (not 0), a cell read for its
  // fields alone that Settle loads into the buffer.
  Walk(Ai& ai, int last, const std::array<std::int32_t, brain::kNodes>& links, int unread)
      : ai_(ai), last_(last), bufferLinks_(links), unread_(unread) {
    for (int d = 0; d <= reached_; ++d) ClearDepth(d);
  }

  // Reads cell n's links and word unless it lies outside 1..L; above L records the error. The
  // record buffer is loaded with it by Settle, as after ReadLinks.
  bool Read(int n, DIDError error) {
    if (n > last_) {
      errorCode = error;
      return false;
    }
    if (n < 1 || !fields_.Read(ai_, n)) return false;
    unread_ = n;
    bufferLinks_ = fields_.Links();
    word_ = fields_.Text(brain::offset::Translation(6));
    wordType_ = fields_.Int(brain::offset::Translation(4));
    return true;
  }

  // As Read, but only the links of cell n are read (most cells of the walk are looked at for their
  // links alone). The record buffer is loaded with the cell read last by Settle, before anything
  // else can look at the buffer, so it holds what whole reads would have left there.
  bool ReadLinks(int n, DIDError error) {
    if (n > last_) {
      errorCode = error;
      return false;
    }
    if (n < 1 || !ai_.brain.BrainFile.IsOpen()) return false;
    bufferLinks_ = brain::ReadCellLinks(ai_, n);
    unread_ = n;
    return true;
  }

  void Settle() {
    if (unread_ != 0) brain::ReadCell(ai_, unread_);
    unread_ = 0;
  }

  // The links of the cell read last (by Read or ReadLinks).
  const std::array<std::int32_t, brain::kNodes>& Links() const { return bufferLinks_; }

  // The word of the cell just read by Read, added to the phrase when the rule lets it.
  void AddWord(Rule rule) {
    const std::string& word = word_;
    if (word.empty() || Contains(words, word) || IsExcludedWordType(ai_, wordType_) != 0) return;
    if (words.size() >= kMaxPhrase) return;
    if (rule != Rule::W3 && word.size() >= kMaxWord) return;
    if (rule == Rule::W2 && ai_text::Val(word) != 0) return;
    words = ai_text::Cut254(words + word + " ");
    if (Tracing(ai_)) {
      Trace(ai_, "NNExpandedFields.Translation6: " + word);
      Trace(ai_, "DIDWords: " + words);
    }
  }

  // The path of depths 1..d (a cell above L is cleared) with its words, then the end cell's word.
  void TakePath(Rule pathRule, Rule endRule) {
    for (int i = 1; i <= depth; ++i)
      if (position[i] > last_) {
        position[i] = 0;
        errorCode = kPositionAboveLast;
      }
    for (int i = 1; i <= depth; ++i) {
      if (Tracing(ai_) && pathRule == Rule::W1) Trace(ai_, "part 1 cell:" + NumText(position[i]));
      if (Read(position[i], kPositionAboveLast)) AddWord(pathRule);
    }
    if (Read(endCell, kEndAboveLast)) AddWord(endRule);
  }

  // One examination of the start cell: the links of the current depth, a hit there or one link
  // further, else one descent; then the limits.
  void Examine() {
    if (idle_ && *idle_ == Place()) {
      // Idle examinations apply the limits alone. Those change the place only together with
      // ending the search, so the walk stays idle until the search ends or pending work is run.
      // While nothing is pending, one idle examination differs from the next only in the loop-stick
      // count: after one that found nothing pending the count goes to its limit at once, and the
      // next examination ends the search as the last of them would.
      Limits();
      if (search && idle_ && loopStick < kLoopStickLimit) loopStick = kLoopStickLimit;
      while (search && idle_) Limits();
      return;
    }
    idle_.reset();
    const WalkPlace before = Place();
    if (LookAndDescend() && Place() == before && !Tracing(ai_)) idle_ = before;
    Limits();
  }

  // Where the walk stands: what an examination's reads, hits and descent depend on, besides the
  // store itself.
  struct WalkPlace {
    int startCell, endCell, depth, position, node;
    bool operator==(const WalkPlace&) const = default;
  };
  WalkPlace Place() const { return {startCell, endCell, depth, position[depth], node[depth]}; }

  // Reads the start cell's links, looks for a hit and else descends. True when the start cell was
  // read and no hit was found, so that the search goes on: when it also left the walk where it
  // stood (an exhausted depth), the next examination would read the same links, find the same
  // nothing and set the same error, and is left out while the store cannot have changed (no
  // pending work was run).
  bool LookAndDescend() {
    const bool startRead = ReadLinks(startCell, kStartAboveLast);   // else the links read before stand
    auto& row = links[depth];
    row = Links();
    for (int to : row)
      if (to > last_) errorCode = kDepthAboveLast;

    for (int to : row)
      if (to == endCell && position[depth] != 0) {
        TakePath(Rule::W1, Rule::W1);
        search = false;
        break;
      }

    bool hit = false;
    for (int n = 1; n <= 9 && !hit; ++n) {
      const int to = row[std::size_t(n - 1)];
      if (to == 0) continue;
      // A link that names no cell is not read: the links read before are the ones looked at.
      ReadLinks(to, kDepthAboveLast);
      bool reaches = false;
      for (int further : Links()) reaches = reaches || further == endCell;
      if (reaches && position[depth] != 0) {
        if (Tracing(ai_)) Trace(ai_, "part 2 cell:" + NumText(to) + ", cell node number:" + NumText(n));
        TakePath(Rule::W2, Rule::W3);
        if (Tracing(ai_)) Trace(ai_, "DIDWords_3:" + words);
        hit = true;
      }
    }
    if (hit) search = false;
    else Descend();
    return startRead && search && !hit;
  }

  // The limits after an examination, and the pending work done once.
  void Limits() {
    if (depth > kSearchDepthLimit) search = false;
    if (++loopStick > kLoopStickLimit) {
      Trace(ai_, "DIDLoopStick timeout");
      search = false;
    }
    // What runs while pending work is done may look at the record buffer: it is loaded first.
    if (platform::EventLoop& loop = ai_.platform.loop(); loop.HasPending()) {
      Settle();
      loop.PumpPending();
      idle_.reset();   // what ran may have changed the links
    }
    if (startCell > last_) {
      Trace(ai_, "DIDStartCell overload reset to 0");
      errorCode = kStartAboveLast;
      startCell = 0;
      words.clear();
      search = false;
    }
  }

  // The next untried node of the current depth with a link into the store becomes the next depth;
  // a depth without one is exhausted.
  void Descend() {
    for (;;) {
      int& k = node[depth];
      if (k >= 1 && k <= 8) {
        ++k;
        const int to = links[depth][std::size_t(k - 1)];
        if (to != 0 && to >= 1 && to <= last_) {
          startCell = to;
          Deeper(kMaxDepth);
          position[depth] = to;
          loopStick = 0;
          if (Tracing(ai_)) Trace(ai_, "DID depth increase now:" + NumText(depth));
          return;
        }
        continue;
      }
      k = 9;
      position[depth] = 2;
      if (Tracing(ai_)) Trace(ai_, "DID move up a level DIDStartCell:" + NumText(startCell));
      if (startCell > last_) errorCode = kStartAboveLast;
      if (links[depth][8] > last_) errorCode = kDepthAboveLast;
      return;
    }
  }

  // Every link of the depth reached becomes a deeper path cell in turn; the last one is the start.
  void Spread() {
    const auto row = links[depth];
    for (int n = 1; n <= 9; ++n) {
      const int to = row[std::size_t(n - 1)];
      if (to == 0) continue;
      Deeper(kMaxSpreadDepth);
      node[depth] = n;
      position[depth] = to;
      startCell = to;
    }
  }

  int startCell = 0, endCell = 0, depth = 1, loopStick = 0;
  bool search = true;
  DIDError errorCode = kNoError;
  std::string words;
  // Per depth: the path cell, the node tried last and the links read there. A depth the walk has
  // not reached yet holds zeros; the entries are cleared as the walk first reaches them (most
  // walks stay a few depths deep), not all at once.
  std::array<int, kMaxDepth + 1> position;
  std::array<int, kMaxDepth + 1> node;
  std::array<std::array<std::int32_t, 9>, kMaxDepth + 1> links;

 private:
  // One depth deeper, unless the walk is at limit already.
  void Deeper(int limit) {
    if (depth >= limit) return;
    ++depth;
    if (depth > reached_) ClearDepth(reached_ = depth);
  }
  void ClearDepth(int d) {
    position[std::size_t(d)] = 0;
    node[std::size_t(d)] = 0;
    links[std::size_t(d)].fill(0);
  }

  int reached_ = 1;   // the deepest depth whose entries hold what the walk left there
  Ai& ai_;
  const int last_;
  std::array<std::int32_t, brain::kNodes> bufferLinks_;
  int unread_ = 0;   // the cell read last by Read or ReadLinks while the buffer holds another; 0 = none
  brain::CellFields fields_;
  std::string word_;             // f6 of the cell read last by Read
  std::int32_t wordType_ = 0;    // f4 of the cell read last by Read
  std::optional<WalkPlace> idle_;   // a place where an examination changes nothing
};

}  // namespace

void StoreDIDPhrase(std::vector<std::string>& phrases, const std::string& phrase) {
  if (phrase.empty()) return;
  if (int(phrases.size()) < kMaxDIDPhrases) phrases.push_back(phrase);
  else phrases.back() = phrase;
}

std::string LongestDIDPhrase(const std::vector<std::string>& phrases) {
  std::string longest;
  for (const std::string& phrase : phrases)
    if (phrase.size() > longest.size()) longest = phrase;
  return longest;
}

void DID(Ai& ai, int startCell) {
  auto& p = ai.pipeline;
  const int weight = ai.shell.RQWeights[36];
  if (weight == 0) return;
  // The header is read for its links alone: the record buffer is loaded with it, or with the cell
  // the walk reads last, before anything looks at the buffer.
  brain::CellFields header;
  const bool headerRead = header.Read(ai, brain::kHeaderCell);
  const auto headerLinks = headerRead ? header.Links() : ai.brain.NNExpandedFields.NodeToCell;
  const int last = headerLinks[0];
  const int words = std::clamp(p.NumberOfWords, 0, int(p.InputWordCells.size()) - 1);
  auto wordCell = [&](int k) { return p.InputWordCells[std::size_t(k)]; };

  if (startCell < 2) {
    startCell = 0;
    for (int k = 1; k <= words && startCell == 0; ++k)
      if (wordCell(k) > 1) startCell = wordCell(k);
  }
  if (startCell < 2) {
    if (headerRead) brain::ReadCell(ai, brain::kHeaderCell);
    return;
  }

  Walk walk(ai, last, headerLinks, headerRead ? brain::kHeaderCell : 0);
  walk.startCell = startCell;
  walk.position[1] = startCell;
  walk.node[1] = 1;
  std::vector<std::string> phrases;
  bool full = false;
  for (int c = 1; c <= words && !full; ++c) {
    for (int e = 1; e <= words && !full; ++e) {
      if (wordCell(e) >= 3 && wordCell(e) <= last) walk.endCell = wordCell(e);
      if (Tracing(ai)) Trace(ai, "DIDStartCell:" + NumText(walk.startCell) + ", DIDEndCell:" + NumText(walk.endCell));
      do walk.Examine();
      while (walk.search);
      walk.Spread();
      full = walk.words.size() > kMaxPhrase;
      if (full && Tracing(ai)) Trace(ai, "EXIT DID loop DIDInt08 " + NumText(e));
    }
    if (wordCell(c) > 1) walk.startCell = wordCell(c);
    StoreDIDPhrase(phrases, walk.words);
    walk.words.clear();
  }
  walk.Settle();
  if (Tracing(ai)) Trace(ai, "out of DID loop DIDDepthPos:" + NumText(walk.depth));

  const std::string reply = LongestDIDPhrase(phrases);
  if (!reply.empty()) {
    p.OutPutFiltre[kDIDSlot] = reply;
    p.OutputRQ[kDIDSlot] = weight;
    ai.shell.ScroleWords = ai_text::Cut254("DID: RQ:" + NumText(weight) + "  " + reply);
    Scrole(ai);
  } else {
    p.NoOutputList += "DID ";
  }
  if (walk.errorCode != kNoError) {
    ai.shell.ScroleWords = "DID:        error:" + NumText(walk.errorCode) + std::string(kErrorText[walk.errorCode]);
    Scrole(ai);
  }
}

}  // namespace replies
