// The cells an input writes are held in memory while it is taken and go to the store file before
// anything outside may learn of them: before its reply leaves the program (the terminal writes it
// once the input has ended; work waiting for the loop runs after them), before the event loop
// waits, and when the input ends.
#include <gtest/gtest.h>

#include <algorithm>
#include <fstream>
#include <iterator>
#include <ostream>
#include <streambuf>
#include <string>

#include "brain/brain_file.h"
#include "pipeline/pipeline_fixture.h"
#include "shell/terminal_session.h"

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

// An output stream that looks at the store file whenever bytes reach it.
class WatchingOutput : public std::streambuf {
 public:
  explicit WatchingOutput(std::function<void()> look) : look_(std::move(look)) {}
  std::string text;

 protected:
  std::streamsize xsputn(const char* s, std::streamsize n) override {
    look_();
    text.append(s, std::size_t(n));
    return n;
  }
  int_type overflow(int_type c) override {
    look_();
    if (c != traits_type::eof()) text += char(c);
    return c;
  }

 private:
  std::function<void()> look_;
};

TEST_F(HeldCellWritesTest, AnInputsCellsAreInTheStoreFileWhenItsReplyLeavesAndWhenItEnds) {
  Answer("zebra", "a striped horse");
  int written = 0;
  bool heldAtWrite = false, wholeAtWrite = true;
  WatchingOutput watched([&] {
    ++written;
    heldAtWrite = heldAtWrite || ai().brain.BrainFile.HeldRecords() != 0;
    wholeAtWrite = wholeAtWrite && FileHoldsWhatIsRead(ai(), t.home());
  });
  std::ostream out(&watched);
  std::ostringstream err;
  std::size_t mostHeld = 0;
  {
    shell::TerminalSession session(ai(), ui(), out, err);
    ui().onStatusLine = [&](std::string_view) { mostHeld = std::max(mostHeld, ai().brain.BrainFile.HeldRecords()); };
    for (const char* input : {"zebra", "what is a zebra"}) {
      Type(input);
      Enter();
      session.Poll();   // what the input showed is written
      EXPECT_EQ(ai().brain.BrainFile.HeldRecords(), 0u) << input << ": nothing held once the input ended";
      EXPECT_TRUE(FileHoldsWhatIsRead(ai(), t.home())) << input;
    }
  }
  ui().onStatusLine = nullptr;
  EXPECT_EQ(watched.text, "a striped horse.\na striped horse.\n");
  EXPECT_GT(written, 0);
  EXPECT_GT(mostHeld, 0u) << "cells were held while the inputs were taken";
  EXPECT_FALSE(heldAtWrite) << "nothing held when the reply was written";
  EXPECT_TRUE(wholeAtWrite) << "the store file held the cells when the reply was written";
}

// Work that waits for the loop when the reply is shown (a window's drawing, a thread's result, a
// timer) runs after the cells are in the store; with nothing waiting they stay held to the end.
TEST_F(HeldCellWritesTest, WorkWaitingAtTheReplyRunsOnceTheCellsAreInTheStore) {
  Answer("zebra", "a striped horse");
  for (const bool waiting : {false, true}) {
    SCOPED_TRACE(waiting ? "work waiting" : "nothing waiting");
    bool ran = false, heldWhenRan = true, wholeWhenRan = false;
    std::size_t heldAtReply = 0;
    ui().onSetText = [&](platform::WindowId w, int control, std::string_view text) {
      if (w != ai().shell.AiWin || control != pipeline::kOutputBox || text.empty()) return;
      heldAtReply = ai().brain.BrainFile.HeldRecords();
      if (!waiting) return;
      ai().platform.loop().Post([&] {
        ran = true;
        heldWhenRan = ai().brain.BrainFile.HeldRecords() != 0;
        wholeWhenRan = FileHoldsWhatIsRead(ai(), t.home());
      });
    };
    Type("what is a zebra");
    Enter();
    ui().onSetText = nullptr;
    EXPECT_EQ(OutputBox(), "a striped horse.");
    EXPECT_GT(heldAtReply, 0u) << "the input's cells are still held when the reply is set";
    EXPECT_EQ(ran, waiting) << "the waiting work ran inside the input";
    if (waiting) {
      EXPECT_FALSE(heldWhenRan);
      EXPECT_TRUE(wholeWhenRan);
    }
    EXPECT_EQ(ai().brain.BrainFile.HeldRecords(), 0u);
    EXPECT_TRUE(FileHoldsWhatIsRead(ai(), t.home()));
  }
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
