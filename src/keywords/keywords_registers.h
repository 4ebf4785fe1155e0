// Registers of the keywords area.
#pragma once

namespace keywords {

struct KeywordsRegisters {};

}  // namespace keywords
