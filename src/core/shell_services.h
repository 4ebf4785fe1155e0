// What the application shell does for the areas below it. The areas call these; the shell
// connects them when it puts an Ai together (shell::ConnectShellServices). An Ai that is not
// connected (a unit test of one area) runs each as nothing.
#pragma once

struct Ai;

struct ShellServices {
  void (*StuffOnTimer)(Ai&) = nullptr;      // the background work of every main tick
  void (*AlarmListUpdate)(Ai&) = nullptr;   // re-reads the alarm list after its cell changed
  void (*ApplyColours)(Ai&) = nullptr;      // repaints the main window from the colours cell
  void (*NNWindowFonts)(Ai&) = nullptr;     // gives the network window the main window's fonts
  void (*SetInputFocus)(Ai&) = nullptr;     // brings the user back to the input box
  void (*ClearLeds)(Ai&) = nullptr;         // redraws the status lights of the small display
  void (*ShowPass)(Ai&) = nullptr;          // shows the pass counter of the main window
};

namespace core {

void StuffOnTimer(Ai& ai);
void AlarmListUpdate(Ai& ai);
void ApplyColours(Ai& ai);
void NNWindowFonts(Ai& ai);
void SetInputFocus(Ai& ai);
void ClearLeds(Ai& ai);
void ShowPass(Ai& ai);

}  // namespace core
