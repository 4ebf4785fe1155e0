// Notes and tunes that cells play (the tag "playmidi"). They sound through the Ai's audio output
// on the sound worker, never on the GUI thread: a note is a synthesised tone of its pitch, as loud
// as its velocity; the instrument is named by its General MIDI program number. docs/architecture.md
// ("Notes and tunes") describes the sound and the tune syntax.
#pragma once

#include <string>
#include <string_view>

#include "core/ai.h"
#include "platform/audio.h"

namespace devices {

inline constexpr int kNoteMs = 500;         // how long a note of NewNote sounds
inline constexpr int kTuneVelocity = 100;   // the loudness of every note of a tune

// Sounds MIDI note `note` (0..127, taken to the nearest end) at velocity 0..127 (0 sounds nothing,
// as a MIDI note-on of velocity 0 is a note-off) and returns the General MIDI name of program
// `operation` (0..127, taken to the nearest end). Every mode plays the note once; the tag plays
// mode 3 as a tune and never calls this for it.
std::string NewNote(Ai& ai, int note, int velocity, int mode, int operation);

// Reads the music string whole and plays its notes one after another; a malformed or empty tune
// gives the status line "NNE: TAG:   playmidi: tune not played: " with the reason and where it is,
// and plays nothing. False then.
bool PlayMusicString(Ai& ai, std::string_view tune);

// The sound of a note: a tone of the note's pitch at 44100 Hz mono, soundMs long with a soft
// start and end, at a loudness following the velocity, then silence up to totalMs.
platform::PcmClip NoteClip(int note, int velocity, int soundMs, int totalMs);

}  // namespace devices
