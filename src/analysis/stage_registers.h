// Registers of the Translation File passes and the short-term memory that the stage order reads.
#pragma once

#include <string>

namespace analysis {

struct StageRegisters {
  int OneAndHalfCell = 0;      // set to 0 before each Translation File pass
  int STMMatchFlag = 0;        // 1 when the short-term-memory scan found its word
  std::string TFReply;         // the reply text kept by the Translation File passes
  std::string STMOutputText;   // the output stored with the next short-term-memory entry (the mood text)
};

}  // namespace analysis
