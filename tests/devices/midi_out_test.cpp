// Notes and tunes of the tag "playmidi": the instrument named, the notes handed to the recording
// sink from the sound worker, the music-string syntax and the refusal of a malformed tune.
#include <gtest/gtest.h>

#include <cmath>

#include "devices/gm_instruments.h"
#include "devices/midi_out.h"
#include "devices/music_string.h"
#include "devices/sound_worker.h"
#include "engine/tag_fixture.h"

namespace {

double NoteHz(int note) { return 440.0 * std::exp2((note - 69) / 12.0); }

int Peak(const platform::PcmClip& clip) {
  int peak = 0;
  for (const std::int16_t s : clip.samples) peak = std::max(peak, std::abs(int(s)));
  return peak;
}

class PlayMidiTest : public TagTest {
 protected:
  platform::RecordingAudioSink& sink() { return t.platform().recordedAudio(); }
  // Waits for the sound worker and gives what it handed to the sink.
  std::vector<platform::PcmClip> Played() {
    devices::SoundWorkerOf(ai()).WaitIdle();
    return sink().Clips();
  }
  void Play(std::string_view output, int mode, int operation, std::string_view note, std::string_view tune = "") {
    brain::BrainCell c;
    c.Translation1 = mode;
    c.Translation2 = operation;
    c.Translation7 = note;
    c.Translation10 = tune;
    Run("<playmidi>", output, c);
  }
};

TEST_F(PlayMidiTest, ANoteSoundsAtItsPitchAndLoudnessAndNamesTheInstrument) {
  Play("001100100", 0, 40, "60");   // velocity 100, middle C, program 40
  EXPECT_EQ(ai().shell.MiscVar, "Violin");
  EXPECT_EQ(ai().engine.SwopVar, "Violin") << "an empty SwopVar takes the name";
  const auto clips = Played();
  ASSERT_EQ(clips.size(), 1u);
  EXPECT_NEAR(platform::MeasureFrequency(clips[0]), NoteHz(60), 0.5);
  EXPECT_NEAR(clips[0].Seconds(), devices::kNoteMs / 1000.0, 0.001);
  EXPECT_NEAR(Peak(clips[0]), 16000 * 100 / 127, 200);
}

TEST_F(PlayMidiTest, OutOfRangeValuesAreHalvedOrTakenToTheEnds) {
  struct Case {
    const char* output;
    int operation;
    const char* note;
    const char* instrument;
    int heardNote;   // -1: nothing sounds
    int velocity;
  };
  const Case cases[] = {
      // 511 halved to 255 and to 127; note 300 halved to 150 and to 75; program 200 kept at 127.
      {"111111111", 200, "300", "Gunshot", 75, 127},
      // Note 600 is still 150 after two halvings: the highest note is played.
      {"000000001", 0, "600", "Acoustic Grand Piano", 127, 1},
      {"000100000", -7, "21", "Acoustic Grand Piano", 21, 32},
      // Velocity 0 is a note-off: nothing sounds, the instrument is still named.
      {"000000000", 73, "69", "Flute", -1, 0},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.instrument);
    sink().ClearClips();
    ai().engine.SwopVar = "kept";
    Play(c.output, 1, c.operation, c.note);
    EXPECT_EQ(ai().shell.MiscVar, c.instrument);
    EXPECT_EQ(ai().engine.SwopVar, "kept");
    const auto clips = Played();
    if (c.heardNote < 0) {
      EXPECT_TRUE(clips.empty());
      continue;
    }
    ASSERT_EQ(clips.size(), 1u);
    EXPECT_NEAR(platform::MeasureFrequency(clips[0]), NoteHz(c.heardNote), NoteHz(c.heardNote) * 0.002);
    EXPECT_NEAR(Peak(clips[0]), 16000 * c.velocity / 127, 200);
  }
}

TEST_F(PlayMidiTest, ModeThreePlaysTheTuneOfFieldTenOnTheSoundWorker) {
  Play("000000101", 3, 0, "", "t120 o4 l4 C D e8 r8 >c. ML A2");
  EXPECT_EQ(ai().engine.SwopVar, "") << "a tune names no instrument";
  const auto clips = Played();
  struct Heard {
    int note;   // -1: a rest
    double seconds, sounding;
  };
  // At 120 a quarter note lasts half a second; a note sounds 7/8 of its length unless legato.
  const Heard heard[] = {{60, 0.5, 0.4375}, {62, 0.5, 0.4375}, {64, 0.25, 0.21875},
                         {-1, 0.25, 0},     {72, 0.75, 0.65625}, {81, 1.0, 1.0}};
  ASSERT_EQ(clips.size(), std::size(heard));
  for (std::size_t k = 0; k < clips.size(); ++k) {
    SCOPED_TRACE(k);
    EXPECT_NEAR(clips[k].Seconds(), heard[k].seconds, 0.001);
    std::size_t last = 0;
    for (std::size_t i = 0; i < clips[k].samples.size(); ++i)
      if (clips[k].samples[i] != 0) last = i;
    EXPECT_NEAR(double(last) / clips[k].rate, heard[k].sounding, 0.002);
    if (heard[k].note >= 0) {   // the pitch, measured over the middle of the sounding part
      platform::PcmClip middle = clips[k];
      middle.samples.assign(clips[k].samples.begin() + std::ptrdiff_t(last / 4), clips[k].samples.begin() + std::ptrdiff_t(last * 3 / 4));
      EXPECT_NEAR(platform::MeasureFrequency(middle), NoteHz(heard[k].note), 0.5);
    }
  }
}

