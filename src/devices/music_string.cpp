#include "devices/music_string.h"

#include <cmath>
#include <optional>

namespace devices {

namespace {

constexpr int kMinOctave = 0, kMaxOctave = 8, kDefaultOctave = 4;
constexpr int kMinLength = 1, kMaxLength = 64, kDefaultLength = 4;
constexpr int kMinTempo = 32, kMaxTempo = 255, kDefaultTempo = 120;
constexpr int kMaxNumberDigits = 4;

// Semitones above C of the letters A to G.
constexpr int kLetterSemitone[] = {9, 11, 0, 2, 4, 5, 7};

char Upper(char c) { return c >= 'a' && c <= 'z' ? char(c - 'a' + 'A') : c; }
bool Digit(char c) { return c >= '0' && c <= '9'; }
bool Blank(char c) { return c == ' ' || c == '\t'; }
// A character for a message: quoted when printable, else by its code.
std::string Shown(char c) {
  if (c >= ' ' && c < 127) return std::string("'") + c + "'";
  return "code " + std::to_string(int(static_cast<unsigned char>(c)));
}

class Reader {
 public:
  explicit Reader(std::string_view text) : text_(text) {}

  MusicString Read() {
    MusicString out;
    while (Next()) {
      if (!Step()) {
        out.error = error_;
        out.errorAt = at_;
        return out;
      }
    }
    if (notes_.empty()) {
      out.error = "no note in the tune";
      return out;
    }
    out.notes = std::move(notes_);
    return out;
  }

 private:
  // Moves past blanks; false at the end.
  bool Next() {
    while (pos_ < text_.size() && Blank(text_[pos_])) ++pos_;
    return pos_ < text_.size();
  }
  char Peek() { return Next() ? Upper(text_[pos_]) : '\0'; }

  bool Fail(std::string why) {
    error_ = std::move(why);
    return false;
  }
  // The fault lies at the next character that is not a blank (past the end when there is none).
  bool FailAhead(std::string why) {
    Next();
    at_ = pos_ + 1;
    return Fail(std::move(why));
  }

  // A number of up to four digits, nothing when none follows. A fault found with it lies where
  // it begins, or where it was looked for.
  std::optional<int> Number() {
    Next();
    at_ = pos_ + 1;
    if (pos_ >= text_.size() || !Digit(text_[pos_])) return std::nullopt;
    int value = 0, digits = 0;
    while (pos_ < text_.size() && Digit(text_[pos_])) {
      if (++digits > kMaxNumberDigits) return -1;
      value = value * 10 + (text_[pos_++] - '0');
    }
    return value;
  }
  bool Bounded(std::optional<int> n, int low, int high, const char* what, int& into) {
    if (!n) return Fail(std::string(what) + " needs a number");
    if (*n < low || *n > high)
      return Fail(std::string(what) + " must be " + std::to_string(low) + " to " + std::to_string(high));
    into = *n;
    return true;
  }

  // The length of a note or rest: an optional 1..64 (the default length without one) and dots.
  bool Length(double& ms) {
    int length = length_;
    if (const auto n = Number()) {
      if (!Bounded(n, kMinLength, kMaxLength, "a length", length)) return false;
    }
    ms = Dotted(length);
    return true;
  }

  // The milliseconds of a note of the length at the tempo, with the dots that follow: each dot
  // adds half of what the one before added.
  double Dotted(int length) {
    double ms = 240000.0 / (double(tempo_) * length);
    for (double extra = ms / 2; Peek() == '.'; extra /= 2) {
      ++pos_;
      ms += extra;
    }
    return ms;
  }

  void Add(int note, double ms) {
    TuneNote n;
    n.note = note;
    n.totalMs = int(std::lround(ms));
    n.soundMs = note == TuneNote::kRest ? 0 : int(std::lround(ms * articulation_));
    notes_.push_back(n);
  }

  bool Step() {
    at_ = pos_ + 1;
    const char c = Upper(text_[pos_++]);
    double ms = 0;
    if (c >= 'A' && c <= 'G') {
      int note = 12 * (octave_ + 1) + kLetterSemitone[c - 'A'];
      if (pos_ < text_.size() && (text_[pos_] == '#' || text_[pos_] == '+')) ++pos_, ++note;
      else if (pos_ < text_.size() && text_[pos_] == '-') ++pos_, --note;
      if (!Length(ms)) return false;
      Add(note, ms);
      return true;
    }
    switch (c) {
      case 'N': {
        int note = 0;
        if (!Bounded(Number(), 0, 127, "a note number", note)) return false;
        Add(note, Dotted(length_));
        return true;
      }
      case 'R':
      case 'P':
        if (!Length(ms)) return false;
        Add(TuneNote::kRest, ms);
        return true;
      case 'O':
        return Bounded(Number(), kMinOctave, kMaxOctave, "an octave", octave_);
      case '>':
        if (octave_ == kMaxOctave) return Fail("no octave above " + std::to_string(kMaxOctave));
        ++octave_;
        return true;
      case '<':
        if (octave_ == kMinOctave) return Fail("no octave below " + std::to_string(kMinOctave));
        --octave_;
        return true;
      case 'L':
        return Bounded(Number(), kMinLength, kMaxLength, "a length", length_);
      case 'T':
        return Bounded(Number(), kMinTempo, kMaxTempo, "a tempo", tempo_);
      case 'M': {
        const char style = Peek();
        if (style == 'L') articulation_ = 1.0;
        else if (style == 'N') articulation_ = 7.0 / 8;
        else if (style == 'S') articulation_ = 3.0 / 4;
        else return FailAhead("M must be followed by L, N or S");
        ++pos_;
        return true;
      }
      default:
        return Fail("unknown character " + Shown(c));
    }
  }

  std::string_view text_;
  std::size_t pos_ = 0, at_ = 0;
  int octave_ = kDefaultOctave, length_ = kDefaultLength, tempo_ = kDefaultTempo;
  double articulation_ = 7.0 / 8;
  std::vector<TuneNote> notes_;
  std::string error_;
};

}  // namespace

MusicString ReadMusicString(std::string_view tune) { return Reader(tune).Read(); }

}  // namespace devices
