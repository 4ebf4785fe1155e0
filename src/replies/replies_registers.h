// Registers of the replies area.
#pragma once

namespace replies {

struct RepliesRegisters {};

}  // namespace replies
