// Registers of the pipeline area.
#pragma once

#include "pipeline/conversation_registers.h"
#include "pipeline/event_count_registers.h"
#include "pipeline/html_page_registers.h"
#include "pipeline/parameter_registers.h"
#include "pipeline/reply_text_registers.h"
#include "pipeline/stage_registers.h"

namespace pipeline {

// Merges the register groups by inheritance, so code names a register without its group; a name
// declared in two bases would be ambiguous and fail to compile where used.
struct PipelineRegisters : ReplyTextRegisters, HtmlPageRegisters, ParameterRegisters, ConversationRegisters,
                           StageRegisters, EventCountRegisters {};

}  // namespace pipeline
