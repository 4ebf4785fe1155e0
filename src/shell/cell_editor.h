// The Brain cell editor dialog: shows every field of the cell NNECellNumber, stores the form back,
// steps through the store, finds cells by a field, adds cells, and edits and trains the cell's
// training file. The dialog is built hidden at start-up; closing it only hides it.
#pragma once

#include <string>
#include <string_view>

#include "brain/cell_editor_controls.h"
#include "core/ai.h"

namespace shell {

inline constexpr int kEditorTimer = 3;   // timer 3 of the main window finishes a tag pick

// Builds the editor hidden (a second call builds it anew), fills its lists, shows the last cell.
void NNEDialogCreate(Ai& ai);
// The editor's events.
void NNEDialog_handler(Ai& ai, const platform::Event& e);
// Shows (restored) or hides the cell editor dialog.
void ShowBrainDialog(Ai& ai, bool show);
// Closes the cell editor dialog.
void CloseBrainDialog(Ai& ai);
// Timer 3 of the main window: appends the picked tag or field-11 entry to the list's text.
void CellEditorTimer(Ai& ai);

// Reads cell NNECellNumber and fills the editor's form.
void NNEShowCell(Ai& ai);
// Stores the form into cell NNECellNumber; a cell above the last cell is refused. False when
// nothing was stored.
bool NNEUpdateCell(Ai& ai);
// Stores the form into the cell named in the cell-number box and shows it again.
void NNESaveCell(Ai& ai);
// Empties the editor's form; the store is not touched.
void NNEClearDialog(Ai& ai);
// Appends a new cell made from the form, with the word of the ADD box, and shows it.
void NNEAddCell(Ai& ai);
// FIND: shows the next cell whose chosen field matches the search text.
void BDFieldSearch(Ai& ai);
// Fills the keyword and field-11 lists from data/field5keywords.txt and data/field11keywords.txt.
void LoadFieldKeywordLists(Ai& ai);

// Whether a FIND in the named field matches the cell (the cell's fields, not the buffer's).
bool FieldMatches(const brain::BrainCell& cell, std::string_view fieldName, std::string_view searchText);

}  // namespace shell
