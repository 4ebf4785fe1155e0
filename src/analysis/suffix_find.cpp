#include "analysis/suffix_find.h"

namespace analysis {

// The rules arrive with the language analysis; until then a word gets no default tags.
std::string SuffixFindRules(Ai&, std::string_view tags, std::string_view) { return std::string(tags); }

}  // namespace analysis
