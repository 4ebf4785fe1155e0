/*
 * Checks the command that loads a picture into the image window and copies the window's pixels to
 * ImageArray, on a worker thread or, when the DirectX window is open, directly. LoadScan prepares
 * the window and a test picture, StartRow sets the first row to copy, and Run fills in the keyword
 * and issues the command. On the thread path the work ends only while the GUI loop is pumped, so
 * tests call PumpUntilDone before they read the array or the activated cell.
 */
#include "vision/image_load_scan.h"

#include <gtest/gtest.h>

#include <chrono>
#include <thread>

#include "vision_fixture.h"

using namespace vision;
using vision_test::Solid;
using vision_test::VisionFixture;
using vision_test::WritePicture;

namespace {

// Lets the GUI thread handle what the worker posts until the scan is over.
bool PumpUntilDone(VisionFixture& f) {
  // Gives up after 2000 rounds of 5 ms, about ten seconds, so a stuck scan fails the test and
  // doesn't hang it. LoadThread must exist here; the direct path leaves it null.
  for (int i = 0; i < 2000; ++i) {
    f.t.platform().loop().PumpPending();
    if (!f.ai().vision.LoadThread->Busy()) return true;
    std::this_thread::sleep_for(std::chrono::milliseconds(5));
  }
  return false;
}

struct LoadScan : VisionFixture {
  LoadScan() {
    OpenImageWindow();
    // Rows get a colour of their own, so the copy shows which rows it took.
    WritePicture(t.home() / "image" / "rows.png", 310, 230,
                 [](int x, int y) { return platform::Rgb{std::uint8_t(y), std::uint8_t(x % 256), 9}; });
  }
  // The start row comes from this cell and not from the keyword, so it has to be stored before
  // Run.
  void StartRow(int f3) {
    brain::BrainCell c;
    c.Translation3 = f3;
    t.PutCell(kImageSetupCell, c);
  }
  // The keyword is emptied first so that nothing from an earlier Run in the same test carries
  // over. On the thread path this returns before the copy is finished.
  void Run(const std::string& f9, int f1, const std::string& f7) {
    Keyword() = brain::BrainCell();
    Keyword().Translation1 = f1;
    Keyword().Translation9 = f9;
    ai().keywords.KeywordF7 = f7;
    ImageLoadScanCommand(ai());
  }
};

}  // namespace

TEST(ImageLoadScan, CopiesRowsFromCell936AndActivatesF7OnTheGuiThread) {
  LoadScan f;
  f.StartRow(100);
  auto& a = f.ai().vision.ImageArray;
  // Row 99 is the last one above the start row and must survive; row 150 lies inside the copied
  // part and must be overwritten.
  a.Set(99, 5, -7);
  a.Set(150, 5, -7);
  f.ai().engine.ProcessCellNumber = 0;
  f.t.ClearStatusLines();
  f.Run("image/rows.png", 0, "2100");
  EXPECT_EQ(f.t.StatusLines().size(), 1u);
  EXPECT_EQ(f.t.StatusLines().at(0).find("TRD:        ImageLoadScan thread start: 10:00:00"), 0u);
  // This has to be read before the loop is pumped, because pumping is what lets the activation of
  // 2100 through.
  EXPECT_EQ(f.ai().engine.ProcessCellNumber, 0) << "nothing is activated off the GUI thread's turn";
  ASSERT_TRUE(PumpUntilDone(f));
  EXPECT_EQ(f.ai().engine.ProcessCellNumber, 2100);
  EXPECT_EQ(a.At(99, 5), -7) << "rows above f3 keep their values";
  for (const auto& [y, x] : {std::pair{100, 1}, {150, 5}, {229, 300}, {230, 12}})
    EXPECT_EQ(a.At(y, x), ColourValue(f.ImageWindowPixel(x, y))) << y << "," << x;
  EXPECT_EQ(a.At(240, 320), 0) << "outside the window reads black";
  EXPECT_TRUE(f.Traced("Notifications:Setting up image variable..."));
  bool stopLine = false;
  for (const auto& line : f.t.StatusLines())
    stopLine |= line.find("TRD:        ImageLoadScan thread stop: 10:00:00, activating cell: 2100") == 0;
  EXPECT_TRUE(stopLine);
}

TEST(ImageLoadScan, StartRowIsClampedAndF7OfOneActivatesNothing) {
  struct Case { int f3, first; };
  // The start row is held within 1 to 200: 0 becomes 1 and 500 becomes 200.
  for (const auto& c : {Case{0, 1}, Case{500, 200}}) {
    LoadScan f;
    f.StartRow(c.f3);
    auto& a = f.ai().vision.ImageArray;
    for (int y = 1; y <= 240; ++y) a.Set(y, 2, -7);
    f.ai().engine.ProcessCellNumber = 0;
    f.Run("image/rows.png", 0, "1");
    ASSERT_TRUE(PumpUntilDone(f));
    EXPECT_EQ(f.ai().engine.ProcessCellNumber, 0);
    // With a first row of 1 there is no row above it to check.
    if (c.first > 1) {
      EXPECT_EQ(a.At(c.first - 1, 2), -7);
    }
    EXPECT_NE(a.At(c.first, 2), -7) << c.f3;
    // The whole line must match here, so an added "activating cell" part would fail the test.
    bool stopLine = false;
    for (const auto& line : f.t.StatusLines())
      stopLine |= line == "TRD:        ImageLoadScan thread stop: 10:00:00";
    EXPECT_TRUE(stopLine) << c.f3;
  }
}

