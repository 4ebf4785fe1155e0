// Keyword tests that work on files: a small tree of folders and files below the start folder.
#pragma once

#include <filesystem>
#include <fstream>
#include <sstream>
#include <string>
#include <vector>

#include "core/text_file.h"
#include "keyword_fixture.h"

class FileToolsTest : public KeywordTest {
 protected:
  std::filesystem::path Home() { return t.home(); }
  std::string HomeText() { return t.home().string() + "/"; }

  // Writes a file below the start folder (folders made as needed); the text as given.
  std::filesystem::path Write(const std::string& relative, const std::string& text = "x\r\n") {
    const std::filesystem::path path = t.home() / relative;
    std::filesystem::create_directories(path.parent_path());
    std::ofstream(path, std::ios::binary) << text;
    return path;
  }
  void Folder(const std::string& relative) { std::filesystem::create_directories(t.home() / relative); }

  std::string Read(const std::filesystem::path& path) {
    std::ifstream in(path, std::ios::binary);
    std::stringstream s;
    s << in.rdbuf();
    return s.str();
  }
  std::vector<std::string> Lines(const std::filesystem::path& path) {
    return ai_text::ReadLines(path).value_or(std::vector<std::string>{});
  }
};
