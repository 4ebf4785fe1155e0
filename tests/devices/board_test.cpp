// The K8055 board and DMX lights driven by cells: digital inputs into cell 1176, the analog
// readings, averages, bars and change text, the outputs from cells 1504, 1603 and 1604, the board
// keyword commands, and DMX channels from cells 1510..1599 (simulated, and through a real olad).
#include <gtest/gtest.h>

#include "brain/brain_file.h"
#include "devices/board_io.h"
#include "devices/board_outputs.h"
#include "devices/digital_outputs.h"
#include "devices/olad_server.h"
#include "engine/activation.h"
#include "keywords/keyword_fixture.h"
#include "platform/k8055_hid.h"
#include "platform/lazy_devices.h"
#include "platform/ola_dmx.h"

namespace {

// Exercises the board and DMX code by putting a value into a simulated input, a cell's code or a
// register, calling a device function, a keyword or NNActivateCell, and reading back outputs,
// registers or recorded debug lines. SetUp builds on the keyword fixture, then makes the simulated
// board present, opens it as device 0 and sets UseK8055, so each fixture test starts with a board
// in use. Two DMX tests talk to a real olad instead and skip themselves when it is not ready. The
// HID tests at the end need no fixture, as they check report bytes and an unopened board.
class BoardTest : public KeywordTest {
 protected:
  void SetUp() override {
    KeywordTest::SetUp();
    board().SetPresent(true);
    board().OpenDevice(0);
    ai().shell.UseK8055 = 1;
  }
  platform::SimulatedK8055& board() { return t.platform().simulatedBoard(); }
  // Cell hands out a copy here, so the changed code counts only once PutCell stores it. Reading
  // the cell first keeps its other fields as they were.
  void SetInputCode(int n, const std::string& code) {
    brain::BrainCell c = t.Cell(n);
    c.InputCode = code;
    t.PutCell(n, c);
  }
  // Looks for the text as a part of any recorded line. Lines from earlier steps count too, so a
  // caller that asks about one step has to clear the record before it.
  bool Traced(const std::string& text) {
    for (const auto& line : t.platform().recordedDebug().lines)
      if (line.find(text) != std::string::npos) return true;
    return false;
  }
  platform::SimulatedDmx& dmx() { return t.platform().simulatedDmx(); }
};

// ---- Digital inputs into cell 1176. ----

struct DigitalCase {
  bool in3, in4, in5;
  int activateOn, paused;
  const char* code;
  bool activated;
};

TEST_F(BoardTest, DigitalInputsWriteCell1176AndActivateItOnlyWhenSetAndAllowed) {
  // Row two shows that an all-zero code activates nothing even with the switch on. Row three has
  // an input set but the switch off.
  const DigitalCase cases[] = {
      {true, false, true, 1, 0, "000000101", true},
      {false, false, false, 1, 0, "000000000", false},
      {false, true, false, 0, 0, "000000010", false},
      {true, true, true, 1, 1, "000000111", false},   // paused: written, not activated
  };
  for (const DigitalCase& c : cases) {
    SCOPED_TRACE(c.code);
    // Without this the activation line of the first case would still be found in the later ones,
    // which expect none.
    t.platform().recordedDebug().lines.clear();
    board().SetDigitalInput(3, c.in3);
    board().SetDigitalInput(4, c.in4);
    board().SetDigitalInput(5, c.in5);
    ai().keywords.DInActivateOn = c.activateOn;
    ai().shell.USBStopDInF10ms = c.paused;
    devices::ReadDigitalInputs(ai());
    EXPECT_EQ(t.Cell(devices::kDigitalInCell).InputCode.str(), c.code);
    EXPECT_EQ(Traced("RecvIt...DigitalIn NNActivateCell...ProcessCellNumber: 1176"), c.activated);
    EXPECT_EQ(Traced("USB K8055 D inputs delayed... "), c.paused == 1);
  }
}

// ---- Analog inputs. ----

TEST(AnalogChangeText, OnlyInputsThatMovedByMoreThanOneAppear) {
  // The number is 200 plus a fifth of the reading, rounded down: 128 gives 200 + 25 = 225, 255
  // gives 251, and 3 gives 200. The previous value only decides whether the input appears.
  struct Case { int a1, p1, a2, p2; const char* text; };
  const Case cases[] = {
      {128, 126, 50, 50, "225a1"},
      {128, 127, 50, 51, ""},           // a change of exactly 1 is no change
      {128, 10, 200, 10, "225a1 240a2"},
      {0, 10, 255, 100, "200a1 251a2"},
      {10, 10, 3, 100, "200a2"},
  };
  for (const Case& c : cases) EXPECT_EQ(devices::AnalogChangeText(c.a1, c.p1, c.a2, c.p2), c.text);
}

TEST_F(BoardTest, CrunchGivesItsTextAsReplyOrAsInputByTheCommandWord) {
  SetRQ7(10);
  board().SetAnalogInput(1, 128);
  board().SetAnalogInput(2, 10);
  // 128 against 126 is a change of 2, just enough for the input to appear in the text.
  ai().devices.AnalogA1Prev = 126;
  Run("analogueinputtooutput");
  EXPECT_EQ(ai().pipeline.ToPrint, "225a1");
  EXPECT_EQ(ai().pipeline.ReplyQuality, 30);

  // Emptied so that the next check shows the "toinput" word leaves the reply alone.
  ai().pipeline.ToPrint.clear();
  Run("analogueinputtoinput");
  EXPECT_EQ(ai().pipeline.ToPrint, "");
  EXPECT_NE(ai().shell.PutInText.find("225a1"), std::string::npos);

  // Any other caller only reads the inputs.
  ai().keywords.CreateAReply = "a1max";
  devices::ReadAnalogInputsCrunch(ai());
  EXPECT_EQ(ai().devices.AnalogA1, 128);
}

TEST_F(BoardTest, ReadingsTrackMaximaAndTheTenthReadingClosesAnAverageOfNineOverTen) {
  auto& d = ai().devices;
  for (int k = 1; k <= 9; ++k) {
    board().SetAnalogInput(1, 10 * k);
    board().SetAnalogInput(2, 100);
    devices::ReadAnalogInputs(ai());
  }
  // Nine readings are summed but not yet averaged; the tenth does that.
  EXPECT_EQ(d.AnalogA1Average, 0);
  board().SetAnalogInput(1, 7);
  devices::ReadAnalogInputs(ai());
  // This is 45, not the true mean of 50, because nine readings are divided by ten. The closing 7
  // is not part of this sum.
  EXPECT_EQ(d.AnalogA1Average, 450 / 10);   // 10 + 20 + ... + 90
  EXPECT_EQ(d.AnalogA2Average, 900 / 10);
  EXPECT_EQ(d.AnalogA1Max, 90);
  EXPECT_EQ(ai().shell.EventCount[157], 7);
  EXPECT_EQ(d.AnalogA1Sum, 7);               // the closing reading starts the next sum
  // The count is back at 0 although the sum already holds the closing reading.
  EXPECT_EQ(d.AnalogSampleCount, 0);

  // A reading below 2 is kept as 5.
  board().SetAnalogInput(1, 1);
  devices::ReadAnalogInputs(ai());
  EXPECT_EQ(d.AnalogA1Prev, 5);
}

TEST_F(BoardTest, SmallDisplayBarsHalveLargeReadingsAndCapTheKeptValue) {
  // These registers and the window size must be set before the reading, since ReadAnalogInputs
  // itself draws the bars.
  ai().shell.RQWeights[9] = 1;
  ai().shell.CheckBox6 = 1;
  ui().MoveWindow(ai().shell.AiWin, {0, 0, 320, 240});
  board().SetAnalogInput(1, 200);
  board().SetAnalogInput(2, 60);
  devices::ReadAnalogInputs(ai());
  // 200 is kept as 92, while 60 lies under that cap and is kept unchanged.
  EXPECT_EQ(ai().devices.AnalogA1Prev, 92);
  EXPECT_EQ(ai().devices.AnalogA2Prev, 60);
  platform::Canvas* canvas = ui().WindowCanvas(ai().shell.AiWin);
  ASSERT_NE(canvas, nullptr);
  {
    // 200 is halved twice to 50 and drawn orange; its red kept bar (10) lies underneath.
    EXPECT_EQ(canvas->Pixel(6 + 30, 35), (platform::Rgb{250, 155, 0}));
    // Offset 30 lies within a bar of 50 and offset 60 beyond it. A reading halved only once would
    // give 100 and cover both points.
    EXPECT_NE(canvas->Pixel(6 + 60, 35), (platform::Rgb{250, 155, 0}));
    EXPECT_EQ(canvas->Pixel(6 + 30, 40), (platform::Rgb{0, 255, 0}));
  }
}

// ---- Outputs from cells. ----

TEST_F(BoardTest, Cell1504DrivesTheEightDigitalOutputs) {
  // The first character is output 1, which is bit 0 of the mask, so the code reads the other way
  // round from a binary number. "101000000" sets outputs 1 and 3.
  SetInputCode(1504, "101000000");
  devices::DigitalOutFromCell(ai());
  EXPECT_EQ(board().DigitalOutputs(), 0b101);
  // An empty code switches off the outputs left on above, unlike an empty DMX cell, which leaves
  // its channel alone.
  SetInputCode(1504, "");
  devices::DigitalOutFromCell(ai());
  EXPECT_EQ(board().DigitalOutputs(), 0);
  SetInputCode(1504, "11111111");
  devices::DigitalOutFromCell(ai());
  EXPECT_EQ(board().DigitalOutputs(), 0xFF);
}

TEST_F(BoardTest, Cells1603And1604DriveTheAnalogOutputsClampedTo255) {
  // Here the code is a binary number with the highest digit first. Nine ones make 511, which is
  // clamped to 255.
  SetInputCode(1603, "111111111");
  SetInputCode(1604, "000000000");
  devices::AnalogOutFromCells(ai());
  EXPECT_EQ(board().AnalogOutput(1), 255);
  EXPECT_EQ(board().AnalogOutput(2), 0);
  // 64 + 32 + 4 = 100.
  SetInputCode(1604, "001100100");
  devices::AnalogOutFromCells(ai());
  EXPECT_EQ(board().AnalogOutput(2), 100);
}

TEST_F(BoardTest, ActivatingCell1504WithTheSwitchOnSetsTheOutputs) {
  // Only the second character shows up in the outputs. The ninth is past the eight outputs and has
  // no effect.
  SetInputCode(1504, "010000001");
  ai().devices.DOutNNEOn = 1;
  engine::NNActivateCell(ai(), 1504, "test");
  EXPECT_EQ(board().DigitalOutputs(), 0b10);
}

TEST_F(BoardTest, SetDigitalOutputsSwitchesOnlyForItsTwoRanges) {
  struct Case { int f2; int before, after; };
  // 11 to 18 switch on output f2 - 10 and 21 to 28 switch off output f2 - 20, so 18 sets bit 7,
  // which is 0x80. 20 and 29 start from 0xFF so that a wrong switch-off next to a range would
  // show.
  const Case cases[] = {{11, 0, 1}, {18, 0, 0x80}, {21, 1, 0}, {28, 0x80, 0}, {19, 0, 0}, {20, 0xFF, 0xFF}, {29, 0xFF, 0xFF}};
  for (const Case& c : cases) {
    // The outputs outlive a case, so each one clears them and then builds its own start: channel k
    // is bit k - 1.
    board().ClearAllDigital();
    for (int k = 1; k <= 8; ++k)
      if (c.before & (1 << (k - 1))) board().SetDigitalChannel(k);
    ai().brain.NNExpandedFields.Translation2 = c.f2;
    devices::SetDigitalOutputs(ai());
    EXPECT_EQ(board().DigitalOutputs(), c.after) << c.f2;
  }
}

// ---- Board keyword commands. ----

TEST_F(BoardTest, SwitchCommandsSetTheirRegister) {
  // The getters capture nothing and so convert to plain function pointers, which lets one table
  // read registers from different structures.
  struct Case { const char* word; int (*get)(Ai&); int after; };
  const Case cases[] = {
      {"usboff", [](Ai& a) { return a.shell.UseK8055; }, 0},
      {"usbon", [](Ai& a) { return a.shell.UseK8055; }, 1},
      {"dinactivateon", [](Ai& a) { return a.keywords.DInActivateOn; }, 1},
      {"dinactivateoff", [](Ai& a) { return a.keywords.DInActivateOn; }, 0},
      {"doutnneon", [](Ai& a) { return a.devices.DOutNNEOn; }, 1},
      {"doutnneoff", [](Ai& a) { return a.devices.DOutNNEOn; }, 0},
      {"aoutnneon", [](Ai& a) { return a.devices.AOutNNEOn; }, 1},
      {"aoutnneoff", [](Ai& a) { return a.devices.AOutNNEOn; }, 0},
  };
  // The order of the rows matters: UseK8055 is already 1 after SetUp, so "usboff" has to change
  // it, and "usbon" puts it back before the other words run.
  for (const Case& c : cases) {
    Run(c.word);
    EXPECT_EQ(c.get(ai()), c.after) << c.word;
  }
}

TEST_F(BoardTest, MaximaAreRepliedWithoutBlankAndReset) {
  ai().devices.AnalogA1Max = 77;
  // Asking for a maximum must leave this value alone, whereas "analogueinputtooutput" ends with
  // 30.
  ai().pipeline.ReplyQuality = 5;
  Run("a1max");
  EXPECT_EQ(ai().pipeline.ToPrint, "77");
  EXPECT_EQ(ai().pipeline.ReplyQuality, 5);
  Run("a1maxreset");
  EXPECT_EQ(ai().devices.AnalogA1Max, 0);
  ai().devices.AnalogA2Max = 9;
  Run("a2max");
  EXPECT_EQ(ai().pipeline.ToPrint, "9");
  Run("a2maxreset");
  EXPECT_EQ(ai().devices.AnalogA2Max, 0);
}

TEST_F(BoardTest, ReadingsBecomeNetworkInputCodesOnlyWhileTheBoardIsUsed) {
  board().SetAnalogInput(1, 128);
  board().SetAnalogInput(2, 3);
  Run("nna1in");
  // The code is the reading as eight binary digits followed by a 0: 128 is 10000000 and then 0,
  // and 3 becomes 000000110. This differs from the output cells, where all nine digits form the
  // number.
  EXPECT_EQ(ai().engine.NNCodeInInput, "100000000");
  Run("nna2in");
  EXPECT_EQ(ai().engine.NNCodeInInput, "000000110");
  ai().replies.WSBAverage = 255;
  Run("nn=wsbr");
  EXPECT_EQ(ai().engine.NNCodeInInput, "111111110");
  ai().shell.UseK8055 = 0;
  // Cleared because the code of the last word would otherwise remain and hide that the three words
  // now write nothing.
  ai().engine.NNCodeInInput.clear();
  for (const char* word : {"nna1in", "nna2in", "nn=wsbr"}) Run(word);
  EXPECT_EQ(ai().engine.NNCodeInInput, "");
}

TEST_F(BoardTest, DigitalPauseStartsTimer7AndClearAllDigitalSwitchesEverythingOff) {
  Run("usbstopdinf10ms", Fields{.f10 = "250"});
  // The register is only a flag, 1 while paused, and does not hold the 250 given in f10. It is the
  // same flag that holds back activation in ReadDigitalInputs.
  EXPECT_EQ(ai().shell.USBStopDInF10ms, 1);
  EXPECT_TRUE(t.platform().headlessLoop().TimerRunning(ai().shell.AiWin, 7));
  // All outputs are on first, so the zero below can only come from the command.
  board().SetAllDigital();
  Run("clearalldigital");
  EXPECT_EQ(board().DigitalOutputs(), 0);
}

// ---- DMX. ----

TEST_F(BoardTest, DmxCellSendsItsValueToItsChannel) {
  ai().shell.DMXChannels = 88;
  // The channel is the cell number less 1510, so 1513 is channel 3 and 1520 is channel 10. The
  // code is a binary number: 8 + 2 = 10.
  SetInputCode(1513, "000001010");
  engine::NNActivateCell(ai(), 1513, "test");
  EXPECT_EQ(dmx().Data(3), 10);
  SetInputCode(1520, "111111111");
  engine::NNActivateCell(ai(), 1520, "test");
  EXPECT_EQ(dmx().Data(10), 255);
  // An empty code leaves the channel as it was.
  SetInputCode(1513, "");
  engine::NNActivateCell(ai(), 1513, "test");
  EXPECT_EQ(dmx().Data(3), 10);
}

TEST_F(BoardTest, Cell1599SendsChannel89ThoughCell1510CoversOnly88) {
  ai().shell.DMXChannels = 88;
  SetInputCode(1599, "000000111");
  SetInputCode(1598, "000000101");
  engine::NNActivateCell(ai(), 1599, "test");
  engine::NNActivateCell(ai(), 1598, "test");
  EXPECT_EQ(dmx().Data(89), 7);
  EXPECT_EQ(dmx().Data(88), 5);
  EXPECT_FALSE(Shown("Invalid DMX channel"));
  // Set back to 0 so that a send of channel 89 by cell 1510 would show as the 7 still in cell
  // 1599.
  dmx().SetData(89, 0);
  engine::NNActivateCell(ai(), 1510, "test");
  EXPECT_EQ(dmx().Data(89), 0) << "cell 1510 sends channels 1 to 88";
  EXPECT_EQ(dmx().Data(88), 5);
}

TEST_F(BoardTest, Cell1510SendsEveryChannelWithACode) {
  ai().shell.DMXChannels = 88;
  // Channel 5 belongs to cell 1515, which gets no code here, so 33 must survive the send of all
  // channels.
  dmx().SetData(5, 33);
  SetInputCode(1514, "111111111");
  engine::NNActivateCell(ai(), 1510, "test");
  EXPECT_EQ(dmx().Data(4), 255);
  EXPECT_EQ(dmx().Data(5), 33);   // no code: left alone
}

TEST_F(BoardTest, DmxChannelReachesTheUniverseOfARealOlad) {
  OladServer olad;
  if (!olad.ready()) GTEST_SKIP() << "olad did not start here";
  platform::OlaDmx ola(olad.port(), 1);
  // The platform now works with a local object, so it has to be given back before this test's
  // scope ends.
  t.platform().UseDmx(&ola);
  ai().shell.DMXChannels = 88;
  ola.StartDevice();
  ASSERT_TRUE(ola.Connected());
  ola.SetChannelCount(88);
  SetInputCode(1513, "000001010");
  // Channel 3 goes out through its own cell and channel 4 through cell 1510, so both ways are
  // tried against the server.
  engine::NNActivateCell(ai(), 1513, "test");
  SetInputCode(1514, "111111111");
  engine::NNActivateCell(ai(), 1510, "test");
  std::vector<int> channels;
  // Waits at most 50 times 20 ms, about one second. Running out is no failure in itself; the
  // checks below decide.
  for (int k = 0; k < 50; ++k) {   // the stream is asynchronous: wait for olad to hold the values
    channels = olad.Channels();
    if (channels.size() >= 4 && channels[2] == 10 && channels[3] == 255) break;
    std::this_thread::sleep_for(std::chrono::milliseconds(20));
  }
  // Stops the test before channels[2] and channels[3], which are channels 3 and 4, are read from a
  // list that is too short.
  ASSERT_GE(channels.size(), 4u);
  EXPECT_EQ(channels[2], 10);
  EXPECT_EQ(channels[3], 255);
  // Detaches ola while it still exists. It is destroyed before olad, being declared later, so the
  // server outlives its client.
  t.platform().UseDmx(nullptr);
}

// The program's DMX loads its backend when started: what was set before goes out with the start.
TEST_F(BoardTest, TheProgramsDmxSendsWhatWasSetBeforeItStarted) {
  OladServer olad;
  if (!olad.ready()) GTEST_SKIP() << "olad did not start here";
  platform::LazyDmx dmx(olad.port());
  dmx.StopDevice();   // nothing started: nothing to stop
  dmx.SetChannelCount(12);
  dmx.SetData(3, 10);
  // Beyond the range of a channel; the server is expected to hold 255.
  dmx.SetData(4, 300);
  dmx.StartDevice();
  dmx.SetData(5, 7);
  std::vector<int> channels;
  for (int k = 0; k < 50; ++k) {   // the stream is asynchronous: wait for olad to hold the values
    channels = olad.Channels();
    // Channel 5 is the one set after the start, so its arrival is what the loop waits for.
    if (channels.size() >= 5 && channels[4] == 7) break;
    std::this_thread::sleep_for(std::chrono::milliseconds(20));
  }
  ASSERT_EQ(channels.size(), 12u);
  EXPECT_EQ(channels[2], 10);
  EXPECT_EQ(channels[3], 255);
  EXPECT_EQ(channels[4], 7);
  dmx.StopDevice();
}

// ---- The HID board. ----

TEST(K8055Hid, InputReportsDecodeTheBoardsBitOrder) {
  // Inputs 1..5 sit at bits 4, 5, 0, 6, 7 of the first byte.
  const std::uint8_t report[8] = {0x81, 0x01, 128, 3, 0x34, 0x12, 2, 0};
  // 0x81 has bits 0 and 7 set, which are inputs 3 and 5. In the result input n is bit n - 1,
  // giving 0b10100. The counters come low byte first, so 0x34, 0x12 is 0x1234.
  const platform::K8055Inputs in = platform::DecodeK8055Report(report);
  EXPECT_EQ(in.digital, 0b10100);   // inputs 3 and 5
  EXPECT_EQ(in.analog[0], 128);
  EXPECT_EQ(in.analog[1], 3);
  EXPECT_EQ(in.counters[0], 0x1234);
  EXPECT_EQ(in.counters[1], 2);
  // 0xF1 sets bits 0, 4, 5, 6 and 7, exactly the five input bits.
  const std::uint8_t all[8] = {0xF1, 0, 0, 0, 0, 0, 0, 0};
  EXPECT_EQ(platform::DecodeK8055Report(all).digital, 0b11111);
  const std::uint8_t shortReport[3] = {0xFF, 0xFF, 0xFF};
  // A report shorter than eight bytes decodes to no inputs, even though all bits of its first byte
  // are set.
  EXPECT_EQ(platform::DecodeK8055Report(shortReport).digital, 0);
}

TEST(K8055Hid, OutputReportsCarryTheOutputsClamped) {
  // 300 is cut to 255 and -4 raised to 0, so neither wraps round when stored in a byte.
  const auto r = platform::K8055OutputReport(0b101, 300, -4);
  EXPECT_EQ(r[0], 5);
  EXPECT_EQ(r[1], 0b101);
  EXPECT_EQ(r[2], 255);
  EXPECT_EQ(r[3], 0);
  EXPECT_EQ(platform::K8055ResetCounterReport(1)[0], 3);
  EXPECT_EQ(platform::K8055ResetCounterReport(2)[0], 4);
}

TEST(K8055Hid, WithNoBoardPluggedInOpenGivesMinusOneAndCallsDoNothing) {
  platform::HidK8055 board;
  // Holds only on a machine without the board. The calls after it go to a device that never
  // opened: they must return normally, and the reads give 0.
  EXPECT_EQ(board.OpenDevice(0), -1);
  board.SetDigitalChannel(1);
  board.OutputAnalogChannel(1, 100);
  EXPECT_EQ(board.ReadDigitalChannel(3), 0);
  EXPECT_EQ(board.ReadAnalogChannel(1), 0);
  EXPECT_EQ(board.ReadCounter(1), 0);
  board.CloseDevice();
}

}  // namespace
