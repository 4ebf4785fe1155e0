/*
 * Brings a picture file into ImageArray by way of the screen: the file is drawn in a window and
 * the window's pixels are then read back. With the DirectX setting on, this happens in one go on
 * the calling thread. Otherwise ImageLoadThread reads a copy of the image window on a worker and
 * posts an ImageScanResult to the event loop, which fills ImageArray, activates the wanted cell
 * and only then frees the thread object for another scan. Shared state is touched on the GUI
 * thread alone, so it needs no locks.
 */
#include "vision/image_load_scan.h"

#include <algorithm>
#include <string>
#include <system_error>

#include "brain/brain_file.h"
#include "core/status_line.h"
#include "core/text.h"
#include "core/time_text.h"
#include "engine/activation.h"
#include "vision/dx_window.h"
#include "vision/image_window.h"
#include "vision/picture_file.h"
#include "core/named_file.h"

namespace vision {

namespace {

constexpr int kScanColumns = 320;
constexpr int kScanLastRow = 240;

std::string ThreadStopText(Ai& ai) { return "TRD:        ImageLoadScan thread stop: " + core::TimeOfDayText(ai); }

// Rows startRow..240, columns 1..320, of the picture of the image window (pixel (x, y) of the
// window for element (y, x)), row by row.
std::vector<std::int32_t> ReadRows(const platform::Canvas& window, int startRow) {
  std::vector<std::int32_t> rows;
  // From row 200 this is 41 * 320 = 13120 values. The start row must not pass 241, or the count
  // would go negative before the conversion; ImageLoadScan clamps it to 1..200.
  rows.reserve(std::size_t(kScanLastRow - startRow + 1) * kScanColumns);
  for (int y = startRow; y <= kScanLastRow; ++y)
    for (int x = 1; x <= kScanColumns; ++x) rows.push_back(ColourValue(window.Pixel(x, y)));
  return rows;
}

}  // namespace

// What the worker hands to the GUI thread.
struct ImageScanResult {
  Ai* ai;
  // Shared with ImageLoadThread, whose destructor clears it; a result still queued then must not
  // touch ai.
  std::shared_ptr<bool> alive;
  // Held by shared pointer, so posting the result again copies no pixels.
  std::shared_ptr<const std::vector<std::int32_t>> rows;
  int startRow;
  int cell;

