// Registers of the keywords area.
#pragma once

#include <string>

#include "keywords/download_registers.h"
#include "keywords/file_tools_registers.h"
#include "keywords/keyword_cell_registers.h"
#include "keywords/keyword_switch_registers.h"
#include "keywords/text_search_registers.h"

namespace keywords {

struct KeywordsRegisters : KeywordCellRegisters, TextSearchRegisters, DownloadRegisters, KeywordSwitchRegisters,
                           FileToolsRegisters {
  int FilesSearchedCount = 0;   // files searched since the settings were last saved
  std::string SearchWords;      // the words the next web search or download uses
};

}  // namespace keywords
