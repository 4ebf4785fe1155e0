// MIDI input: the start and stop commands, the message split, the note cells and their input
// codes, the queue between the driver's thread and the GUI thread, and the real RtMidi path over
// a JACK server with the dummy driver.
#include <gtest/gtest.h>

#include <atomic>
#include <thread>

#include "devices/jack_server.h"
#include "devices/midi_input.h"
#include "keywords/keyword_fixture.h"
#include "platform/lazy_devices.h"
#include "platform/rtmidi_devices.h"
#include "shell/midi_check.h"

namespace {

class MidiTest : public KeywordTest {
 protected:
  void SetUp() override {
    KeywordTest::SetUp();
    midi().count = 1;
  }
  platform::SimulatedMidi& midi() { return t.platform().simulatedMidi(); }
  void Pump() { t.platform().headlessLoop().PumpPending(); }
  bool Traced(const std::string& text) {
    for (const auto& line : t.platform().recordedDebug().lines)
      if (line.find(text) != std::string::npos) return true;
    return false;
  }
  bool StatusSeen(const std::string& text) {
    for (const auto& line : t.StatusLines())
      if (line.find(text) != std::string::npos) return true;
    return false;
  }
  // Store cells up to n, so that notes reach them.
  void GrowStoreTo(int n) {
    while (ai().brain.BDLastEntry < n) AddWord("w" + std::to_string(ai().brain.BDLastEntry));
  }
  int StartInput(const std::string& f7) { return Run("midistartinput", Fields{.f7 = f7}); }
  // A note played on a keyboard plugged into a running JACK server reaches cell 2060 through the
  // given devices and the GUI thread, and the input stops again.
  void NoteOverJackReachesItsCell(JackServer& jack, platform::MidiDevices& devices);
};

TEST(MidiSplitMsg, PacksStatusNoteAndVelocity) {
  TestAi t;
  struct Case { std::int32_t m; int status, note, velocity; };
  const Case cases[] = {{0x643C90, 0x90, 60, 100}, {0x003C80, 0x80, 60, 0}, {0x7F01B0, 0xB0, 1, 127}, {-5, 0, 0, 0}};
  for (const Case& c : cases) {
    devices::MidiSplitMsg(t.ai(), c.m);
    EXPECT_EQ(t.ai().devices.MidiStatus, c.status);
    EXPECT_EQ(t.ai().devices.MidiNote, c.note);
    EXPECT_EQ(t.ai().devices.MidiVelocity, c.velocity);
  }
}

TEST_F(MidiTest, StartInputTakesF7AsStartCellOr1630) {
  GrowStoreTo(2100);
  struct Case { const char* f7; int start; };
  for (const Case& c : {Case{"2000", 2000}, Case{"", 1630}, Case{"1", 1630}, Case{"99999", 1630}}) {
    StartInput(c.f7);
    EXPECT_EQ(ai().devices.MidiStartCell, c.start) << c.f7;
  }
  EXPECT_EQ(LastStatus(), "KEY: MIDI:  Start code: 0 1 0 0 0 0, start cell: 1630");
  EXPECT_TRUE(midi().IsOpen());
  Run("midistopinput");
  EXPECT_EQ(LastStatus(), "KEY: MIDI:  Stop code: 0 0 0 0");
  EXPECT_FALSE(midi().IsOpen());
  Run("midistopinput");   // closing again only reports failures
  EXPECT_EQ(LastStatus(), "KEY: MIDI:  Stop code: 1 1 1 1");
}

TEST_F(MidiTest, WithNoDeviceTheStatusSaysNothingAndTheOpenFails) {
  midi().count = 0;
  StartInput("1000");
  EXPECT_TRUE(StatusSeen("RX:  MIDI:  device: NOTHING"));
  EXPECT_EQ(LastStatus(), "KEY: MIDI:  Start code: 1 0 1 1 1 1, start cell: 1000");
  EXPECT_FALSE(midi().IsOpen());
}

TEST_F(MidiTest, NoteActivatesItsCellWithTheVelocityAsCodeOnTheGuiThread) {
  GrowStoreTo(2100);
  StartInput("2000");
  std::thread driver([&] { midi().Send(0x90, 60, 100); });   // the driver's own thread
  driver.join();
  // Nothing touched the cells on the driver's thread: the message waits for the GUI thread.
  EXPECT_FALSE(Traced("MidiInProc NNActivateCell"));
  Pump();
  EXPECT_TRUE(Traced("MidiInProc NNActivateCell...ProcessCellNumber: 2060"));
  EXPECT_TRUE(Traced("NNUseThisCode from Ai input: 001100100"));
  EXPECT_TRUE(StatusSeen("RX:  MIDI:  type: 144, value: 100, in: 001100100, ac: 2060"));
  EXPECT_EQ(ai().pipeline.ToPrint, "");
  EXPECT_EQ(ai().engine.NNUseThisCode, "");
  EXPECT_EQ(ai().pipeline.InputBusy, 0);

  // A note off (velocity 0) reaches the same cell with code 000000000.
  midi().Send(0x80, 60, 0);
  Pump();
  EXPECT_TRUE(StatusSeen("RX:  MIDI:  type: 128, value: 0, in: 000000000, ac: 2060"));
}

TEST_F(MidiTest, NotesZeroAndOneAndNotesPastTheStoreActivateNothing) {
  GrowStoreTo(2100);
  StartInput("2000");
  midi().Send(0x90, 0, 50);
  midi().Send(0x90, 1, 50);
  midi().Send(0x90, 127, 50);   // 2127 is past the store
  Pump();
  EXPECT_FALSE(Traced("MidiInProc NNActivateCell"));
}

TEST_F(MidiTest, NotesDuringAnInputWaitAndTheOverflowIsCounted) {
  GrowStoreTo(2100);
  StartInput("2000");
  ai().pipeline.InputBusy = 1;   // an input is being processed
  for (int k = 0; k < int(platform::kMidiQueueCapacity) + 3; ++k) midi().Send(0x90, 10, std::uint8_t(k % 128));
  Pump();
  EXPECT_FALSE(Traced("MidiInProc NNActivateCell"));
  EXPECT_EQ(midi().queue().Overflow(), 3);
  ai().pipeline.InputBusy = 0;
  devices::MidiInPump(ai());
  int handled = 0;
  for (const auto& line : t.platform().recordedDebug().lines)
    handled += line.find("MidiInProc NNActivateCell...ProcessCellNumber: 2010") != std::string::npos;
  EXPECT_EQ(handled, int(platform::kMidiQueueCapacity));
  EXPECT_TRUE(StatusSeen("RX:  MIDI:  messages dropped (queue full): 3"));
}

TEST_F(MidiTest, TheStartupCountComesFromTheDevices) {
  midi().count = 3;
  EXPECT_EQ(shell::MidiOpen(ai()), 3);
}

// ---- RtMidi. ----

TEST(RtMidi, WithoutAJackServerThereIsNoDeviceAndNoCrash) {
  ::setenv("JACK_DEFAULT_SERVER", ("ai-test-none-" + std::to_string(::getpid())).c_str(), 1);
  ::setenv("JACK_NO_START_SERVER", "1", 1);
  EXPECT_FALSE(platform::JackServerRunning());
  platform::RtMidiDevices devices;
  EXPECT_EQ(devices.InputDeviceCount(), 0);   // no ALSA sequencer on a machine without sound
  EXPECT_FALSE(devices.OpenInput(0, [] {}));
  EXPECT_FALSE(devices.CloseInput());
}

void MidiTest::NoteOverJackReachesItsCell(JackServer& jack, platform::MidiDevices& devices) {
  t.platform().UseMidi(&devices);
  EXPECT_EQ(shell::MidiOpen(ai()), 1);
  GrowStoreTo(2100);
  StartInput("2000");
  ASSERT_EQ(LastStatus(), "KEY: MIDI:  Start code: 0 1 0 0 0 0, start cell: 2000");
  std::this_thread::sleep_for(std::chrono::milliseconds(100));   // the port connection settles
  jack.Send({0x90, 60, 100});
  bool handled = false;
  for (int k = 0; k < 100 && !handled; ++k) {
    std::this_thread::sleep_for(std::chrono::milliseconds(20));
    Pump();
    handled = Traced("MidiInProc NNActivateCell...ProcessCellNumber: 2060");
  }
  EXPECT_TRUE(handled);
  EXPECT_TRUE(Traced("NNUseThisCode from Ai input: 001100100"));
  Run("midistopinput");
  EXPECT_EQ(LastStatus(), "KEY: MIDI:  Stop code: 0 0 0 0");
  t.platform().UseMidi(nullptr);
}

// One JACK server for both: dummy servers started side by side (tests run in parallel) could not
// always make the keyboard's port.
TEST_F(MidiTest, NoteOverJackReachesItsCellThroughRtMidiAndThroughTheProgramsLazyMidi) {
  JackServer jack;
  if (!jack.running()) GTEST_SKIP() << "jackd did not start here";
  jack.PlugInKeyboard();
  {
    platform::RtMidiDevices devices;
    NoteOverJackReachesItsCell(jack, devices);
  }
  // The program's MIDI (loaded on first use) finds the server, and the backend's messages reach
  // the queue the GUI thread takes from.
  t.platform().recordedDebug().lines.clear();
  EXPECT_TRUE(platform::MidiMayExist()) << "a running JACK server leaves its folder";
  platform::LazyMidi lazy;
  NoteOverJackReachesItsCell(jack, lazy);
}

}  // namespace
