// The text-file searches over a file of any bytes: the first line of the input is the search
// words, the rest the searched file. Runs the indexed search with its HTML page, the word search
// in one file and the context-word scoring.
#include "fuzz_support.h"
#include "keywords/context_words.h"
#include "keywords/text_search.h"
#include "keywords/word_search.h"

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  auto& t = fuzz::FuzzAi::Shared();
  static const bool ready = [&] {
    t.SmallStore(1700);   // holds the search set-up cell and the result cell
    return true;
  }();
  (void)ready;
  Ai& ai = t.ai();
  const std::string_view input = fuzz::Text(data, size);
  const std::size_t newline = input.find('\n');
  const std::string words(input.substr(0, std::min<std::size_t>(newline, 254)));
  const std::string_view file = newline == std::string_view::npos ? std::string_view() : input.substr(newline + 1);
  fuzz::WriteFile(t.home() / "text" / "searched.txt", file);
  fuzz::WriteFile(t.home() / "data" / "indexfiles.txt", (t.home() / "text" / "searched.txt").string() + "\r\n");

  auto& k = ai.keywords;
  ai.pipeline.ToPrint = words;
  k.KeywordCellNumber = 0;
  k.SearchInfoFile = 0;
  k.SearchTextFileFlag = 0;
  k.ParamSearchFlag = 0;
  k.FixWeardFault = words;
  keywords::SearchTextFile(ai, "FileIndexSearch");

  k.SearchFileName = "text/searched.txt";
  keywords::FileSearch(ai, words, "the");

  k.CONWords.fill("");
  k.CONWords[1] = words;
  keywords::ConnectionsFiles(ai, "data/indexfiles.txt", 0);
  t.ForgetRecords();
  return 0;
}
