// The cells an input writes are held in memory while it is taken and go to the store file before
// anything outside may learn of them: before its reply is shown, before the event loop waits, and
// when the input ends.
#include <gtest/gtest.h>

#include <algorithm>
#include <fstream>
#include <iterator>
#include <string>

#include "brain/brain_file.h"
#include "pipeline/pipeline_fixture.h"

namespace {

std::string StoreBytes(const std::filesystem::path& home) {
  std::ifstream in(home / "data/BrainDatabase.dat", std::ios::binary);
  return std::string((std::istreambuf_iterator<char>(in)), {});
}

// Whether the store file holds every cell as the Ai reads it.
bool FileHoldsWhatIsRead(Ai& ai, const std::filesystem::path& home) {
  const std::string bytes = StoreBytes(home);
  const std::int64_t records = ai.brain.BrainFile.RecordCount();
  if (bytes.size() != std::size_t(records) * brain::kCellSize) return false;
  brain::CellBytes record{};
  for (std::int64_t n = 1; n <= records; ++n) {
    if (!ai.brain.BrainFile.Read(n, record)) return false;
    if (bytes.compare(std::size_t(n - 1) * brain::kCellSize, brain::kCellSize,
                      reinterpret_cast<const char*>(record.data()), record.size()) != 0)
      return false;
  }
  return true;
}

class HeldCellWritesTest : public PipelineTest {};

}  // namespace

TEST_F(HeldCellWritesTest, AnInputsCellsAreInTheStoreFileWhenItsReplyIsShownAndWhenItEnds) {
  Answer("zebra", "a striped horse");
  std::size_t mostHeld = 0;
  ui().onStatusLine = [&](std::string_view) { mostHeld = std::max(mostHeld, ai().brain.BrainFile.HeldRecords()); };
  int replies = 0;
  bool heldAtReply = true, wholeAtReply = false;
  ui().onSetText = [&](platform::WindowId w, int control, std::string_view text) {
    if (w != ai().shell.AiWin || control != pipeline::kOutputBox || text.empty()) return;
    ++replies;
    heldAtReply = ai().brain.BrainFile.HeldRecords() != 0;
    wholeAtReply = FileHoldsWhatIsRead(ai(), t.home());
  };
  for (const char* input : {"zebra", "what is a zebra"}) {
    Type(input);
    Enter();
    EXPECT_EQ(ai().brain.BrainFile.HeldRecords(), 0u) << input << ": nothing held once the input ended";
    EXPECT_TRUE(FileHoldsWhatIsRead(ai(), t.home())) << input;
  }
  ui().onStatusLine = nullptr;
  ui().onSetText = nullptr;
  EXPECT_EQ(replies, 2);
  EXPECT_GT(mostHeld, 0u) << "cells were held while the inputs were taken";
  EXPECT_FALSE(heldAtReply) << "nothing held when the reply was shown";
  EXPECT_TRUE(wholeAtReply) << "the store file held the cells when the reply was shown";
}

// A wait of the event loop while writes are held (a modal box, a nested loop) writes them first;
// once the holding ends, the loop's own work before a wait is back.
TEST(HeldCellWrites, TheLoopWritesTheHeldCellsBeforeItWaits) {
  TestAi t;
  t.OpenStore();
  brain::BrainCell owl;
  owl.Translation6 = "owl";
  t.PutCell(2005, owl);   // above the kept cells: a recent record
  int ownWork = 0;
  auto& loop = t.platform().headlessLoop();
  loop.SetBeforeWait([&] { ++ownWork; });
  const std::string before = StoreBytes(t.home());
  {
    const brain::HeldCellWrites held(t.ai());
    ASSERT_TRUE(brain::ReadCell(t.ai(), 2005));
    t.ai().brain.NNExpandedFields.Translation7 = "a bird of the night";
    ASSERT_TRUE(brain::WriteCell(t.ai(), 2005));
    EXPECT_EQ(t.ai().brain.BrainFile.HeldRecords(), 1u);
    EXPECT_EQ(StoreBytes(t.home()), before) << "held";
    loop.WaitEvent();
    EXPECT_EQ(t.ai().brain.BrainFile.HeldRecords(), 0u);
    EXPECT_TRUE(FileHoldsWhatIsRead(t.ai(), t.home()));
    EXPECT_EQ(ownWork, 0) << "the work set before is put aside while cells are held";
  }
  loop.WaitEvent();
  EXPECT_EQ(ownWork, 1);
  EXPECT_EQ(t.Cell(2005).Translation7.str(), "a bird of the night");
}
