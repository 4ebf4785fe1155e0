/*
 * Fills a reply template in one pass: plain text is collected up to each blank, bracketed text is
 * gathered apart and replaced at its closing bracket. Replacements come from the input words,
 * located through the code text, or from the remembered subject and object.
 */
#include "analysis/st_tags.h"

#include "core/text.h"

namespace analysis {

namespace {

// The word a code placeholder stands for: the position follows the code's first occurrence in
// codes (one to three digits, up to the colon).
std::string PlaceholderWord(Ai& ai, std::string_view codes, std::string_view placeholder) {
  // The caller has checked that the placeholder occurs. With codes "rm:12:" and "rm:", digits
  // becomes "12", selecting string5[12].
  const std::size_t at = codes.find(placeholder);
  std::string digits;
  for (std::size_t i = at + placeholder.size(); i < codes.size() && digits.size() < 3; ++i) {
    if (!digits.empty() && codes[i] == ':') break;
    digits += codes[i];
  }
  const int position = ai_text::ValInt(digits);
  if (position < 1 || position > pipeline::kMaxInputWords) return {};
  return ai.pipeline.string5[std::size_t(position)];
}

}  // namespace

std::string STTags(Ai& ai, std::string_view templ, std::string_view codes) {
  Trace(ai, "STTags...Input and codes:" + std::string(templ) + " " + std::string(codes));
  const std::string work = std::string(templ) + " ";
  const std::string lowerCodes = ai_text::LowerCase(codes) + " ";
  std::string result, pending, placeholder;
  bool inside = false;
  for (const char c : work) {
    if (c == '<') {
      inside = true;
      continue;
    }
    if (inside) {
      if (c != '>') {
        placeholder += c;
        continue;
      }
      inside = false;
      // Codes take precedence: a listed "su:" whose word is empty adds nothing, without falling
      // back to STSubject.
      if (placeholder.size() == 3 && ai_text::Contains(lowerCodes, placeholder)) {
        const std::string word = PlaceholderWord(ai, lowerCodes, placeholder);
        Trace(ai, "STTags...STTTagWord:" + word);
        if (!word.empty()) result += word + " ";
      } else if (placeholder == "su:") {
        result += ai.analysis.STSubject + " ";
      } else if (placeholder == "so:") {
        result += ai.analysis.STObject + " ";
      }
      placeholder.clear();
      continue;
    }
    if (c == ' ') {
      result += pending + " ";
      pending.clear();
    } else {
      pending += c;
    }
  }
  result += pending;
  // A filled placeholder brings its own blank, so "<aa:> - <bb:>" with "tooth" and "brush" gives
  // "tooth  - brush", then "tooth-brush".
  if (ai_text::Contains(result, "  - ")) std::erase(result, ' ');
  while (!result.empty() && result.back() == ' ') result.pop_back();
  return ai_text::Cut254(result);
}

}  // namespace analysis
