// Keyword and UDP tags: running a cell's own keyword command from its tag program, and sending an
// activation order or SwopVar to the peer over the UDP text link.
#pragma once

#include <string>
#include <string_view>

#include "core/ai.h"

namespace engine {

// "<keyword-ifa>" (and "-ifo=", "-ifi=" with a matching code): runs the command in f5 of the
// current cell with its fields as parameters; the text built before the tag follows the reply.
void NNEKeyword(Ai& ai);
// "<o-udp-cell:N>": asks the peer to activate its cell N with this cell's output code.
void NNETagsOUDPCell(Ai& ai);
// "<swopvar-udp>": sends SwopVar to the peer to be said as its output.
void NNETagsSwopVarUDP(Ai& ai);

// The reply of a keyword tag: the command's reply followed by the text kept from before the tag,
// unless the command's reply stands alone or already holds that text.
std::string KeywordTagReply(std::string_view command, std::string_view reply, std::string_view kept);

}  // namespace engine
