// Reading a file held to its kind's bound (core/input_file.h, kReadBounds), with the status line
// that names a file refused for its size.
#pragma once

#include <filesystem>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "core/ai.h"
#include "core/input_file.h"

namespace ai_text {

// "FILE:       too large to read, refused: " + the name, as a status line and in the log.
void ScroleTooLarge(Ai& ai, std::string_view name);
// Shows the refusal when result is kTooLarge; gives result back.
ReadResult SayWhenTooLarge(Ai& ai, ReadResult result, const std::filesystem::path& path);

// ReadLines (core/text_file.h) that says so when the file is refused for its size.
std::optional<std::vector<std::string>> ReadLines(Ai& ai, const std::filesystem::path& path, FileKind kind);

}  // namespace ai_text
