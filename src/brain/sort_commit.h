// The last step of a sort that moves cells: the sorted work file takes the place of the store, and
// the training files staged beside their old names ("<old>.nntx") take their new ones
// ("<new>.nnt"). Two renaming steps cannot happen at once, so the planned moves are first written
// to a small list (data/SBCommit.dat), made durable and put in place with one rename. Whoever
// opens the store next finds a list left by a sort that was cut short, and ends that sort's work:
// when the sorted store is in place the remaining moves are made, otherwise the staged files are
// removed and the old store stays as it was (its next start sorts again).
#pragma once

#include <filesystem>
#include <functional>
#include <string>
#include <system_error>
#include <vector>

namespace brain {

struct StagedMove {
  int old = 0;   // weights/<old>.nntx, the staged copy
  int to = 0;    // weights/<to>.nnt, its place once the sorted store is in
};

// Writes the list of moves for the work file workFile (which is to become the store) durably.
// The staged files are made durable first. False when the list cannot be written.
bool WriteSortCommitList(const std::filesystem::path& home, const std::filesystem::path& workFile,
                         const std::vector<StagedMove>& moves);

// Puts the work file in place of the store (the list must be written first).
std::error_code ReplaceStoreWithWorkFile(const std::filesystem::path& home, const std::filesystem::path& workFile);

// Ends the work of a sort whose list is left in home's data folder: makes the remaining moves when
// the store is the sorted one, else removes the staged files and the work file; then removes the
// list. Gives whether a list was found and the training files that could not be put in place. A
// list that does not check (its sum, its moves no more than the store's cells and each within
// them) is ignored: it and the files it names stay as they are.
struct SortCommitEnd {
  bool found = false;
  std::vector<std::string> unmoved;   // the new names that did not get their files
  bool ignored = false;   // a list this program did not write whole: left alone, nothing done
};
SortCommitEnd FinishSortCommit(const std::filesystem::path& home);

// Called at every step of a commit (with the step's count from 1); a test stops the process there.
void SetSortCommitStepHook(std::function<void(int)> hook);

}  // namespace brain
