// Registers of the Brain Database.
#pragma once

#include <string>

#include "brain/brain_cell.h"
#include "brain/kept_index.h"
#include "brain/pending_names.h"
#include "brain/record_file.h"
#include "brain/store_backup.h"
#include "brain/translation_file_registers.h"
#include "platform/ui.h"

namespace brain {

inline constexpr int kHeaderCell = 1;       // BrainHeaderCell
inline constexpr int kFirstTFCell = 2000;   // cells made while the Ai runs start here
inline constexpr int kNewStoreLastCell = 2004;
// The reserved cells, read and rewritten many times per input, are kept in memory by the store
// file (about 10 MB).
inline constexpr int kKeptCells = kNewStoreLastCell;

struct BrainRegisters : TranslationFileRegisters {
  BrainCell NNExpandedFields;   // the one record buffer every cell read fills and every write writes
  RecordFile BrainFile{kCellSize, kKeptCells};
  int BrainFileError = 0;   // errno of the last failed opening for writing; 0 when it opened so
  std::string BrainFileName;    // full path of data/BrainDatabase.dat
  int BDLastEntry = kFirstTFCell;
  int BrainSize = 0;
  int LastSaveHour = 0;

  platform::WindowId BrainDialog = 0;   // the cell editor dialog; 0 until it is built
  StoreBackup StoreCopy;   // the start-up copy of the store (data/BrainDatabase.bak) while it is made
  PendingNames NamesToGive;   // training-file names of a sort and of the start after it, written later
  KeptIndexLog IndexLog;      // the cells changed since the kept indexes were written
};

}  // namespace brain
