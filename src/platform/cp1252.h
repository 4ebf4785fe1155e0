// Code page 1252 (the Ai's own texts) to and from UTF-8 (what toolkits and terminals speak).
#pragma once

#include <string>
#include <string_view>

namespace platform {

std::string Cp1252ToUtf8(std::string_view text);
// Characters that code page 1252 cannot hold, and malformed UTF-8 bytes, become "?".
std::string Utf8ToCp1252(std::string_view text);

}  // namespace platform
