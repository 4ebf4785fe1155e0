// The text extraction of a downloaded page: cut into segments, markup stripped, the picked
// segment filtered through the word store; then the same page sorted into paragraphs.
#include "fuzz_support.h"
#include "keywords/file_sort.h"
#include "keywords/text_extraction.h"

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  auto& t = fuzz::FuzzAi::Shared();
  static const bool once = (t.SmallStore(), true);
  (void)once;
  const std::string_view page = fuzz::Text(data, size);
  fuzz::WriteFile(t.home() / "page.html", page);
  auto& buffer = t.ai().brain.NNExpandedFields;
  buffer.Translation2 = size > 0 ? data[0] % 8 : 1;
  buffer.Emotion = "checkwords";
  keywords::ExtractWordsFile(t.ai(), "page.html", size > 1 ? data[1] % 3 : 0);
  keywords::StripHtmlState state;
  keywords::StripHtml(t.ai(), state, page.substr(0, 300));
  t.ai().keywords.KeywordF11 = "excludewords checkwords";
  t.ai().keywords.KeywordF7 = "the a";
  keywords::SortWords(t.ai(), "page.html");
  t.ForgetRecords();
  return 0;
}
