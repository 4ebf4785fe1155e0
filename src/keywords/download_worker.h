// One URL download on a worker thread of its own. The worker only moves bytes: it touches no cell,
// no record buffer and no register. When the fetch ends it runs the `finished` callback on the
// worker (which posts to the GUI thread); the owner joins the thread. Destroying a worker stops
// and joins its download.
#pragma once

#include <chrono>
#include <filesystem>
#include <functional>
#include <memory>
#include <string>
#include <thread>

#include "platform/url_download.h"

namespace keywords {

class DownloadWorker {
 public:
  DownloadWorker();
  ~DownloadWorker();
  DownloadWorker(const DownloadWorker&) = delete;
  DownloadWorker& operator=(const DownloadWorker&) = delete;

  // Starts fetching url into file; false when a download of this worker still has to be joined
  // or the thread cannot be made. `finished` (may be empty) runs on the worker as its last step,
  // with the result code and this download's Token.
  bool Start(const std::string& url, const std::filesystem::path& file, const platform::DownloadLimits& limits,
             std::function<void(int result, std::weak_ptr<void> token)> finished);
  // Waits at most `wait` for the fetch to end; true when it has.
  bool WaitDone(std::chrono::milliseconds wait);
  // The result code of the ended fetch (1 while it runs).
  int Result() const;
  // Cancels the fetch and joins the thread. Nothing happens when no thread was started.
  void Stop();
  // Joins a thread whose fetch has ended.
  void Join();
  // True from Start until the thread is joined.
  bool Started() const { return thread_.joinable(); }
  // A token that expires when the download is stopped, joined or destroyed: a result posted to
  // the GUI thread checks it before touching anything.
  std::weak_ptr<void> Token() const { return state_; }

 private:
  struct State;
  std::shared_ptr<State> state_;
  std::thread thread_;
};

}  // namespace keywords
