// Cell activation: a chain of activation cycles. Each cycle runs the cell's network on its input
// code (or copies the code through), carries the nine output digits along the node links into the
// input codes of the linked cells, stores the output code, applies the cell's action mode, runs
// its tag program and lets its order field reply. A tag may name a next cell; the chain goes on
// with it until a cycle names none.
#pragma once

#include <string>
#include <string_view>

#include "core/ai.h"

namespace engine {

// Cycles of one chain, and activations running inside one another, are bounded: a tag program
// that keeps naming a next cell, or cells that keep activating cells from inside their tags,
// stop with a status line instead of running forever or overflowing the stack.
inline constexpr int kMaxChainCycles = 500;
inline constexpr int kMaxActivationDepth = 500;

// Reserved cells with a role inside an activation.
inline constexpr int kVisionReferenceCell = 121;
inline constexpr int kUserWindowCell = 933;
inline constexpr int kUserWindowClickCell = 934;
inline constexpr int kInCellFiltreCell = 942;
inline constexpr int kFaceDrawCell = 1177;
inline constexpr int kDigitalOutCell = 1504;
inline constexpr int kAnalogOutCells[2] = {1603, 1604};

// Controls of the cell editor that show an activation.
inline constexpr int kEditorInputCode = 201;
inline constexpr int kEditorOutputCode = 217;
inline constexpr int kEditorStatusBar = 233;

// Activates a cell; the caller's name is used only in texts. Results are left in the cells and in
// ToPrint, ReplyQuality, ProcessCellNumber (the last cell of the chain), NodeCells, AllNNEOutputs.
// A caller that supplies the input code puts it into NNUseThisCode first.
// False when the activation read no cell: it stopped before it ran (cell 1, nested too deep, a
// "TagOnce" cell, a number outside the store) and left the record buffer as it was, having only
// shown notices. True when it read a cell into the buffer, which it does before it looks there.
bool NNActivateCell(Ai& ai, int cell, std::string_view callerName);

// For threads other than the GUI thread (MIDI input, image scans): the activation, with its input
// code when one is given, is posted to the GUI thread and runs there once no other activation is
// running, so that only the GUI thread ever touches a cell and activations never interleave.
void PostActivateCell(Ai& ai, int cell, std::string callerName, std::string useThisCode = {});

// Run when cell 942 is activated: removes, after the user confirms, the references to each cell
// linked from cell 942 from the same node of the cells 2000 up to the last cell.
void InCellFiltre(Ai& ai);
// The board outputs of cells 1504, 1603 and 1604, at the end of every cycle.
void SpecialCellFunctions(Ai& ai);

// A cell number taken from a cell that lies above the last cell or below 1: the error goes to the
// notice line, the cell editor and the daily log; nothing is read or written.
void RefuseCellNumber(Ai& ai, int cell, std::string_view callerName);
// Shows a text in a control of the cell editor when the editor exists.
void ShowInEditor(Ai& ai, int control, std::string_view text);

}  // namespace engine
