// Registers of the Translation File look-up and insertion, the training files and the word index.
#pragma once

#include <array>
#include <cstdint>
#include <string>

#include "brain/cell_check_index.h"
#include "brain/cell_kind_index.h"
#include "brain/word_index.h"

namespace brain {

struct TranslationFileRegisters {
  // Results of the latest LookInTFFor.
  int IsItInTF = 0;        // 1 found, 0 not found; a caller that knows the word is new sets 10 before PutInTF
  int FoundCell = 0;       // the cell found; unchanged by a look-up that finds nothing
  int FromTFCell = 0;      // a second copy of the cell found, 0 after a miss
  int From3TF = 0, From4TF = 0;
  std::string From5TF, From6TF, From7TF, From8TF, From9TF, From10TF, From11TF, From12TF;
  std::string FromTFTags;  // the tag program of the cell found
  std::uint8_t TFSearchMode = 0;   // next look-up starts at 2 (0), 800 (2) or 2000 (3)
  int TFScanCell = 0;

  // What PutInTF makes the new cell of: [1]..[4] f1..f4, [1]..[8] f5..f12, [9] the tag program.
  std::array<int, 5> StagingInts{};
  std::array<std::string, 10> StagingFields{};

  // Training files and the cell editor's cell.
  std::string NNTrainingFileName;   // file of the next training run, relative to weights/ unless absolute
  int NNECellNumber = 0;            // the cell the cell editor shows

  // Web addresses filled into empty configuration cells (settings; the hosts are the user's).
  std::string WebPageAddress = "http://localhost/";
  std::string DictionaryLookupAddress = "http://localhost/developer/SQL/search.pl?w=";
  std::string AnswersLookupAddress = "http://localhost/web?q=";

  WordIndex TFWordIndex;   // words of the open store, kept in step by WriteCell
  CellKindIndex TFKindIndex;   // types and detail texts of the open store, kept in step by WriteCell
  CellCheckIndex TFCheckIndex;   // what the field check and the sort look at, kept in step by WriteCell
};

}  // namespace brain
