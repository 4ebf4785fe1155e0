// Registers of a text file fed in line by line (keyword "fileread") and of the expected input.
#pragma once

#include <string>

namespace analysis {

struct FileReadingRegisters {
  std::string FileToInputName;    // the file being fed in
  std::string FileToInputSaved;   // a copy the keyword makes; takes over when the file ends
  int FileReadCount = 0;   // the pace of the reading: the main tick's interval is multiplied by it
  int FileReadF1 = 0;      // 1: each line is said as a reply instead of being typed in
  int OnlyOnceCell = 0;    // activated once when the file is done

  // The pending expected input (keyword "expectedininput"): its cell, question and repeats.
  int EICell = 0;          // 1 or less: none
  std::string EIWord;
  int EIRetries = 0;
};

}  // namespace analysis
