// Registers of the analysis area.
#pragma once

#include <string>

#include "analysis/file_reading_registers.h"
#include "analysis/language_registers.h"
#include "analysis/sentence_code_registers.h"
#include "analysis/short_term_memory_registers.h"
#include "analysis/stage_registers.h"
#include "analysis/subject_registers.h"

namespace analysis {

struct AnalysisRegisters : ShortTermMemoryRegisters, SentenceCodeRegisters, StageRegisters, FileReadingRegisters,
                           LanguageRegisters, SubjectRegisters {
  std::string STCodeList;   // code list of this input in lower case, logged
};

}  // namespace analysis