TEST(ImageLoadScan, F1OfOneScansWhatTheWindowAlreadyShows) {
  LoadScan f;
  f.StartRow(1);
  // rows.png has blue 9 in every pixel, so finding 7, 7, 7 in the array proves that f1 = 1 skipped
  // loading it.
  f.ui().WindowCanvas(f.ai().vision.ImageWin)->FillRect({0, 0, 310, 230}, {7, 7, 7});
  f.Run("image/rows.png", 1, "");
  ASSERT_TRUE(PumpUntilDone(f));
  EXPECT_EQ(f.ai().vision.ImageArray.At(50, 50), ColourValue({7, 7, 7}));
}

TEST(ImageLoadScan, ASecondScanDoesNotStartWhileOneRuns) {
  LoadScan f;
  f.StartRow(1);
  f.Run("image/rows.png", 1, "");
  f.ClearTrace();
  // Nothing pumps the loop between the two runs; the test relies on the first scan still being
  // busy at this point.
  f.Run("image/rows.png", 1, "");
  EXPECT_TRUE(f.Traced("ImageLoadScan: the last picture is still being scanned"));
  ASSERT_TRUE(PumpUntilDone(f));
  f.Run("image/rows.png", 1, "");   // free again
  ASSERT_TRUE(PumpUntilDone(f));
}

TEST(ImageLoadScan, WithTheDirectXWindowItCopiesAtOnceWithoutAThread) {
  LoadScan f;
  f.OpenDXWindow();
  WritePicture(f.t.home() / "image" / "blue.png", 4, 4, Solid({0, 0, 255}));
  f.t.ClearStatusLines();
  f.ai().engine.ProcessCellNumber = 0;
  f.Run("image/blue.png", 0, "2100");
  // Read straight after Run with no pumping. The picture is only 4 x 4, so blue at row 120, column
  // 160 also shows that it was stretched.
  EXPECT_EQ(f.ai().vision.ImageArray.At(120, 160), ColourValue({0, 0, 255}));
  EXPECT_TRUE(f.t.StatusLines().empty()) << "no thread status line";
  EXPECT_FALSE(f.ai().vision.LoadThread);
  // The direct path ignores f7: 2100 was given, yet no cell is activated.
  EXPECT_EQ(f.ai().engine.ProcessCellNumber, 0);
}

TEST(ImageLoadScan, ABareNameIsTakenFromTheStartFolderOnly) {
  LoadScan f;
  f.StartRow(1);
  f.ui().WindowCanvas(f.ai().vision.ImageWin)->FillRect({0, 0, 310, 230}, {7, 7, 7});
  f.Run("rows.png", 0, "");   // only image/rows.png exists
  EXPECT_EQ(f.ai().keywords.KeywordFileParam, (f.t.home() / "rows.png").string());
  EXPECT_TRUE(f.Traced("Notifications:Can't load picture rows.png"));
  // A failed load doesn't cancel the scan, which still runs and copies what the window shows.
  ASSERT_TRUE(PumpUntilDone(f));
  EXPECT_EQ(f.ai().vision.ImageArray.At(50, 50), ColourValue({7, 7, 7})) << "the window kept what it showed";

  WritePicture(f.t.home() / "top.png", 4, 4, Solid({0, 0, 255}));
  f.Run("top.png", 0, "");
  ASSERT_TRUE(PumpUntilDone(f));
  EXPECT_EQ(f.ai().vision.ImageArray.At(50, 50), ColourValue({0, 0, 255}));
}

TEST(ImageLoadScan, AThreadThatCannotStartIsReported) {
  LoadScan f;
  f.StartRow(1);
  // The thread object is made ahead of the command so that it can be told to refuse. ThreadRunning
  // starts at 1 so that the 0 expected later proves the failure path resets it.
  f.ai().vision.LoadThread = std::make_unique<ImageLoadThread>();
  f.ai().vision.LoadThread->RefuseThreads(true);
  f.ai().vision.ThreadRunning = 1;
  f.ai().engine.ProcessCellNumber = 0;
  f.Run("image/rows.png", 0, "2100");
  EXPECT_EQ(f.ai().vision.ThreadRunning, 0);
  EXPECT_FALSE(f.ai().vision.LoadThread->Busy());
  // The error may appear as a status line or as a message box; either is accepted.
  bool shown = false;
  for (const auto& line : f.t.StatusLines()) shown |= line.find("Error: could not create thread") != std::string::npos;
  for (const auto& box : f.ui().MessageBoxes()) shown |= box.text == "Error: could not create thread";
  EXPECT_TRUE(shown);
  f.t.platform().loop().PumpPending();
  EXPECT_EQ(f.ai().engine.ProcessCellNumber, 0) << "no copy, no activation";

  // A refused start must not block later ones: the same object runs the next scan to its end.
  f.ai().vision.LoadThread->RefuseThreads(false);
  f.Run("image/rows.png", 0, "2100");
  ASSERT_TRUE(PumpUntilDone(f));
  EXPECT_EQ(f.ai().engine.ProcessCellNumber, 2100);
}

TEST(ImageLoadScan, TheAiCanGoWhileAScanIsOnItsWay) {
  // Held by pointer so the test can destroy the Ai in the middle of a scan. There is nothing to
  // compare afterwards; the test passes by ending without a crash or a hang.
  auto f = std::make_unique<LoadScan>();
  f->StartRow(1);
  f->Run("image/rows.png", 0, "2100");
  f.reset();   // joins the worker; what it posted finds no Ai and does nothing
}
