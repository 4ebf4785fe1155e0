#include "keywords/word_store.h"

#include <algorithm>
#include <array>
#include <string_view>

#include "brain/brain_file.h"
#include "brain/word_index.h"
#include "core/status_line.h"
#include "core/text.h"
#include "core/text_put.h"

namespace keywords {

namespace {

constexpr std::size_t kWordStoreLimit = 999999;
constexpr std::size_t kSentenceLimit = 250;
constexpr const char* kMaxedOut = "OF:  CWBV:  BigVarTwo maxed out";

// The pieces of the store text from byte `from` on, into the lookup set.
void AddPieces(KeywordsRegisters& kw, std::size_t from) {
  const std::string& text = kw.WordStore;
  if (from < text.size()) kw.WordStorePieces.reserve(kw.WordStorePieces.size() + std::size_t(std::count(text.begin() + std::ptrdiff_t(from), text.end(), ' ')) + 1);
  for (std::size_t at = from; at < text.size();) {
    const std::size_t blank = text.find(' ', at);
    const std::size_t end = blank == std::string::npos ? text.size() : blank;
    kw.WordStorePieces.insert(std::string_view(text).substr(at, end - at));
    at = end + 1;
  }
}

const std::array<char, 256>& LowerTable() {   // Lower1252 of every character
  static const std::array<char, 256> table = [] {
    std::array<char, 256> lower{};
    for (int c = 0; c < 256; ++c) lower[std::size_t(c)] = ai_text::Lower1252(char(c));
    return lower;
  }();
  return table;
}

// A word that is its own lower case and has no blank: its only piece in the store is itself.
bool Plain(std::string_view word, const std::array<char, 256>& lower) {
  for (const char c : word)
    if (c == ' ' || lower[static_cast<unsigned char>(c)] != c) return false;
  return true;
}

// Appends the words of cells from..to; false when the limit stopped it. `visited` is the last
// cell looked at. The word index gives the words when it is there (and then finds the plain ones
// itself: they are only counted), else each cell is read.
bool AppendWords(Ai& ai, int from, int to, int& visited) {
  auto& kw = ai.keywords;
  auto& store = kw.WordStore;
  const brain::WordIndex& index = ai.brain.TFWordIndex;
  const bool indexed = kw.WordStoreIndexed;
  const std::array<char, 256>& kLower = LowerTable();
  const char* const before = store.data();
  const std::size_t appendedFrom = store.size();
  bool whole = true;
  for (int n = from; n <= to; ++n) {
    if (!indexed && !brain::ReadCell(ai, n)) break;
    visited = n;
    const std::string_view word = indexed ? index.WordOf(n) : ai.brain.NNExpandedFields.Translation6.view();
    if (word.empty()) continue;
    if (kw.WordStoreLength + word.size() > kWordStoreLimit) {
      ai.shell.ScroleWords = kMaxedOut;
      Scrole(ai);
      whole = false;
      break;
    }
    kw.WordStoreLength += word.size() + 1;
    if (indexed && Plain(word, kLower)) continue;
    // Lower case, as the sentences are, so a capitalised cell word is known too.
    const std::size_t at = store.size();
    store.append(word);
    for (std::size_t i = at; i < store.size(); ++i) store[i] = kLower[static_cast<unsigned char>(store[i])];
    store += ' ';
  }
  // The pieces are views into the text: when it moved, every piece is taken again.
  if (store.data() != before) {
    kw.WordStorePieces.clear();
    AddPieces(kw, 1);
  } else {
    AddPieces(kw, appendedFrom);
  }
  // The record buffer holds the last cell looked at, as when every cell is read.
  if (indexed && visited > 0) brain::ReadCell(ai, visited);
  return whole;
}

// The store extended by the cells added since it was built, when nothing else changed: the same
// range start, no word changed inside the range, not full. A full store stays as it is while no
// word changed up to the cell that did not fit: a new build would stop there again, so only what
// that build shows and leaves in the record buffer is done. False when it must be built anew.
bool ExtendWordStore(Ai& ai) {
  auto& kw = ai.keywords;
  const brain::WordIndex& index = ai.brain.TFWordIndex;
  if (kw.WordStore.empty() || !index.ready() || !kw.WordStoreIndexed) return false;
  const int upTo = kw.WordStoreFull ? kw.WordStoreStop : kw.WordStoreLast;
  if (kw.WordStoreFull && kw.WordStoreStop <= 0) return false;
  if (index.WordChangedSince(kw.WordStoreStamp, kw.WordStoreFirst, upTo) != 0) return false;
  brain::ReadCell(ai, brain::kHeaderCell);
  const int first = std::max(ai.brain.NNExpandedFields.NodeToCell[1], 2);
  const int last = ai.brain.NNExpandedFields.NodeToCell[0];
  if (first != kw.WordStoreFirst || last < upTo) return false;
  Trace(ai, "BigVarTwoSetUp");
  kw.WordStoreStamp = index.WordChanges();
  if (kw.WordStoreFull) {
    kw.WordStoreLast = last;
    ai.shell.ScroleWords = kMaxedOut;
    Scrole(ai);
    brain::ReadCell(ai, kw.WordStoreStop);
    return true;
  }
  int visited = 0;
  kw.WordStoreFull = !AppendWords(ai, std::max(kw.WordStoreLast + 1, first), last, visited);
  kw.WordStoreStop = kw.WordStoreFull ? visited : 0;
  kw.WordStoreLast = last;
  // With no cell added the buffer holds the range's last cell, as a full build leaves it.
  if (visited == 0 && first <= last) brain::ReadCell(ai, last);
  return true;
}

}  // namespace

void BigVarTwoSetUp(Ai& ai) {
  Trace(ai, "BigVarTwoSetUp");
  auto& kw = ai.keywords;
  kw.WordStoreStamp = ai.brain.TFWordIndex.WordChanges();
  brain::ReadCell(ai, brain::kHeaderCell);
  const int first = std::max(ai.brain.NNExpandedFields.NodeToCell[1], 2);
  const int last = ai.brain.NNExpandedFields.NodeToCell[0];
  kw.WordStore = " ";
  kw.WordStoreLength = 1;
  kw.WordStoreIndexed = ai.brain.TFWordIndex.ready();
  kw.WordStorePieces.clear();
  kw.WordStoreFirst = first;
  kw.WordStoreLast = last;
  int visited = 0;
  kw.WordStoreFull = !AppendWords(ai, first, last, visited);
  kw.WordStoreStop = kw.WordStoreFull ? visited : 0;
}

std::string CheckWordsBigVar(Ai& ai, std::string_view sentence) {
  auto& kw = ai.keywords;
  const brain::WordIndex& index = ai.brain.TFWordIndex;
  if (kw.WordStore.empty() || kw.WordStoreStamp != index.WordChanges() || (kw.WordStoreIndexed && !index.ready()))
    if (!ExtendWordStore(ai)) BigVarTwoSetUp(ai);
  if (Tracing(ai)) Trace(ai, "CheckWordsBigVar Sentence In:" + std::string(sentence));
  if (sentence.size() > kSentenceLimit) {
    ShowMsg(ai, "SentenceIn larger than 250: " + std::string(sentence), "CheckWordsBigVar");
    return "";
  }
  // A word is known when it stands between two blanks of the store: it is one of its pieces. The
  // words are what lies between white space (blank, tab, line end, vertical tab, form feed).
  constexpr std::string_view kWhite = " \t\n\v\f\r";
  std::array<char, kSentenceLimit> lower;   // the sentence in lower case: it is no longer than that here
  const std::string_view text(lower.data(), ai_text::PutLowerCase(lower.data(), sentence));
  // The cells the store holds the words of: up to the one that did not fit.
  const int included = kw.WordStoreFull ? kw.WordStoreStop - 1 : kw.WordStoreLast;
  std::string known;
  for (std::size_t at = text.find_first_not_of(kWhite); at != std::string_view::npos;) {
    const std::size_t end = std::min(text.find_first_of(kWhite, at), text.size());
    const std::string_view word = text.substr(at, end - at);
    // A plain word found in the index is a cell word exactly: its only piece is itself.
    if (kw.WordStorePieces.count(word) != 0 ||
        (kw.WordStoreIndexed && Plain(word, LowerTable()) && index.First(word, kw.WordStoreFirst, included) != 0))
      (known += word) += ' ';
    at = text.find_first_not_of(kWhite, end);
  }
  if (Tracing(ai)) Trace(ai, "CheckWordsBigVar Sentence Out:" + known);
  return known;
}

}  // namespace keywords
