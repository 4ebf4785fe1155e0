// The path of a file in the start folder that is used after every input, kept instead of made
// anew each time.
#pragma once

#include <filesystem>
#include <string>
#include <string_view>

#include "core/ai.h"

// HomePath of one relative name, made again only when the start folder is another than the one
// it was last made for.
class HomeFile {
 public:
  explicit HomeFile(std::string_view relative) : relative_(relative) {}
  const std::filesystem::path& Path(const Ai& ai) {
    if (path_.empty() || home_ != ai.home.native()) {
      home_ = ai.home.native();
      path_ = HomePath(ai, relative_);
    }
    return path_;
  }

 private:
  std::string relative_;
  std::string home_;
  std::filesystem::path path_;
};
