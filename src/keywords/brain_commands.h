// Keyword commands that maintain the Brain Database: resizing, sorting, field checks, clean-ups,
// default and system cells, CSV and text import and export.
// Each handler is one branch of the keyword dispatcher and reads its parameters from the keyword
// registers and the keyword cell in the record buffer.
#pragma once

#include "core/ai.h"

namespace keywords {

// "clearna": empty the f5 of every cell from 2000 on whose command word is "na".
void KwClearNA(Ai& ai);
// "bdresize": copy the cells to a new Brain Database file.
void KwBDResize(Ai& ai);
// "finddouble": list adjacent cells with equal words.
void KwFindDouble(Ai& ai);
// "cleantrainfiles": delete unused training files.
void KwCleanTrainFiles(Ai& ai);
// "checkbrainfields": field checks of all cells.
void KwCheckBrainFields(Ai& ai);
// "bulkwrite": write cells as text blocks to a file.
void KwBulkWrite(Ai& ai);
// "bdtesting": cell field swap test.
void KwBDTesting(Ai& ai);
// "cleantype": reset the type fields of the cells.
void KwCleanType(Ai& ai);
// "cleannode": reset node links of the cells.
void KwCleanNode(Ai& ai);
// "sixpclean": reset nodes 5 and 6 of the cells.
void KwSixPClean(Ai& ai);
// "checkfixreset": rewrite the default reserved cells ("cfr").
void KwCheckFixReset(Ai& ai);
// "checkfix": rewrite the default reserved cells ("keyword").
void KwCheckFix(Ai& ai);
// "braincellerrors": count the cells without a cell word.
void KwBrainCellErrors(Ai& ai);
// "sortbrain": sort and defragment the Brain Database.
void KwSortBrain(Ai& ai);
// "importfromcsv": import cells from the CSV file.
void KwImportFromCSV(Ai& ai);
// "exportbraintocsv": export cells to the CSV file.
void KwExportBrainToCSV(Ai& ai);
// "findf1high": no effect.
void KwFindF1High(Ai& ai);
// "lastcellnumber": last cell number set to f11 when from 201 to the cells of the file.
void KwLastCellNumber(Ai& ai);
// "changetfentry": status "KEY:        changetfentry DISABLED since DaR015e...".
void KwChangeTFEntry(Ai& ai);
// "updatebrain": read cells back from a text file.
void KwUpdateBrain(Ai& ai);
// "changegetstartpath": placeholder to start folder in all cells.
void KwChangeGetStartPath(Ai& ai);
// "changetogetstartpath": start folder to placeholder in all cells.
void KwChangeToGetStartPath(Ai& ai);
// "readcontroltf": rewrite the system cells.
void KwReadControlTF(Ai& ai);
// "modeclean": mode clean-up of the cells.
void KwModeClean(Ai& ai);

// f1 of every ordinary cell above 2000 set to 0, through a work file put in place when whole.
void ModeClean(Ai& ai);
// Cells 1 to the last cell copied into data/BDRBrainDatabase.dat; the open store is not changed.
void BDResize(Ai& ai);
// Adjacent cells with equal cell words listed in FDFile.txt and counted on the status line.
void FindDouble(Ai& ai);
// Training files of fewer than three pairs deleted unless their cell runs an "<f:" tag.
void RemoveUnusedTFile(Ai& ai);

}  // namespace keywords
