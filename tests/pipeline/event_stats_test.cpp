/*
 * Checks how word types and the clock are turned into positions of shell.EventCount, how
 * StoreEventCounts mirrors the counters up to 175 into cells, and how ShowStats draws them.
 * Counter n belongs to cell 1000 + n. A tick compares the counter's nine-digit binary code with
 * the cell; a differing InputCode moves to PreviousInputCode before the new code is written, so a
 * steady value needs two ticks to fill both fields.
 */
#include "pipeline/event_stats.h"

#include <gtest/gtest.h>

#include "brain/brain_file.h"
#include "engine/nine_digit_code.h"

#include "platform/canvas.h"
#include "shell/todo_reminder.h"
#include "support/test_ai.h"

using namespace shell;

// A type is counted at 200 + type, so 5 lands on 205 and -1 on 199. Sums below zero end at
// position 0, and type 300, whose sum would be 500, shares position 256 with type 56.
TEST(EventCount, WordTypesAreCountedInsideTheArray) {
  struct Case { int type, position; };
  for (const auto [type, position] : {Case{5, 205}, Case{-1, 199}, Case{55, 255}, Case{56, 256}, Case{300, 256},
                                      Case{-200, 0}, Case{-5000, 0}, Case{255, 455}}) {
    TestAi t;
    pipeline::CountWordType(t.ai(), type);
    EXPECT_EQ(t.ai().shell.EventCount[std::size_t(position)], 1) << type;
  }
}

// Nine binary digits hold at most 511, so 600 is cut to that and -3 raised to 0, in the counter
// itself as well as in its cell.
TEST(StoreEventCounts, ClampsAndMirrorsCountersIntoTheirCells) {
  TestAi t;
  t.OpenStore();
  auto& counts = t.ai().shell.EventCount;
  counts[5] = 600;
  counts[6] = -3;
  counts[175] = 10;
  counts[176] = 600;
  pipeline::StoreEventCounts(t.ai());
  EXPECT_EQ(counts[5], 511);
  EXPECT_EQ(counts[6], 0);
  EXPECT_EQ(counts[176], 600) << "positions above 175 are neither clamped nor mirrored";
  EXPECT_EQ(t.Cell(1005).InputCode.str(), "111111111");
  EXPECT_EQ(t.Cell(1006).InputCode.str(), "000000000");
  EXPECT_EQ(t.Cell(1175).InputCode.str(), "000001010");
  EXPECT_EQ(t.Cell(1176).InputCode.str(), "");
}

TEST(StoreEventCounts, CellsHoldTheCodeAndTheOneBeforeAsEveryTickWouldLeaveThem) {
  TestAi t;
  t.OpenStore();
  struct Step { int count; const char *input, *previous; };
  // Count 3 first pushes the zero code into PreviousInputCode, the next tick copies 3 there too,
  // and the third changes nothing. With 4 the new code again stands beside the old one.
  const Step steps[] = {{3, "000000011", "000000000"}, {3, "000000011", "000000011"},
                        {3, "000000011", "000000011"}, {4, "000000100", "000000011"}};
  pipeline::StoreEventCounts(t.ai());   // the first tick fills empty cells
  for (const auto& [count, input, previous] : steps) {
    t.ai().shell.EventCount[7] = count;
    pipeline::StoreEventCounts(t.ai());
    EXPECT_EQ(t.Cell(1007).InputCode.str(), input) << count;
    EXPECT_EQ(t.Cell(1007).PreviousInputCode.str(), previous) << count;
  }
}

// A field is the counter's code only when the code ends it: a longer text that begins with the
// code, or the code without its end, is written over.
TEST(StoreEventCounts, AFieldThatOnlyBeginsWithTheCodeIsWrittenOver) {
  // A wrong InputCode moves to PreviousInputCode as it stood, even with ten digits. In the second
  // row a single trailing blank is enough to have the previous field rewritten.
  struct Case { const char *input, *previous, *inputAfter, *previousAfter; };
  for (const auto& [input, previous, inputAfter, previousAfter] :
       {Case{"0000000111", "000000011", "000000011", "0000000111"},
        Case{"000000011", "000000011 ", "000000011", "000000011"},
        Case{"00000001", "000000011", "000000011", "00000001"},
        Case{"000000011", "000000011", "000000011", "000000011"}}) {
    TestAi t;
    t.OpenStore();
    pipeline::StoreEventCounts(t.ai());
    brain::BrainCell cell = t.Cell(1007);
    cell.InputCode = input;
    cell.PreviousInputCode = previous;
    t.PutCell(1007, cell);
    t.ai().shell.EventCount[7] = 3;
    pipeline::StoreEventCounts(t.ai());
    EXPECT_EQ(t.Cell(1007).InputCode.str(), inputAfter) << input << " / " << previous;
    EXPECT_EQ(t.Cell(1007).PreviousInputCode.str(), previousAfter) << input << " / " << previous;
  }
}

