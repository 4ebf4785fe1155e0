// Switches and states set by keyword commands and read by the background tick.
#pragma once

namespace keywords {

struct KeywordSwitchRegisters {
  int DownloadState = 0;   // 1: a download has just finished
  int DLFActive = 0;
  int InternetOn = 0;      // 1: Internet functions allowed
  int DInActivateOn = 0;
  int NNEOnTimerOn = 0;
  int NNEOnLoopOn = 0;
};

}  // namespace keywords
