// Registers of a text file fed in line by line (keyword "fileread") and the expected-input cell.
#pragma once

namespace analysis {

struct FileReadingRegisters {
  int FileReadCount = 0;   // the pace of the reading: the main tick's interval is multiplied by it
  int FileReadF1 = 0;
  int OnlyOnceCell = 0;    // activated once when the file is done
  int EICell = 0;
};

}  // namespace analysis
