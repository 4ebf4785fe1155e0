// File downloads ("GET:" status lines): the download itself, the download requested by a pattern
// cell, reading back its best line, and the download thread with its stop.
#pragma once

#include <string>
#include <string_view>

#include "core/ai.h"

namespace keywords {

// Downloads DownloadURL into DownloadFileName (start folder in front unless absolute) and waits
// for the end, letting window messages run meanwhile; the transfer is given up when the Ai ends
// meanwhile. DownloadResult gets the result code.
void DownLoadFile(Ai& ai);
// False when the Firewall refuses DownloadFileName (outside the start folder): the refusal is
// shown and logged, DownloadResult becomes kDownloadWriteError and nothing is fetched.
bool DownloadFileAllowed(Ai& ai);
// Starts the download prepared by DLFControl, or reports "error 7 missing download information"
// (false, nothing fetched).
bool GetDownloadInfo(Ai& ai);
// Builds the search words, address and file from cell DLFCell and downloads it. A download that
// ended well is marked finished (DownloadState 1) with DLFReadBack, so that the next main tick
// reads the page back (SecondPartDLF); no other download leads to that read-back.
void DLFControl(Ai& ai);
// Extracts the file of cell DLFCell and says its line that best matches SearchWords.
void SecondPartDLF(Ai& ai);
void SecondPartDLFCall(Ai& ai);

// Tells a wait for a download that the Ai is ending: its window was closed (Run went to 0) after
// the wait began. A wait that began before the Ai ran (the start-up's own commands) is not ended.
class EndWatch {
 public:
  explicit EndWatch(const Ai& ai) : ai_(ai), wasRunning_(ai.shell.Run != 0) {}
  bool Ended() const { return wasRunning_ && ai_.shell.Run == 0; }

 private:
  const Ai& ai_;
  bool wasRunning_;
};

// Starts DownLoadFile on the download thread; false (with a status line) when one still runs,
// the Firewall refuses the file or no thread can be made. When the thread ends, its result is handed to the GUI thread, which sets
// the registers, marks DownloadState 1 and, when DownloadDoneReport is set, reports to cell 1503.
bool StartDownloadThread(Ai& ai);
// Cancels the download thread's transfer and joins it; releases a command waiting for it.
void StopDownloadThread(Ai& ai);

// Cell 1503's input code for the last download ("110000000" success, "001100000" failure, also
// for a download that was refused); then activates `cell` when it is 2 or more.
void ReportDownloadToCell(Ai& ai, int cell, bool refused = false);

}  // namespace keywords
