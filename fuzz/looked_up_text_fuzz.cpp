// Text that comes from outside and becomes replies and cell text: an extracted web page read for a
// word's description (and learnt as a cell), a search results page scanned by RAS, and a reply
// template expanded over an input. The input is the page; its first 254 bytes are the template.
#include "analysis/patterns.h"
#include "fuzz_support.h"
#include "replies/learning_mode.h"
#include "replies/nne_methods.h"

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  auto& t = fuzz::FuzzAi::Shared();
  static const bool ready = [&] {
    t.SmallStore();
    return true;
  }();
  (void)ready;
  Ai& ai = t.ai();
  const std::string_view page = fuzz::Text(data, size);
  auto& p = ai.pipeline;
  p.NumberOfWords = 3;
  p.string5[1] = "dog";
  p.string5[2] = "eats";
  p.string5[3] = "zork";
  p.SentenceCode = "%'B";
  p.InputSentence = "dog eats zork";

  // The extracted page read for "zork", its description one or two lines below the match.
  fuzz::WriteFile(t.home() / "ALFile.txtx", page);
  brain::BrainCell lookUp;
  lookUp.Translation2 = size > 0 ? data[0] % 3 : 1;
  lookUp.Translation9 = "refused";
  ai.replies.LMAWord = "zork";
  ai.replies.LMAWordType = size > 1 && data[1] % 2 == 0 ? "B" : "#";
  replies::ReadLookedUpPage(ai, "zork", "zork", lookUp, "ProcessInput");

  // The same bytes as the search results page RAS scans (no new search while a file is fed in).
  fuzz::WriteFile(t.home() / "readout" / "searchresults.html", page);
  ai.analysis.FileToInput = 1;
  ai.shell.RQWeights[21] = 5;
  ai.shell.RQWeights[22] = 6;
  ai.shell.RQWeights[23] = 7;
  replies::RASThread(ai);

  // The bytes as a reply template.
  ai.shell.MiscVar = std::string(page.substr(0, 254));
  ai.shell.MiscInt = 30;
  ai.analysis.PatternCell = 30;
  analysis::PRTags(ai);

  t.SmallStore();   // learnt cells do not pile up from input to input
  t.ForgetRecords();
  return 0;
}
