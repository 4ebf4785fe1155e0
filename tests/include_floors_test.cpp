// Which floor may include which (docs/architecture.md): every #include "..." line of src/ is
// checked against the rules of the folder it stands in.

#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <string>
#include <string_view>
#include <vector>

#include <unistd.h>
#include "support/test_paths.h"

namespace {

namespace fs = std::filesystem;

// The source folder, beside the fixtures folder of the tests.
fs::path SourceDir() { return fs::path(FixturesFolder()).parent_path().parent_path() / "src"; }

struct FloorRule {
  const char* folder;                        // under src/, with its subfolders
  std::vector<std::string_view> allowed;     // include prefixes the folder may use; empty: any
  std::vector<std::string_view> refused;     // include prefixes it may not use
  bool registersAllowed;                     // area registers headers (*_registers.h) are fine too
};

const FloorRule kRules[] = {
    // Our layer over the machine includes nothing of the Ai.
    {"platform", {"platform/"}, {}, false},
    // What every area uses includes no area's code; the Ai state holds every area's registers.
    {"core", {"core/", "platform/"}, {}, true},
    // The cell store and what works on it: nothing of the engine, the analysis, the pipeline or
    // the shell; what it must start of them goes through ai.services.
    {"brain", {"brain/", "core/", "platform/"}, {}, false},
    // Nothing below the shell includes a shell header.
    {"engine", {}, {"shell/", "app/"}, false},
    {"analysis", {}, {"shell/", "app/"}, false},
    {"replies", {}, {"shell/", "app/"}, false},
    {"keywords", {}, {"shell/", "app/"}, false},
    {"devices", {}, {"shell/", "app/"}, false},
    {"vision", {}, {"shell/", "app/"}, false},
    {"pipeline", {}, {"shell/", "app/"}, false},
};

bool StartsWithAny(std::string_view text, const std::vector<std::string_view>& prefixes) {
  for (std::string_view p : prefixes)
    if (text.starts_with(p)) return true;
  return false;
}

// The quoted includes of a source file.
std::vector<std::string> QuotedIncludes(const fs::path& file) {
  std::vector<std::string> includes;
  std::ifstream in(file);
  std::string line;
  while (std::getline(in, line)) {
    const auto start = line.find_first_not_of(" \t");
    if (start == std::string::npos || line.compare(start, 8, "#include") != 0) continue;
    const auto open = line.find('"', start);
    const auto close = open == std::string::npos ? open : line.find('"', open + 1);
    if (close != std::string::npos) includes.push_back(line.substr(open + 1, close - open - 1));
  }
  return includes;
}

// The includes of the rule's folder under src that the rule does not allow.
std::vector<std::string> Breaches(const fs::path& src, const FloorRule& rule) {
  std::vector<std::string> breaches;
  for (const auto& entry : fs::recursive_directory_iterator(src / rule.folder)) {
    const fs::path& file = entry.path();
    if (!entry.is_regular_file() || (file.extension() != ".h" && file.extension() != ".cpp")) continue;
    for (const std::string& include : QuotedIncludes(file)) {
      if (rule.registersAllowed && include.ends_with("_registers.h")) continue;
      const bool outside = !rule.allowed.empty() && !StartsWithAny(include, rule.allowed);
      if (outside || StartsWithAny(include, rule.refused))
        breaches.push_back(fs::relative(file, src).string() + " includes " + include);
    }
  }
  return breaches;
}

TEST(IncludeFloors, EveryFolderIncludesOnlyWhatItsFloorAllows) {
  for (const FloorRule& rule : kRules) {
    SCOPED_TRACE(rule.folder);
    ASSERT_TRUE(fs::is_directory(SourceDir() / rule.folder)) << SourceDir() / rule.folder;
    for (const std::string& breach : Breaches(SourceDir(), rule)) ADD_FAILURE() << breach;
  }
}

// The checker itself: in a folder of the store, an include of the engine is caught, and so is one
// of the shell's registers; includes of the store, core and the platform, system headers and
// commented-out lines are not.
TEST(IncludeFloors, TheCheckFindsAnIncludeAcrossFloors) {
  const fs::path src = fs::temp_directory_path() / ("ai-floors-" + std::to_string(::getpid()));
  fs::create_directories(src / "brain" / "inner");
  std::ofstream(src / "brain" / "a.cpp") << "#include \"brain/brain_file.h\"\n#include \"core/text.h\"\n"
                                        << "#include <string>\n// #include \"shell/ai_main.h\"\n";
  std::ofstream(src / "brain" / "inner" / "b.h") << "#pragma once\n  #include \"engine/activation.h\"\n"
                                                 << "#include \"shell/shell_registers.h\"\n";
  const auto breaches = Breaches(src, kRules[2]);
  fs::remove_all(src);
  EXPECT_EQ(breaches, (std::vector<std::string>{"brain/inner/b.h includes engine/activation.h",
                                                "brain/inner/b.h includes shell/shell_registers.h"}));
}

}  // namespace
