/*
 * Runs one file fetch on its own thread and lets the owner wait for it, read its result or cancel
 * it. Both sides share a State, whose mutex guards the result and the done flag. After a
 * successful Start, another is refused until Stop or Join has ended that run.
 */
#include "keywords/download_worker.h"

#include <condition_variable>
#include <mutex>


namespace keywords {

struct DownloadWorker::State {
  explicit State(const platform::DownloadLimits& limits) : downloader(limits) {}
  platform::Downloader downloader;
  std::mutex mutex;
  std::condition_variable ended;
  bool done = false;
  int result = 1;
};

DownloadWorker::DownloadWorker() = default;

DownloadWorker::~DownloadWorker() { Stop(); }

bool DownloadWorker::Start(const std::string& url, const std::filesystem::path& file,
                           const platform::DownloadLimits& limits,
                           std::function<void(int, std::weak_ptr<void>)> finished) {
  if (thread_.joinable()) return false;
  auto state = std::make_shared<State>(limits);
  try {
    thread_ = std::thread([state, url, file, finished = std::move(finished)] {
      const int result = state->downloader.Fetch(url, file);
      {
        std::lock_guard lock(state->mutex);
        state->result = result;
        state->done = true;
      }
      state->ended.notify_all();
      // The weak pointer tells a late receiver whether the run still counts: once Join has dropped
      // the State, lock() gives null.
      if (finished) finished(result, std::weak_ptr<void>(state));
    });
  } catch (const std::system_error&) {
    return false;
  }
  state_ = std::move(state);
  return true;
}

bool DownloadWorker::WaitDone(std::chrono::milliseconds wait) {
  // With no run there is nothing to wait for, so a waiting loop ends at once.
  if (!state_) return true;
  std::unique_lock lock(state_->mutex);
  return state_->ended.wait_for(lock, wait, [this] { return state_->done; });
}

int DownloadWorker::Result() const {
  if (!state_) return 1;
  std::lock_guard lock(state_->mutex);
  return state_->result;
}

void DownloadWorker::Stop() {
  // Cancelling comes first so that the join need not wait for the whole transfer.
  if (state_) state_->downloader.Cancel();
  Join();
}

void DownloadWorker::Join() {
  if (thread_.joinable()) thread_.join();
  state_.reset();
}

}  // namespace keywords
