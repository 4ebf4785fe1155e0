// What the floors above do for the floors below them. The areas call these; the shell connects
// them when it puts an Ai together (shell::ConnectShellServices). An Ai that is not connected (a
// unit test of one area) runs each as nothing.
//
// Most are shell routines. The rest let the cell store (src/brain/), which includes no higher
// area, start what the store's own routines start: a cell activation, the training of a cell's
// network, the file index of a new store, and the cell editor's form.
#pragma once

#include <string_view>

struct Ai;

struct ShellServices {
  void (*StuffOnTimer)(Ai&) = nullptr;      // the background work of every main tick
  void (*AlarmListUpdate)(Ai&) = nullptr;   // re-reads the alarm list after its cell changed
  void (*ApplyColours)(Ai&) = nullptr;      // repaints the main window from the colours cell
  void (*NNWindowFonts)(Ai&) = nullptr;     // gives the network window the main window's fonts
  void (*SetInputFocus)(Ai&) = nullptr;     // brings the user back to the input box
  void (*ClearLeds)(Ai&) = nullptr;         // redraws the status lights of the small display
  void (*ShowPass)(Ai&) = nullptr;          // shows the pass counter of the main window

  // Of the cell engine and the keyword tools.
  void (*NNActivateCell)(Ai&, int cell, std::string_view callerName) = nullptr;   // activates a cell
  void (*TrainNNButton)(Ai&) = nullptr;     // trains the network of cell NNECellNumber
  void (*StoreNNWeights)(Ai&) = nullptr;    // keeps the trained weights in the record buffer
  void (*SaveNNWeights)(Ai&) = nullptr;     // writes the trained weights to the weights file
  void (*BuildFileIndex)(Ai&) = nullptr;    // the file index named by the keyword registers

  // Of the cell editor dialog.
  void (*NNEShowCell)(Ai&) = nullptr;       // reads cell NNECellNumber into the editor's form
  void (*NNEClearDialog)(Ai&) = nullptr;    // empties the editor's form
  void (*NNESaveCell)(Ai&) = nullptr;       // stores the form into the cell it names and shows it
};

namespace core {

void StuffOnTimer(Ai& ai);
void AlarmListUpdate(Ai& ai);
void ApplyColours(Ai& ai);
void NNWindowFonts(Ai& ai);
void SetInputFocus(Ai& ai);
void ClearLeds(Ai& ai);
void ShowPass(Ai& ai);

void NNActivateCell(Ai& ai, int cell, std::string_view callerName);
void TrainNNButton(Ai& ai);
void StoreNNWeights(Ai& ai);
void SaveNNWeights(Ai& ai);
void BuildFileIndex(Ai& ai);

void NNEShowCell(Ai& ai);
void NNEClearDialog(Ai& ai);
void NNESaveCell(Ai& ai);

}  // namespace core
