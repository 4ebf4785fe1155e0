// Registers of the text-file search and the word store.
#pragma once

#include <filesystem>
#include <fstream>
#include <string>
#include <string_view>

#include "keywords/text_view_set.h"
#include "core/output_file.h"

namespace keywords {

inline constexpr int kSearchSetupCell = 819;

struct TextSearchRegisters {
  std::string SearchFileMode = "w";   // "w" new results file, "a" append
  std::string SearchFileName;         // the file STFile searches
  int SearchInfoFile = 0;             // the cell that names the list of files to search
  ai_text::OutFile SearchResultFile;     // the results file STFile writes to, held open by its caller
  std::filesystem::path SearchResultPath;   // the file SearchResultFile was opened on
  std::string SearchResultText;       // the last snippet written
  std::string STMStatusText;          // the first snippet of the last file with a match
  int SearchTextFileFlag = 0;         // 1 = the search was asked for by a reply method
  std::string FixWeardFault;          // the search words, kept while the search runs
  int ParamSearchFlag = 0;            // 1 while the input-parameters method searches
  int FoundCount = 0;                 // matching lines in the current file
  // The word store, built on first need: " " + every cell word + " ", lower case, up to a limit.
  // Built from the word index, it holds only the words a look-up in the index cannot find (those
  // with a capital or a blank): a word that is its own lower case and has no blank is known when a
  // cell of the store's range holds exactly it.
  std::string WordStore;
  // The blank-separated pieces of WordStore (views into it), for the known-word test; and the
  // cells WordStore was built from, whether it reached its limit and the cell whose word did not
  // fit (0: none), the length of the whole store text (the limit counts every word), and whether
  // the plain words were left to the word index.
  TextViewSet WordStorePieces;
  int WordStoreFirst = 0, WordStoreLast = 0;
  bool WordStoreFull = false;
  int WordStoreStop = 0;
  std::size_t WordStoreLength = 0;
  bool WordStoreIndexed = false;
};

}  // namespace keywords
