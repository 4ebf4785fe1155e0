// Tunes written as music strings: note letters with lengths, octaves, tempo and rests, in the
// notation of the classic PLAY statement (docs/architecture.md, "Notes and tunes", gives the
// whole syntax). A tune is read whole before anything plays, so a malformed one plays nothing.
#pragma once

#include <cstddef>
#include <string>
#include <string_view>
#include <vector>

namespace devices {

// One step of a tune: a MIDI note number (or a rest), sounding for soundMs of its totalMs.
struct TuneNote {
  static constexpr int kRest = -1;
  int note = kRest;
  int soundMs = 0;
  int totalMs = 0;
};

struct MusicString {
  std::vector<TuneNote> notes;
  std::string error;        // empty when the tune was read
  // The character (from 1) where the fault is: the wrong character, or the first of a wrong number,
  // or where a missing one was looked for (one past the last when the tune ends there); 0 for the
  // tune as a whole.
  std::size_t errorAt = 0;
};

// Reads a music string; on an error `notes` is empty. A tune without a note or rest is an error.
MusicString ReadMusicString(std::string_view tune);

}  // namespace devices
