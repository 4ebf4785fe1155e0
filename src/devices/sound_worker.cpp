/*
 * Runs queued jobs on one background thread, started by the first Queue call. Run pops a job,
 * executes its work, then posts its done part to the event loop. One mutex guards the queue and
 * the flags busy_ and stop_, which the waits on both condition variables test.
 */
#include "devices/sound_worker.h"

#include <system_error>

namespace devices {

SoundWorker::~SoundWorker() {
  {
    std::lock_guard lock(mutex_);
    stop_ = true;
    jobs_.clear();
  }
  wake_.notify_all();
  if (thread_.joinable()) thread_.join();
}

bool SoundWorker::Queue(std::function<void()> work, std::function<void()> done) {
  std::lock_guard lock(mutex_);
  if (!thread_.joinable()) {
    if (refuse_) return false;
    try {
      thread_ = std::thread([this] { Run(); });
    } catch (const std::system_error&) {
      return false;
    }
  }
  jobs_.push_back(Job{std::move(work), std::move(done)});
  wake_.notify_one();
  return true;
}

void SoundWorker::WaitIdle() {
  std::unique_lock lock(mutex_);
  idle_.wait(lock, [this] { return jobs_.empty() && !busy_; });
}

void SoundWorker::Run() {
  std::unique_lock lock(mutex_);
  for (;;) {
    wake_.wait(lock, [this] { return stop_ || !jobs_.empty(); });
    if (stop_) break;
    Job job = std::move(jobs_.front());
    jobs_.pop_front();
    busy_ = true;
    // Unlocked, so that Queue does not block while a sound plays; busy_ keeps WaitIdle waiting
    // although the deque may already be empty.
    lock.unlock();
    if (job.work) job.work();
    if (job.done) loop_.Post(std::move(job.done));
    lock.lock();
    busy_ = false;
    if (jobs_.empty()) idle_.notify_all();
  }
  busy_ = false;
  idle_.notify_all();
}

SoundWorker& SoundWorkerOf(Ai& ai) {
  if (!ai.devices.Sounds) ai.devices.Sounds = std::make_shared<SoundWorker>(ai.platform.loop());
  return *ai.devices.Sounds;
}

}  // namespace devices
