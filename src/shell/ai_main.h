// The program's spine: start-up, the main loop until Run is 0, and the shutdown.
#pragma once

#include <functional>
#include <string>
#include <vector>

#include "core/ai.h"

namespace shell {

// The command line as the system gives it: the program's own path and the words after it.
struct CommandLine {
  std::string program;
  std::vector<std::string> args;
};

// Start-up, main loop and shutdown, in order. Returns when the Ai has shut down. afterEvent, when
// given, runs in the main loop after each event (the terminal front end feeds its input there).
void AiMain(Ai& ai, const CommandLine& commandLine, const std::function<void()>& afterEvent = {});

// The parts of AiMain, for callers that drive the loop themselves (tests).
void AiStartUp(Ai& ai, const CommandLine& commandLine);
void AiMainLoop(Ai& ai, const std::function<void()>& afterEvent = {});
void AiShutDown(Ai& ai);

// Reads the command line: "log" and "debug" given after the program's path switch the start-up
// log and the trace on; otherwise the words after the program's path are queued as the first input.
void CommandLineSwitches(Ai& ai, const CommandLine& commandLine);

// Writes the main window's place and the play-list position into the settings file, keeping the
// stored value where the window reports a minimised or impossible place.
void SaveWindowPlace(Ai& ai);

}  // namespace shell