TEST_F(PlayMidiTest, AMalformedTuneGivesAStatusLineAndPlaysNothing) {
  struct Case {
    const char* tune;
    const char* reason;
  };
  const Case cases[] = {
      {"", "no note in the tune"},   // (a repeated status line is not shown twice)
      {"C D H E", "unknown character 'H' at character 5"},
      {"O9 C", "an octave must be 0 to 8 at character 2"},
      {"L0C", "a length must be 1 to 64 at character 2"},
      {"L C", "a length needs a number at character 3"},
      {"C0", "a length must be 1 to 64 at character 2"},
      {"C D L", "a length needs a number at the end of the tune"},
      {"T20 C", "a tempo must be 32 to 255 at character 2"},
      {"N 128", "a note number must be 0 to 127 at character 3"},
      {"C99999", "a length must be 1 to 64 at character 2"},
      {"MX C", "M must be followed by L, N or S at character 2"},
      {"C M", "M must be followed by L, N or S at the end of the tune"},
      {"O0 C <C", "no octave below 0 at character 6"},
      {"O8 >C", "no octave above 8 at character 4"},
      {"T200 L8", "no note in the tune"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.tune);
    t.ClearStatusLines();
    sink().ClearClips();
    Play("000000101", 3, 0, "", c.tune);
    EXPECT_TRUE(Shown(std::string("NNE: TAG:   playmidi: tune not played: ") + c.reason))
        << ::testing::PrintToString(t.StatusLines());
    EXPECT_TRUE(Played().empty());
  }
}

TEST_F(PlayMidiTest, WithoutASoundWorkerNothingPlaysOnTheGuiThread) {
  devices::SoundWorkerOf(ai()).RefuseThreads(true);
  Play("001100100", 0, 0, "60");
  EXPECT_TRUE(devices::PlayMusicString(ai(), "C D E"));
  EXPECT_EQ(ai().shell.MiscVar, "Acoustic Grand Piano");
  EXPECT_TRUE(sink().Clips().empty());
}

TEST(MusicString, NotesLengthsDotsAndRests) {
  const devices::MusicString m = devices::ReadMusicString("c#16 D-2. n69.. P16 ms b L8 MN g+ O2 f");
  ASSERT_EQ(m.error, "");
  struct Step {
    int note, soundMs, totalMs;
  };
  const Step expected[] = {
      {61, 109, 125},    // C sharp, a sixteenth: 125 ms at the default tempo 120, 7/8 of it sounding
      {61, 1313, 1500},  // D flat, a dotted half
      {69, 766, 875},    // note number 69 at the default quarter, two dots: 500 + 250 + 125
      {-1, 0, 125},      // a rest
      {71, 375, 500},    // staccato: three quarters sound
      {68, 219, 250},    // default length 8, normal again
      {41, 219, 250},    // F of octave 2
  };
  ASSERT_EQ(m.notes.size(), std::size(expected));
  for (std::size_t k = 0; k < m.notes.size(); ++k) {
    SCOPED_TRACE(k);
    EXPECT_EQ(m.notes[k].note, expected[k].note);
    EXPECT_EQ(m.notes[k].soundMs, expected[k].soundMs);
    EXPECT_EQ(m.notes[k].totalMs, expected[k].totalMs);
  }
}

TEST(GmInstruments, NamesEveryProgramAndTakesOthersToTheEnds) {
  EXPECT_EQ(devices::GmInstrumentName(0), "Acoustic Grand Piano");
  EXPECT_EQ(devices::GmInstrumentName(56), "Trumpet");
  EXPECT_EQ(devices::GmInstrumentName(127), "Gunshot");
  EXPECT_EQ(devices::GmInstrumentName(-1), "Acoustic Grand Piano");
  EXPECT_EQ(devices::GmInstrumentName(1000), "Gunshot");
  for (int p = 0; p < 128; ++p) EXPECT_FALSE(devices::GmInstrumentName(p).empty()) << p;
}

}  // namespace
