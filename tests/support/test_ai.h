// A fresh Ai on the headless backend in a temporary start folder, removed afterwards.
#pragma once

#include <filesystem>
#include <memory>
#include <string>
#include <vector>

#include "brain/brain_cell.h"
#include "platform/headless/headless_platform.h"
#include "core/ai.h"

// A new folder for a test, removed with what it holds when the object goes. It lies in memory where
// the machine has a folder there (/dev/shm, else $XDG_RUNTIME_DIR, when it is a tmpfs) and memory
// to spare, else in the temporary folder; AI_TEST_SCRATCH names another place (test_ai.cpp). A test
// that kills a process needs what was written, not the disk's platter: a kill loses nothing that
// was written, and in memory the program's syncs cost nothing, so no test waits on a busy disk.
class TempFolder {
 public:
  TempFolder();
  ~TempFolder();
  TempFolder(const TempFolder&) = delete;
  TempFolder& operator=(const TempFolder&) = delete;
  const std::filesystem::path& path() const { return path_; }

 private:
  std::filesystem::path path_;
};

class TestAi {
 public:
  explicit TestAi(unsigned seed = 1);

  Ai& ai() { return *ai_; }
  platform::HeadlessPlatform& platform() { return platform_; }
  const std::filesystem::path& home() const { return folder_.path(); }

  // Opens data/BrainDatabase.dat (creating the data folder) as start-up does.
  void OpenStore();
  // A copy of cell n as the store holds it, blank when the file does not hold it (the record
  // buffer is left as it was).
  brain::BrainCell Cell(int n);
  // Writes a cell through the record buffer.
  void PutCell(int n, const brain::BrainCell& cell);
  // The status lines shown so far, oldest first.
  std::vector<std::string> StatusLines();
  // Forgets the status lines shown so far (the repeat rule still compares with the last one).
  void ClearStatusLines() { platform_.headlessUi().ClearStatusLines(); }
  // Moves virtual time on, firing timers on the way.
  void Advance(std::int64_t ms) { platform_.headlessLoop().Advance(ms); }

 private:
  TempFolder folder_;
  platform::HeadlessPlatform platform_;
  std::unique_ptr<Ai> ai_;
};
