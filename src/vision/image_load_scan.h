// The image load and scan: "imageloadscan" loads a picture, shows it, copies the image window into
// ImageArray on a worker thread and then activates a cell on the GUI thread.
#pragma once

#include <atomic>
#include <cstdint>
#include <memory>
#include <thread>
#include <vector>

#include "core/ai.h"

namespace vision {

inline constexpr int kImageSetupCell = 936;

// The worker of the image load and scan. The worker reads only a copy of the image window's
// pixels taken on the GUI thread; the finished rows, the ImageArray write and the activation are
// posted to the GUI thread. One scan at a time; the destructor joins the worker.
class ImageLoadThread {
 public:
  ImageLoadThread();
  ~ImageLoadThread();
  ImageLoadThread(const ImageLoadThread&) = delete;
  ImageLoadThread& operator=(const ImageLoadThread&) = delete;

  enum class Started { kYes, kBusy, kNoThread };
  // kBusy (nothing started) while a scan is still on its way; kNoThread when the system gives no
  // thread.
  Started Start(Ai& ai, platform::Canvas window, int startRow, int cell);
  bool Busy() const { return busy_; }
  void Join();
  // Makes every later start fail as when the system has no thread to give (for tests).
  void RefuseThreads(bool refuse) { refuse_ = refuse; }

 private:
  std::thread worker_;
  std::shared_ptr<bool> alive_;   // read and cleared on the GUI thread only
  bool busy_ = false;             // GUI thread only
  bool refuse_ = false;
  friend struct ImageScanResult;
};

// Keyword "imageloadscan": f9 the picture (start folder in front when it holds no ":"), f1 to
// ImageLoadScan, f7 the cell to activate.
void ImageLoadScanCommand(Ai& ai);
// Loads and shows the picture (unless ILSControlL is 1), then scans: at once onto the DirectX
// screen when its setting is on, else on the worker thread.
void ImageLoadScan(Ai& ai, int ILSControlL);
// Copies columns 1..320 of rows startRow..240 of a picture of the image window into ImageArray.
void ImageVariableSetup(Ai& ai, const std::vector<std::int32_t>& rows, int startRow);
// Waits for a running scan (shutdown).
void JoinImageLoadThread(Ai& ai);

}  // namespace vision
