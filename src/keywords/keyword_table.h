// The command table of the keyword dispatcher: every command word, in the order the dispatcher
// walks it, with the handler that runs it and how its branch ends, plus the two f11 option points.
#pragma once

#include <cstdint>
#include <span>
#include <string_view>

#include "core/ai.h"

namespace keywords {

using KeywordHandler = void (*)(Ai& ai);
using KeywordCondition = bool (*)(const Ai& ai);

// How a branch ends.
enum class KeywordEnd : std::uint8_t {
  kWalksOn,   // the walk goes on; no later row has the same word
  kClears,    // CreateAReply is emptied: no later row matches, the option points still run
  kReturns,   // the dispatcher returns at once: no option point, no closing step
  kDecides,   // returns at once when the row's test holds after the branch, else walks on (the
              // branch may also empty CreateAReply itself)
};

enum class KeywordRowKind : std::uint8_t {
  kCommand,       // runs when CreateAReply is the word
  kCommandOrF11,  // runs when CreateAReply or KeywordF11 is the word
  kOptionPoint,   // runs on every call that reaches it
};

struct KeywordRow {
  int index;                // 1..227 in the walk; 0 for an option point
  std::string_view word;    // lower case; empty for an option point
  KeywordHandler handler;
  KeywordEnd ends;
  KeywordRowKind kind = KeywordRowKind::kCommand;
  KeywordCondition returnsWhen = nullptr;   // kDecides rows only
};

inline constexpr int kKeywordCount = 227;

// The whole walk: 227 command rows and the two option points, in order.
std::span<const KeywordRow> KeywordTable();

// The row of a command word, or nullptr.
const KeywordRow* FindKeywordRow(std::string_view word);

}  // namespace keywords
