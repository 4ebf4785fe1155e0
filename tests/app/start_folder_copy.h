// A start folder as the real program leaves it after its first start, made once per test program
// and copied for each case that changes it.
#pragma once

#include <gtest/gtest.h>

#include <cstdlib>
#include <filesystem>
#include <string>

#include "app/program_run.h"
#include "support/test_ai.h"

namespace program_run {

inline const std::filesystem::path& TemplateStartFolder() {
  static TempFolder folder;
  static bool made = false;
  if (!made) {
    RunOptions options;
    options.timeoutSeconds = 120;
    const ProgramRun run = RunAi(folder.path(), "hello\n", options);
    if (run.status != 0) ADD_FAILURE() << "first start failed\n" << run.err;
    made = true;
  }
  return folder.path();
}

inline void CopyFolder(const std::filesystem::path& from, const std::filesystem::path& to) {
  const std::string command = "cp -a '" + from.string() + "/.' '" + to.string() + "/'";
  ASSERT_EQ(std::system(command.c_str()), 0);
}

}  // namespace program_run