// Callers find the last counter cell in the record buffer, whether or not the tick wrote anything.
TEST(StoreEventCounts, LeavesTheLastCounterCellInTheBuffer) {
  TestAi t;
  t.OpenStore();
  brain::BrainCell last;
  last.Translation6 = "last counter";
  t.PutCell(1175, last);
  t.ai().shell.EventCount[175] = 2;
  for (const char* tick : {"writes the code", "writes the code before", "changes nothing"}) {
    // Filled with a stale cell before each tick, so the third tick, which has nothing to write,
    // passes only if it still loads cell 1175.
    t.ai().brain.NNExpandedFields = brain::BrainCell{};
    t.ai().brain.NNExpandedFields.Translation6 = "stale";
    pipeline::StoreEventCounts(t.ai());
    brain::CellBytes held, stored;
    brain::EncodeCell(t.ai().brain.NNExpandedFields, held);
    brain::EncodeCell(t.Cell(1175), stored);
    EXPECT_EQ(held, stored) << tick;
    EXPECT_EQ(t.ai().brain.NNExpandedFields.Translation6.str(), "last counter") << tick;
    EXPECT_EQ(t.ai().brain.NNExpandedFields.InputCode.str(), "000000010") << tick;
  }
}

// The tick skips counters whose cells it saw holding their value; a cell changed since (by a cell
// program, the editor, or a store opened again) must still be put back.
TEST(StoreEventCounts, ACounterCellChangedSinceTheLastTickIsWrittenAgain) {
  TestAi t;
  t.OpenStore();
  t.ai().shell.EventCount[9] = 5;
  // The first tick writes the code, the second the code before, and the third finds both in place,
  // so the tick may skip this cell from here on.
  for (int tick = 0; tick < 3; ++tick) pipeline::StoreEventCounts(t.ai());
  ASSERT_EQ(t.Cell(1009).InputCode.str(), "000000101");
  ASSERT_EQ(t.Cell(1009).PreviousInputCode.str(), "000000101");

  const auto overwrite = [&](const char* code) {
    brain::BrainCell changed = t.Cell(1009);
    changed.InputCode = code;
    changed.PreviousInputCode = code;
    t.PutCell(1009, changed);
  };
  overwrite("000000000");
  pipeline::StoreEventCounts(t.ai());
  EXPECT_EQ(t.Cell(1009).InputCode.str(), "000000101") << "after a write through the record buffer";

  // Settles the previous field again, so that the counter may be skipped once more when its cell
  // is overwritten and the store reopened.
  pipeline::StoreEventCounts(t.ai());
  overwrite("000000001");
  brain::CloseBrainFile(t.ai());
  brain::OpenBrainFile(t.ai());
  pipeline::StoreEventCounts(t.ai());
  EXPECT_EQ(t.Cell(1009).InputCode.str(), "000000101") << "after the store was opened again";
}

TEST(ShowStats, DrawsOneBarPerCounterOnARedBaseLine) {
  TestAi t;
  auto& ui = t.platform().ui();
  const auto win = ui.OpenWindow({"image", {0, 0, 300, 100}}, nullptr);
  t.ai().vision.ImageWin = win;
  auto& counts = t.ai().shell.EventCount;
  counts[1] = 10;
  counts[2] = 500;
  counts[3] = -4;
  // Counter n is drawn in column n above the base line in row 99. A bar runs from row 98 up to row
  // 98 - count, here 88, so a negative count still leaves one green pixel.
  pipeline::ShowStats(t.ai());
  const platform::Canvas& c = *ui.WindowCanvas(win);
  const platform::Rgb green{0, 255, 0}, red{255, 0, 0}, black{};
  EXPECT_EQ(c.Pixel(1, 98), green);
  EXPECT_EQ(c.Pixel(1, 88), green);
  EXPECT_EQ(c.Pixel(1, 87), black) << "10 high";
  EXPECT_EQ(c.Pixel(2, 0), green) << "a count above the height reaches the top";
  EXPECT_EQ(c.Pixel(3, 98), green);
  EXPECT_EQ(c.Pixel(3, 97), black);
  EXPECT_EQ(c.Pixel(1, 99), red);
  EXPECT_EQ(c.Pixel(298, 99), red);
}

TEST(ShowStats, NothingOnTheSmallDisplayOrWithoutTheImageWindow) {
  // Each pass sets just one of the two reasons not to draw. Pixel (1, 99) lies on the base line,
  // so black there means that not even the line was drawn.
  for (const bool small : {true, false}) {
    TestAi t;
    auto& ui = t.platform().ui();
    const auto win = ui.OpenWindow({"image", {0, 0, 300, 100}}, nullptr);
    t.ai().vision.ImageWin = win;
    t.ai().shell.CheckBox6 = small ? 1 : 0;
    t.ai().shell.ImageWindowShown = small ? 1 : 0;
    t.ai().shell.EventCount[1] = 10;
    pipeline::ShowStats(t.ai());
    EXPECT_EQ(ui.WindowCanvas(win)->Pixel(1, 99), platform::Rgb{});
  }
}

// Positions 171 to 175 take day, month, two-digit year, minute and hour. They are in the mirrored
// range, where a full 2026 would be cut to 511.
TEST(DateTimeParts, ClockIntoCounters) {
  TestAi t;
  t.platform().virtualClock().Set(2026, 3, 9, 14, 27, 5);
  DateTimeParts(t.ai());
  const auto& c = t.ai().shell.EventCount;
  EXPECT_EQ((std::array<int, 5>{c[171], c[172], c[173], c[174], c[175]}), (std::array<int, 5>{9, 3, 26, 27, 14}));
}