  void operator()() const {
    if (!*alive) return;   // the Ai has gone
    // Waits for a running activation, as every activation from another thread does.
    if (ai->engine.ActivationDepth > 0) {
      // Goes back into the queue as a copy. The scan stays busy meanwhile, so no second one can
      // overtake it.
      ai->platform.loop().Post(*this);
      return;
    }
    // Comes before the activation, so that the cell works on the new picture.
    ImageVariableSetup(*ai, *rows, startRow);
    auto& sh = ai->shell;
    if (cell > 1) {
      sh.ScroleWords = ThreadStopText(*ai) + ", activating cell:" + ai_text::NumText(cell);
      engine::NNActivateCell(*ai, cell, "ILSControl");
    } else {
      sh.ScroleWords = ThreadStopText(*ai);
    }
    Scrole(*ai);
    // Cleared last: a scan requested during the activation above is still answered with kBusy.
    if (ai->vision.LoadThread) ai->vision.LoadThread->busy_ = false;
  }
};

ImageLoadThread::ImageLoadThread() : alive_(std::make_shared<bool>(true)) {}

ImageLoadThread::~ImageLoadThread() {
  // Destroying a std::thread that is still joinable would end the program.
  Join();
  *alive_ = false;
}

void ImageLoadThread::Join() {
  if (worker_.joinable()) worker_.join();
}

ImageLoadThread::Started ImageLoadThread::Start(Ai& ai, platform::Canvas window, int startRow, int cell) {
  if (busy_) return Started::kBusy;
  // The last worker has delivered its result but its std::thread is still joinable, and assigning
  // over a joinable thread ends the program.
  Join();
  platform::EventLoop* loop = &ai.platform.loop();
  try {
    // Throws what std::thread itself throws when no thread can be had, so both cases end in the
    // same handler.
    if (refuse_) throw std::system_error(std::make_error_code(std::errc::resource_unavailable_try_again));
    // The worker captures no this and only passes ai along; it uses the loop, which must therefore
    // outlive it.
    worker_ = std::thread([loop, ai = &ai, alive = alive_, window = std::move(window), startRow, cell] {
      auto rows = std::make_shared<const std::vector<std::int32_t>>(ReadRows(window, startRow));
      loop->Post(ImageScanResult{ai, alive, std::move(rows), startRow, cell});
    });
  } catch (const std::system_error&) {
    return Started::kNoThread;
  }
  // Setting this after the thread has started is not too late: the result runs on the GUI thread,
  // which is still in this method.
  busy_ = true;
  return Started::kYes;
}

void ImageVariableSetup(Ai& ai, const std::vector<std::int32_t>& rows, int startRow) {
  ai.shell.MiscVar = "Setting up image variable...";
  Notifications(ai, ai.shell.MiscVar);
  // The values are taken in the order ReadRows stored them, so startRow must be the same in both.
  // Rows above it keep their old contents, as do the last elements if rows is too short.
  std::size_t k = 0;
  for (int y = startRow; y <= kScanLastRow; ++y)
    for (int x = 1; x <= kScanColumns && k < rows.size(); ++x) ai.vision.ImageArray.Set(y, x, rows[k++]);
}

void ImageLoadScanCommand(Ai& ai) {
  std::string& name = ai.keywords.KeywordFileParam;
  name = ai.brain.NNExpandedFields.Translation9.str();
  // A relative name is taken from the start folder, whether or not the file is there.
  if (!name.empty() && name.find(':') == std::string::npos && name.front() != '/') name = HomePath(ai, name).string();
  // An empty name passes: the scan then runs on what the window already shows.
  if (!name.empty() && !core::FileAllowed(ai, name, "imageloadscan")) return;
  ImageLoadScan(ai, ai.brain.NNExpandedFields.Translation1);
}

void ImageLoadScan(Ai& ai, int ILSControlL) {
  auto& sh = ai.shell;
  auto& ui = ai.platform.ui();
  Trace(ai, "ImageLoadScan ILSControlL:" + ai_text::NumText(ILSControlL));
  const bool dx = sh.RQWeights[5] == 1;
  const bool imageWindow = ai.vision.ImageWin != 0 && ui.WindowExists(ai.vision.ImageWin);
  if (ILSControlL != 1) {
    if (!dx) {
      sh.ScroleWords = "TRD:        ImageLoadScan thread start: " + core::TimeOfDayText(ai);
      Scrole(ai);
    }
    if (!ai.keywords.KeywordFileParam.empty()) {
      const std::filesystem::path file = ImageFolderName(ai, ai.keywords.KeywordFileParam);
      PictureResult loaded = LoadPictureFile(file);
      if (loaded.picture) {
        ai.vision.ImagePicture = std::move(*loaded.picture);
        const platform::Rect client = imageWindow ? ui.ClientRect(ai.vision.ImageWin) : platform::Rect{};
        sh.WinLeft = 0, sh.WinTop = 0, sh.WinWidth = client.width, sh.WinHeight = client.height;
        // With CheckBox6 set the picture goes into a small fixed area of AiWin, but the scan
        // further down still reads the image window.
        const platform::WindowId target = sh.CheckBox6 == 1 ? sh.AiWin : (imageWindow ? ai.vision.ImageWin : 0);
        if (target != 0 && ui.WindowExists(target))
          if (platform::Canvas* canvas = ui.WindowCanvas(target)) {
            if (sh.CheckBox6 == 1)
              DrawScaled(*canvas, ai.vision.ImagePicture, 5, 32, 95, 67);
            else
              DrawScaled(*canvas, ai.vision.ImagePicture, 0, 0, sh.WinWidth, sh.WinHeight);
            ui.CanvasChanged(target);
          }
      } else {
        ReportPictureFailure(ai, file, loaded.error);
      }
    }
  }
  if (dx) {
    // The DirectX screen takes the picture and is copied at once; no thread, no activation.
    const bool named = !ai.keywords.KeywordFileParam.empty();   // no name: nothing to load, nothing to say
    const std::filesystem::path file = ImageFolderName(ai, ai.keywords.KeywordFileParam);
    PictureResult loaded = LoadPictureFile(file);
    if (loaded.picture) {
      ai.vision.ScanImage = std::move(*loaded.picture);
      DXDrawPicture(ai, ai.vision.ScanImage, 0, 0, PictureWidth(ai), PictureHeight(ai));
    } else if (named) {
      ReportPictureFailure(ai, file, loaded.error);
    }
    // Runs even when no picture was loaded.
    DXScanToImageArray(ai);
    return;
  }
  // On the GUI thread: what the worker must not read itself.
  const int cell = ai_text::ValInt(ai.keywords.KeywordF7);
  // Replaces the buffered cell, so anything needed from the previous one has to be read before
  // this.
  brain::ReadCell(ai, kImageSetupCell);
  // A stored 0 becomes 1 and 250 becomes 200, so at least 41 rows are scanned.
  const int startRow = std::clamp(ai.brain.NNExpandedFields.Translation3, 1, 200);
  platform::Canvas window;
  // Copied here because the worker must not read a canvas that the GUI thread may be drawing on.
  if (imageWindow)
    if (const platform::Canvas* canvas = ui.WindowCanvas(ai.vision.ImageWin)) window = *canvas;
  if (!ai.vision.LoadThread) ai.vision.LoadThread = std::make_unique<ImageLoadThread>();
  switch (ai.vision.LoadThread->Start(ai, std::move(window), startRow, cell)) {
    case ImageLoadThread::Started::kYes:
      ai.vision.ThreadRunning = 1;
      break;
    case ImageLoadThread::Started::kBusy:
      Notifications(ai, "ImageLoadScan: the last picture is still being scanned");
      break;
    case ImageLoadThread::Started::kNoThread:
      ai.vision.ThreadRunning = 0;
      ShowMsg(ai, "Error: could not create thread", "Error");
      break;
  }
}

void JoinImageLoadThread(Ai& ai) {
  // Waits for the worker only; a result it has posted still needs the event loop to run it.
  if (ai.vision.LoadThread) ai.vision.LoadThread->Join();
}

}  // namespace vision
