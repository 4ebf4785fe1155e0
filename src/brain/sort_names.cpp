/*
 * Keeps the cells whose names are still to be written as a bitmap, one bit per cell number, and
 * writes those names in ascending order. The idle, write-everything and end-of-run paths share one
 * loop and differ in when they may run and how many names they give.
 */
#include "brain/sort_names.h"

#include <algorithm>
#include <bit>
#include <utility>

#include "brain/brain_file.h"
#include "brain/store_check.h"

namespace brain {

namespace {

std::function<void(int)>& StepHook() {
  static std::function<void(int)> hook;
  return hook;
}
int given = 0;

}  // namespace

void SetPendingNamesStepHook(std::function<void(int)> hook) {
  StepHook() = std::move(hook);
  given = 0;
}

void PendingNames::Add(int n) {
  if (n < 0) return;
  const std::size_t w = std::size_t(n) >> 6;
  if (w >= bits_.size()) bits_.resize(w + 1, 0);
  const std::uint64_t bit = std::uint64_t(1) << (n & 63);
  if ((bits_[w] & bit) != 0) return;
  bits_[w] |= bit;
  // No word before from_ has a bit set, so First can scan upward from it; a lower cell added later
  // pulls it back. With only 130 pending it is 2, and adding 70 makes it 1.
  from_ = left_ == 0 ? w : std::min(from_, w);
  ++left_;
}

void PendingNames::Remove(int n) {
  if (!Has(n)) return;
  bits_[std::size_t(n) >> 6] &= ~(std::uint64_t(1) << (n & 63));
  if (--left_ == 0) Clear();
}

int PendingNames::First() {
  if (left_ == 0) return 0;
  while (from_ < bits_.size() && bits_[from_] == 0) ++from_;
  if (from_ >= bits_.size()) return 0;
  return int(from_ * 64 + std::size_t(std::countr_zero(bits_[from_])));
}

void PendingNames::Clear() {
  bits_ = {};
  from_ = 0;
  left_ = 0;
}

void DeferTrainingFileName(Ai& ai, int n) { ai.brain.NamesToGive.Add(n); }

void GivePendingName(Ai& ai, int n) {
  PendingNames& pending = ai.brain.NamesToGive;
  if (!pending.Has(n)) return;
  // The bit goes before the write, so a request for the same cell during the write returns at
  // once.
  pending.Remove(n);
  WriteOwnTrainingFileName(ai, n);
  if (StepHook()) StepHook()(++given);
}

namespace {

// Up to `most` names, in the order of their cells: a pass over the store that asks for the pages
// ahead of it.
void GiveNames(Ai& ai, std::int64_t most) {
  PendingNames& pending = ai.brain.NamesToGive;
  if (pending.empty()) return;
  RecordFile::Pass pass(ai.brain.BrainFile);
  // First is asked again each round because giving a name clears its bit; 0 means none is left.
  for (int n = pending.First(); most > 0 && n != 0; --most, n = pending.First()) {
    ai.brain.BrainFile.WritingOnwardFrom(n);
    GivePendingName(ai, n);
  }
}

}  // namespace

void GiveAllPendingNames(Ai& ai) { GiveNames(ai, ai.brain.NamesToGive.size()); }

void GivePendingNamesWhileIdle(Ai& ai) {
  if (!ai.brain.StoreCopy.Copying()) GiveNames(ai, kIdleSlice);
}

void GivePendingNamesAtEnd(Ai& ai) {
  if (ai.brain.NamesToGive.empty()) return;
  StopStoreCopy(ai);
  GiveAllPendingNames(ai);
}

}  // namespace brain
