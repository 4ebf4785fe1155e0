// A start folder for a benchmark: made under AI_BENCH_DIR (or the system's temporary folder) with
// its data folder, and removed at the end (kept, for a look or a profile, with AI_BENCH_KEEP=1); it
// holds the headless platform the Ai runs on.
#pragma once

#include <stdlib.h>

#include <cstdlib>
#include <filesystem>
#include <memory>
#include <stdexcept>
#include <string>

#include "platform/headless/headless_platform.h"
#include "core/ai.h"
#include "shell/connect_services.h"

class BenchHome {
 public:
  BenchHome() {
    std::filesystem::path folder = std::filesystem::temp_directory_path();
    if (const char* dir = std::getenv("AI_BENCH_DIR"); dir && *dir) folder = dir;
    std::string pattern = (folder / "ai-bench-XXXXXX").string();
    if (!mkdtemp(pattern.data())) throw std::runtime_error("cannot make a folder in " + folder.string());
    home = pattern;
    std::filesystem::create_directories(home / "data");
  }
  ~BenchHome() {
    ai.reset();
    if (const char* keep = std::getenv("AI_BENCH_KEEP"); keep && std::string(keep) == "1") return;
    std::error_code ec;
    std::filesystem::remove_all(home, ec);
  }
  BenchHome(const BenchHome&) = delete;
  BenchHome& operator=(const BenchHome&) = delete;

  // Makes the Ai on this folder, replacing one made before.
  Ai& MakeAi() {
    ai.reset();
    ai = std::make_unique<Ai>(platform, home);
    shell::ConnectShellServices(*ai);
    return *ai;
  }
  std::filesystem::path StorePath() const { return home / "data/BrainDatabase.dat"; }

  platform::HeadlessPlatform platform;
  std::filesystem::path home;
  std::unique_ptr<Ai> ai;   // made last and dropped first: it uses the platform
};
