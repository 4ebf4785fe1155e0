// File downloads ("GET:" status lines): the download itself, the download requested by a pattern
// cell, reading back its best line, and the download thread with its stop.
#pragma once

#include <string>
#include <string_view>

#include "core/ai.h"

namespace keywords {

// Downloads DownloadURL into DownloadFileName (start folder in front unless absolute) and waits
// for the end, letting window messages run meanwhile. DownloadResult gets the result code.
void DownLoadFile(Ai& ai);
// Starts the download prepared by DLFControl, or reports "error 7 missing download information".
void GetDownloadInfo(Ai& ai);
// Builds the search words, address and file from cell DLFCell and starts the download.
void DLFControl(Ai& ai);
// Extracts the file of cell DLFCell and says its line that best matches SearchWords.
void SecondPartDLF(Ai& ai);
void SecondPartDLFCall(Ai& ai);

// Starts DownLoadFile on the download thread; false (with a status line) when one still runs or
// no thread can be made. When the thread ends, its result is handed to the GUI thread, which sets
// the registers, marks DownloadState 1 and, when DownloadDoneReport is set, reports to cell 1503.
bool StartDownloadThread(Ai& ai);
// Cancels the download thread's transfer and joins it; releases a command waiting for it.
void StopDownloadThread(Ai& ai);

// Cell 1503's input code for the last download ("110000000" success, "001100000" failure); then
// activates `cell` when it is 2 or more.
void ReportDownloadToCell(Ai& ai, int cell);

}  // namespace keywords
