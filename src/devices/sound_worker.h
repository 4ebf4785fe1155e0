// The thread that speaks and plays sounds the Ai does not wait for. Jobs run one after another in
// the order given (overlapping utterances queue); a job's work runs on the worker and must not
// touch the Ai; its `done` part is posted to the GUI thread afterwards. The destructor drops the
// jobs still waiting and joins the thread.
#pragma once

#include <condition_variable>
#include <deque>
#include <functional>
#include <memory>
#include <mutex>
#include <thread>

#include "core/ai.h"

namespace devices {

class SoundWorker {
 public:
  explicit SoundWorker(platform::EventLoop& loop) : loop_(loop) {}
  ~SoundWorker();
  SoundWorker(const SoundWorker&) = delete;
  SoundWorker& operator=(const SoundWorker&) = delete;

  // Queues a job; false when the worker thread cannot be started (nothing is queued then).
  bool Queue(std::function<void()> work, std::function<void()> done);
  // Test side: the worker thread cannot be started, as when the system refuses a thread.
  void RefuseThreads(bool refuse) { refuse_ = refuse; }
  // Waits until every queued job has run (its done part is posted, not yet run).
  void WaitIdle();

 private:
  struct Job {
    std::function<void()> work, done;
  };
  void Run();

  platform::EventLoop& loop_;
  std::mutex mutex_;
  std::condition_variable wake_, idle_;
  std::deque<Job> jobs_;
  bool busy_ = false;
  bool stop_ = false;
  bool refuse_ = false;
  std::thread thread_;
};

// The Ai's sound worker, made on first use.
SoundWorker& SoundWorkerOf(Ai& ai);

}  // namespace devices
