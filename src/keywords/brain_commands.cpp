#include "keywords/brain_commands.h"

#include "brain/brain_sort.h"
#include "brain/csv_export.h"
#include "brain/field_checks.h"
#include "brain/reserved_cells.h"
#include "brain/text_import.h"
#include "keywords/keyword_table.h"

namespace keywords {

void KwClearNA(Ai& ai) { CommandNotBuilt(ai, "clearna"); }
void KwBDResize(Ai& ai) { CommandNotBuilt(ai, "bdresize"); }
void KwFindDouble(Ai& ai) { CommandNotBuilt(ai, "finddouble"); }
void KwCleanTrainFiles(Ai& ai) { CommandNotBuilt(ai, "cleantrainfiles"); }
void KwCheckBrainFields(Ai& ai) { brain::CheckBrainFields(ai, "keywords"); }
void KwBulkWrite(Ai& ai) { CommandNotBuilt(ai, "bulkwrite"); }
void KwBDTesting(Ai& ai) { CommandNotBuilt(ai, "bdtesting"); }
void KwCleanType(Ai& ai) { brain::ResetTypes(ai); }
void KwCleanNode(Ai& ai) { brain::ResetNode(ai); }
void KwSixPClean(Ai& ai) { brain::ResetNodes5And6(ai); }
void KwCheckFixReset(Ai& ai) { brain::SetDefaultCells(ai, "cfr"); }
void KwCheckFix(Ai& ai) { brain::SetDefaultCells(ai, "keyword"); }
void KwBrainCellErrors(Ai& ai) { brain::BrainCellErrors(ai); }
void KwSortBrain(Ai& ai) { brain::SortBrain(ai, "Keyword"); }
void KwImportFromCSV(Ai& ai) { brain::CSVToTF(ai); }
void KwExportBrainToCSV(Ai& ai) { brain::TFToCSV(ai); }
void KwFindF1High(Ai& ai) { CommandNotBuilt(ai, "findf1high"); }
void KwLastCellNumber(Ai& ai) { CommandNotBuilt(ai, "lastcellnumber"); }
void KwChangeTFEntry(Ai& ai) { CommandNotBuilt(ai, "changetfentry"); }
// Reads cell blocks back from the file of f9 (under the start folder unless it is a full path).
void KwUpdateBrain(Ai& ai) {
  auto& k = ai.keywords;
  ai.brain.NNECellNumber = k.KeywordCellNumber;
  k.KeywordFileParam = k.KeywordFileParam.empty() ? "" : FieldPath(ai, k.KeywordFileParam).string();
  brain::UpdateBrain(ai, k.KeywordFileParam);
}
void KwChangeGetStartPath(Ai& ai) { brain::ChangeGetStartPath(ai); }
void KwChangeToGetStartPath(Ai& ai) { brain::ChangeToGetStartPath(ai); }
void KwReadControlTF(Ai& ai) {
  ai.shell.EventCount[77] += 1;
  brain::SetSystemCells(ai);
}
void KwModeClean(Ai& ai) { CommandNotBuilt(ai, "modeclean"); }

}  // namespace keywords
