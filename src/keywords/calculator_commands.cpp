#include "keywords/calculator_commands.h"

#include <cmath>
#include <cstdint>
#include <limits>
#include <optional>
#include <random>

#include "core/status_line.h"
#include "core/text.h"
#include "core/time_text.h"
#include "engine/nine_digit_code.h"
#include "keywords/helper_library.h"

namespace keywords {
namespace {

constexpr std::int64_t kIntMin = std::numeric_limits<std::int32_t>::min();
constexpr std::int64_t kIntMax = std::numeric_limits<std::int32_t>::max();

void ShowLine(Ai& ai, const std::string& line) {
  ai.shell.ScroleWords = line;
  Scrole(ai);
}

// A number as the calculator writes it: one leading blank, also before a minus sign.
std::string CalcText(std::int64_t n) { return n < 0 ? " " + std::to_string(n) : ai_text::NumText(n); }

// The value of a text rounded to a whole number, or nothing when it lies outside 32 bits.
std::optional<std::int64_t> Operand(std::string_view text) {
  const double v = std::round(ai_text::Val(text));
  if (!std::isfinite(v) || v < double(kIntMin) || v > double(kIntMax)) return std::nullopt;
  return std::int64_t(v);
}

// The nine-digit code of a value; values above 511 are held to 511 and said so.
std::string NineDigits(Ai& ai, std::int64_t value) {
  if (value > engine::kMaxNineDigitValue)
    ShowLine(ai, "K:   SUM:   " + CalcText(value) + " is above 511, the code holds 511");
  return engine::ConvertToBinary09(int(value));
}

}  // namespace

// Whole-number arithmetic on SwopVar (a) and the reply (b) by f1. Results that leave the 32-bit
// range are refused with a status line and no reply, rather than wrapped round.
void KwSum(Ai& ai) {
  auto& p = ai.pipeline;
  auto& swop = ai.engine.SwopVar;
  const int op = ai.brain.NNExpandedFields.Translation1;
  const auto a = Operand(swop), b = Operand(p.ToPrint);
  if (op == 11) {
    p.ToPrint = NineDigits(ai, a.value_or(kIntMax));
    return;
  }
  std::int64_t r = 0;
  if (!a || !b) {
    if (op >= 1 && op <= 10) {
      swop.clear();
      p.ToPrint.clear();
      ShowLine(ai, "K:   SUM:   a number is too large for a whole number, no result");
      return;
    }
  } else {
    switch (op) {
      case 1: r = *a + *b; break;
      case 2: r = *a - *b; break;
      case 3: r = *a * *b; break;
      case 4: if (*a > 0 && *b > 0) r = *a / *b; break;
      case 7: r = *a > *b ? 1 : 0; break;
      case 8: r = *a == *b ? 1 : 0; break;
      case 9: r = std::int32_t(*a) & std::int32_t(*b); break;
      case 10: r = std::int32_t(*a) | std::int32_t(*b); break;
      default: break;
    }
  }
  if (op == 12) r = engine::Convert9bitBase2ToB10(swop);
  swop.clear();
  if (r < kIntMin || r > kIntMax) {
    p.ToPrint.clear();
    ShowLine(ai, "K:   SUM:   result too large for a whole number, no result");
    return;
  }
  p.ToPrint = CalcText(r);
}

void KwRand(Ai& ai) {
  std::uniform_int_distribution<int> digit(1, 9);
  ShowMsg(ai, ai_text::NumText(digit(ai.rng)), "Rand");
}

void KwReverse(Ai& ai) {
  ai.pipeline.ToPrint = Reverse(ai.pipeline.ToPrint, ai.brain.NNExpandedFields.Translation1);
}

// Scrambles the reply with the key in f7 and checks that the same key brings it back. The result
// is kept as bytes: a zero byte inside it does not cut it short.
void KwEncript(Ai& ai) {
  auto& p = ai.pipeline;
  const std::string& key = ai.keywords.KeywordF7;
  Trace(ai, "keywords...rc4...ToPrint b4: " + p.ToPrint);
  const std::string plain = p.ToPrint;
  int tries = 1;
  do {
    p.ToPrint = RC4(plain, key);
    tries = RC4(p.ToPrint, key) == plain ? 10 : tries + 1;
  } while (tries <= 5);
  ShowLine(ai, "K:   ENC:   " + (tries == 10 ? std::string("Encript OK")
                                               : "Encript error count:" + ai_text::NumText(tries)));
  Trace(ai, "keywords...rc4...ToPrint after: " + p.ToPrint);
}

void KwMinutesAdd(Ai& ai) {
  auto& sh = ai.shell;
  auto& p = ai.pipeline;
  sh.MiscInt = ai_text::ValInt(p.ToPrint);
  if (sh.MiscInt > 0) {
    sh.MiscVar = MinAddToTime(sh.MiscInt, core::TimeOfDayText(ai));
    p.ToPrint = sh.MiscVar;
    ShowLine(ai, "K:          MinutesAdd new time: " + sh.MiscVar);
  } else {
    ShowLine(ai, "K:          MinutesAdd ToPrint needs to be higher than 0");
  }
}

void KwF7ToBase10(Ai& ai) { ai.shell.MiscInt = engine::ConvertBase2ToB10(ai.keywords.KeywordF7); }

}  // namespace keywords
