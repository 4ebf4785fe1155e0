// Beeps and speech: the tones of the event cells and of the matrix file, the "beep" keyword, and
// speech through the real espeak-ng engine in each mode, all read back from the recording sink.
#include <gtest/gtest.h>

#include "brain/brain_file.h"
#include "core/text_file.h"
#include "devices/media.h"
#include "devices/sound_worker.h"
#include "devices/speech.h"
#include "engine/nine_digit_code.h"
#include "keywords/keyword_fixture.h"

namespace {

// Fixture for the sound tests: they call the device code through ai() and then judge it by the
// clips in the recording sink. Clips pile up until ClearClips, so a test with several stages
// clears the sink between them or counts the total.
class SoundsTest : public KeywordTest {
 protected:
  platform::RecordingAudioSink& sink() { return t.platform().recordedAudio(); }
  // The frequencies of the clips played so far, rounded to whole hertz.
  std::vector<int> Tones() {
    std::vector<int> out;
    // Each measured frequency is rounded to the nearest multiple of 3, which absorbs small
    // measuring errors: 440 / 3 is 146.67, rounds to 147 and reads as 441. Expected tones must
    // therefore be multiples of 3.
    for (const auto& clip : sink().Clips()) out.push_back(int(std::lround(platform::MeasureFrequency(clip) / 3.0) * 3));
    return out;
  }
  // Writes the codes from cell 1000 upwards and empties InputCode in the remaining cells up to
  // 2000, so no code left by an earlier stage can sound. The cell is read first so that its other
  // fields survive the write.
  void SetToneCells(const std::vector<std::string>& codes) {
    for (int n = 1000; n <= 2000; ++n) {
      const std::size_t k = std::size_t(n - 1000);
      brain::BrainCell c = t.Cell(n);
      c.InputCode = k < codes.size() ? codes[k] : "";
      t.PutCell(n, c);
    }
  }
};

// A code is read as a binary number and sounds at 30 hertz per unit: 101 is 5, so 150 Hz, and 111
// is 7, so 210 Hz. The repeats in cells 1001 and 1003 add no tone. The closing tone lasts twice as
// long as an event tone, and BeepCellPos ends on 1002, the cell of the last new tone.
TEST_F(SoundsTest, BeepAudioPlaysDistinctEventToneThenTheClosingTone) {
  SetToneCells({"000000101", "000000101", "000000111", "000000101"});
  devices::BeepAudio(ai());
  EXPECT_EQ(Tones(), (std::vector<int>{150, 210, 111}));
  const auto clips = sink().Clips();
  EXPECT_NEAR(clips[0].Seconds(), 0.098, 0.001);
  EXPECT_NEAR(clips[2].Seconds(), 0.196, 0.001);
  EXPECT_EQ(ai().devices.BeepCellPos, 1002);
}

// KeywordFileParam serves as the pitch and KeywordF10 as the length in milliseconds, so "3000" and
// "500" give half a second at 3000 Hz ahead of the event tone.
TEST_F(SoundsTest, BeepAudioFirstSoundsTheLastKeywordsTone) {
  struct Case {
    const char *f9, *f10;
    std::vector<int> tones;
  };
  const Case cases[] = {
      {"3000", "500", {3000, 150, 111}},
      {"", "", {150, 111}},              // no tone of 0 hertz
      {"notes.txt", "500", {150, 111}},  // a file name is no pitch
  };
  for (const Case& c : cases) {
    sink().ClearClips();
    SetToneCells({"000000101"});
    // The scan position outlives a call, so each case puts it back to the cell that holds its
    // single code.
    ai().devices.BeepCellPos = 1000;
    ai().keywords.KeywordFileParam = c.f9;
    ai().keywords.KeywordF10 = c.f10;
    devices::BeepAudio(ai());
    EXPECT_EQ(Tones(), c.tones) << c.f9;
    // Only with three tones is the first clip the keyword's own; in the other cases clip 0 is the
    // event tone, which has a different length.
    if (c.tones.size() == 3) {
      EXPECT_NEAR(sink().Clips()[0].Seconds(), 0.5, 0.001);
    }
  }
}

// The values 2 to 10 in cells 1000 to 1008 stand for 60 to 300 Hz. Seven of them play before the
// closing tone, and the next run begins at cell 1007, whose value 9 gives 270 Hz.
TEST_F(SoundsTest, BeepAudioStopsAfterSevenTonesAndStartsThereNextTime) {
  std::vector<std::string> codes;
  for (int v = 2; v <= 10; ++v) codes.push_back(engine::ConvertToBinary09(v));
  SetToneCells(codes);
  devices::BeepAudio(ai());
  EXPECT_EQ(Tones(), (std::vector<int>{60, 90, 120, 150, 180, 210, 240, 111}));
  EXPECT_EQ(ai().devices.BeepCellPos, 1007);   // the eighth distinct tone, played first next time
  sink().ClearClips();
  SetToneCells(codes);
  devices::BeepAudio(ai());
  EXPECT_EQ(Tones().front(), 270);
  ai().devices.BeepCellPos = 1995;
  sink().ClearClips();
  SetToneCells(codes);
  devices::BeepAudio(ai());
  EXPECT_EQ(Tones().front(), 60);   // above 1993 the scan starts again at 1000
}

TEST_F(SoundsTest, MatrixLinesBecomeSixTonesEach) {
  std::filesystem::create_directories(t.home() / "weights");
  // Asserted, because a missing file plays nothing and the tone check would then fail for the
  // wrong reason.
  ASSERT_TRUE(ai_text::WriteLines(t.home() / "weights" / "6PMatrix.txt", {"3456", "5"}));
  devices::Play6PMatrix(ai());
  EXPECT_EQ(Tones(), (std::vector<int>{7368, 4368, 1368, 1368, 1368, 1368}));
  // While the event list is on, its file is used instead; a missing file plays nothing.
  sink().ClearClips();
  // No event file was written, while 6PMatrix.txt is still there, so silence also proves that
  // there is no fallback to the matrix file.
  ai().engine.NNEEventOn = 1;
  devices::Play6PMatrix(ai());
  EXPECT_TRUE(sink().Clips().empty());
}

TEST_F(SoundsTest, BeepKeywordAndTheR2D2Switch) {
  Run("beep", Fields{.f9 = "440", .f10 = "50"});
  ASSERT_EQ(sink().Clips().size(), 1u);
  // 50 ms at 22050 samples a second is 1102.5 frames; the half frame is dropped.
  EXPECT_EQ(sink().Clips()[0].Frames(), 1102u);
  EXPECT_EQ(Tones(), (std::vector<int>{441}));
  sink().ClearClips();
  Run("beep", Fields{.f9 = "", .f10 = ""});   // 0 Hz for 0 ms: nothing sounds
  EXPECT_TRUE(sink().Clips().empty());
  Run("r2d2on");
  EXPECT_EQ(ai().devices.R2D2On, 1);
  Run("r2d2off");
  EXPECT_EQ(ai().devices.R2D2On, 0);
}

// ---- Speech. ----

TEST(EspeakSynth, HelloIsAboutHalfASecondOfSound) {
  // The real engine decides the exact length of the speech, so the limits are wide and the second
  // sentence is only compared with the first.
  platform::EspeakSynth engine;
  platform::PcmClip clip;
  ASSERT_TRUE(engine.Synthesize("hello", 0, clip));
  EXPECT_EQ(clip.channels, 1);
  EXPECT_GT(clip.rate, 8000);
  EXPECT_GT(clip.Seconds(), 0.2);
  EXPECT_LT(clip.Seconds(), 1.5);
  platform::PcmClip longer;
  ASSERT_TRUE(engine.Synthesize("hello there, this is a much longer sentence to say", 0, longer));
  EXPECT_GT(longer.Seconds(), 2 * clip.Seconds());
}

// Adds views of the main timer and of the debug notices. NoticeSeen searches everything recorded
// so far, so the text it is given must be specific enough not to match an earlier notice.
class SpeechTest : public SoundsTest {
 protected:
  bool MainTimer() { return t.platform().headlessLoop().TimerRunning(ai().shell.AiWin, 1); }
  bool NoticeSeen(const std::string& text) {
    for (const auto& line : t.platform().recordedDebug().lines)
      if (line.find(text) != std::string::npos) return true;
    return false;
  }
};

// An engine that cannot speak.
class MuteEngine final : public platform::SpeechSynth {
 public:
  // Reports failure and leaves the clip untouched.
  bool Synthesize(std::string_view, int, platform::PcmClip&) override { return false; }
};

TEST_F(SpeechTest, ModeOneSpeaksBeforeReturningAndLeavesTheMainTimer) {
  devices::Speak(ai(), "hello", 0, 1);
  EXPECT_EQ(sink().Clips().size(), 1u);
  EXPECT_EQ(ai().devices.SpeakText, "");
  EXPECT_FALSE(MainTimer());
  // Mode 3 while a file is read into the input is mode 1.
  ai().devices.SpeakSyncSetting = 1;
  devices::Speak(ai(), "hello", 0, 3);
  EXPECT_EQ(sink().Clips().size(), 2u);
  EXPECT_FALSE(MainTimer());
}

TEST_F(SpeechTest, ModeZeroReturnsAtOnceAndRestartsTheMainTimerFromTheText) {
  devices::Speak(ai(), "hello", 0, 0);
  EXPECT_TRUE(MainTimer());
  // Waits for the worker without running the GUI loop. The order matters: only PumpPending
  // afterwards delivers the end of speech, so SpeakText must still be full in between.
  devices::SoundWorkerOf(ai()).WaitIdle();
  EXPECT_EQ(ai().devices.SpeakText, "hello");   // emptied on the GUI thread, not by the worker
  t.platform().headlessLoop().PumpPending();
  EXPECT_EQ(ai().devices.SpeakText, "");
  ASSERT_EQ(sink().Clips().size(), 1u);
  EXPECT_GT(sink().Clips()[0].Seconds(), 0.2);
}

TEST_F(SpeechTest, ModesTwoAndThreeWaitForTheEnd) {
  // The notice expected below names 3 seconds for this text of 100 characters; check that number
  // again if the length changes.
  const std::string text(100, 'a');
  for (int mode : {2, 3}) {
    sink().ClearClips();
    devices::Speak(ai(), text, 0, mode);
    EXPECT_EQ(ai().devices.SpeakText, "");
    EXPECT_EQ(sink().Clips().size(), 1u);
    EXPECT_TRUE(NoticeSeen("Waiting for Speech to finish...SMode: " + std::to_string(mode) + ", timer kickstart in: 3 seconds"));
  }
}

// The first two calls return at once and the GUI loop is never pumped here, so the mode 2 call has
// to wait until all three clips are played. Had the end of "one" released it, fewer clips could be
// there.
TEST_F(SpeechTest, UtterancesQueueAndOnlyTheLastOneFreesTheWait) {
  devices::Speak(ai(), "one", 0, 0);
  devices::Speak(ai(), "two", 0, 0);
  devices::Speak(ai(), "three", 0, 2);
  EXPECT_EQ(ai().devices.SpeakText, "");
  EXPECT_EQ(sink().Clips().size(), 3u);
}

TEST_F(SpeechTest, AnEngineThatCannotSpeakRejectsTheTextAndFreesTheCaller) {
  MuteEngine mute;
  t.platform().UseSpeech(&mute);
  for (int mode : {1, 2}) {
    // Emptied for each mode, so that the message checked below comes from this call and not from
    // the one before.
    ai().shell.LogFields[3].clear();
    devices::Speak(ai(), "hello", 0, mode);
    EXPECT_EQ(ai().devices.SpeakText, "");
    EXPECT_EQ(ai().shell.LogFields[3], "problem creating Com Object for speech, text rejected: hello");
  }
  EXPECT_TRUE(sink().Clips().empty());
  // The platform was handed the address of a local object, so the engine is set back before that
  // object goes out of scope.
  t.platform().UseSpeech(nullptr);
}

// Mode 2 waits for the end of the speech, which cannot come when no thread runs; the call must
// still return, with the text dropped and the error shown.
TEST_F(SpeechTest, AThreadThatCannotStartDoesNotHang) {
  devices::SoundWorkerOf(ai()).RefuseThreads(true);
  devices::Speak(ai(), "hello", 0, 2);
  EXPECT_EQ(ai().devices.SpeakText, "");
  EXPECT_TRUE(sink().Clips().empty());
  // The error may appear as a status line or as a message box, and either one is enough.
  bool shown = false;
  for (const auto& line : t.StatusLines()) shown |= line.find("Error: could not create thread") != std::string::npos;
  for (const auto& box : ui().MessageBoxes()) shown |= box.text == "Error: could not create thread";
  EXPECT_TRUE(shown);
}

}  // namespace
