// A fresh Ai on the headless backend in a temporary start folder, removed afterwards.
#pragma once

#include <filesystem>
#include <memory>
#include <string>
#include <vector>

#include "brain/brain_cell.h"
#include "platform/headless/headless_platform.h"
#include "core/ai.h"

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
