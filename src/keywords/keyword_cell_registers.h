// The keyword registers: the command name and parameters copied from the keyword cell.
#pragma once

#include <string>

namespace keywords {

struct KeywordCellRegisters {
  std::string CreateAReply;       // f5, the command name
  std::string KeywordF6, KeywordF7, KeywordF8;
  std::string KeywordFileParam;   // f9
  std::string KeywordF10, KeywordF11;
  int KeywordCellNumber = 0;      // the keyword cell whose command runs
};

}  // namespace keywords
