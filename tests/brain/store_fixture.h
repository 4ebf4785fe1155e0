// Small stores for the maintenance tests: a header, cells of chosen types and links, whole-file
// snapshots to prove a store unchanged.
#pragma once

#include <filesystem>
#include <fstream>
#include <iterator>
#include <string>
#include <vector>

#include "brain/brain_cell.h"
#include "brain/brain_registers.h"
#include "support/test_ai.h"

namespace store_fixture {

// Writes header cell 1 with the last cell number and the last number of the last sort.
inline void PutHeader(TestAi& t, int last, int lastSorted = 0) {
  brain::BrainCell h = t.Cell(brain::kHeaderCell);
  h.NodeToCell[0] = last;
  h.NodeToNode[0] = lastSorted;
  h.Translation1 = last;
  t.PutCell(brain::kHeaderCell, h);
}

// Cells 1..last, all empty, with the header saying last (a store as a fresh start leaves it).
inline void EmptyStore(TestAi& t, int last, int lastSorted = 0) {
  brain::BrainCell empty;
  for (int n = 1; n <= last; ++n) t.PutCell(n, empty);
  PutHeader(t, last, lastSorted);
}

inline brain::BrainCell Typed(int type, const std::string& word) {
  brain::BrainCell c;
  c.Translation4 = type;
  c.Translation6 = word;
  return c;
}

inline std::string FileBytes(const std::filesystem::path& p) {
  std::ifstream in(p, std::ios::binary);
  return std::string((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
}

inline std::string StoreBytes(TestAi& t) { return FileBytes(t.home() / "data" / "BrainDatabase.dat"); }

inline void WriteFile(const std::filesystem::path& p, const std::string& text) {
  std::filesystem::create_directories(p.parent_path());
  std::ofstream(p, std::ios::binary) << text;
}

}  // namespace store_fixture

namespace store_fixture {

// Whether a debug line holds text (trace lines need DebugMode 1).
inline bool Traced(TestAi& t, const std::string& text) {
  for (const auto& line : t.platform().recordedDebug().lines)
    if (line.find(text) != std::string::npos) return true;
  return false;
}

// The main window with its input box (control 2).
inline platform::WindowId MainWindow(TestAi& t, const std::string& input = "") {
  auto& ui = t.platform().ui();
  const platform::WindowId w = ui.OpenWindow({"Ai", {0, 0, 630, 240}}, [](const platform::Event&) {});
  ui.AddControl(w, {2, platform::ControlKind::Edit, {0, 0, 600, 20}});
  ui.SetText(w, 2, input);
  t.ai().shell.AiWin = w;
  return w;
}

}  // namespace store_fixture
