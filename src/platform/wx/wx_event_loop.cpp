// The GUI backend's event loop: window timers, one wait for the toolkit at a time, and work posted
// from other threads run on the GUI thread.
#include "platform/wx/wx_ui.h"

#include <chrono>
#include <limits>

namespace platform {

std::int64_t WxUi::AiTimer::NowMs() {
  using namespace std::chrono;
  return duration_cast<milliseconds>(steady_clock::now().time_since_epoch()).count();
}

void WxUi::AiTimer::Begin(int periodMs, int firstMs) {
  period_ = periodMs < 1 ? 1 : periodMs;
  const int first = firstMs < 1 ? period_ : firstMs;
  firstRun_ = first != period_;
  dueMs_ = NowMs() + first;
  Start(first, firstRun_ ? wxTIMER_ONE_SHOT : wxTIMER_CONTINUOUS);
}

int WxUi::AiTimer::LeftMs() const {
  const std::int64_t left = dueMs_ - NowMs();
  return left < 0 ? 0 : left > std::numeric_limits<int>::max() ? std::numeric_limits<int>::max() : int(left);
}

void WxUi::AiTimer::Notify() {
  if (firstRun_) {
    firstRun_ = false;
    Start(period_, wxTIMER_CONTINUOUS);
  }
  dueMs_ = NowMs() + period_;
  ui_.Send(Event{EventKind::Timer, window_, id_});
}

void WxUi::SetTimer(WindowId w, int id, int ms) { ResumeTimer(w, id, ms, ms); }

void WxUi::ResumeTimer(WindowId w, int id, int ms, int firstMs) {
  WxWindow* win = Find(w);
  if (!win) return;
  auto& timer = timers_[{w, id}];
  if (!timer) timer = std::make_unique<AiTimer>(*this, w, id);
  timer->Begin(ms, firstMs);
}

std::optional<EventLoop::TimerLeft> WxUi::TimeLeft(WindowId w, int id) const {
  const auto it = timers_.find({w, id});
  if (it == timers_.end() || !it->second || !it->second->IsRunning()) return std::nullopt;
  return TimerLeft{it->second->PeriodMs(), it->second->LeftMs()};
}

void WxUi::KillTimer(WindowId w, int id) {
  // The timer object stays: the tick being handled may be its own.
  if (auto it = timers_.find({w, id}); it != timers_.end() && it->second) it->second->Stop();
}

bool WxUi::TimerRunning(WindowId w, int id) const {
  auto it = timers_.find({w, id});
  return it != timers_.end() && it->second && it->second->IsRunning();
}

bool WxUi::WaitEvent() {
  if (quit_) return false;
  Bury();
  if (RunPosted()) return !quit_;
  if (!loop_->Pending()) wxTheApp->ProcessPendingEvents();
  // One pass of the toolkit's main context, waiting for something to happen. Its result only
  // says whether a toolkit main loop was asked to quit, and none runs here.
  if (!loop_->Pending()) BeforeWait();
  loop_->Dispatch();
  RunPosted();
  return !quit_;
}

void WxUi::PumpPending() {
  loop_->YieldFor(wxEVT_CATEGORY_ALL);
  RunPosted();
}

void WxUi::Post(std::function<void()> work) {
  {
    std::lock_guard lock(postedMutex_);
    posted_.push_back(std::move(work));
  }
  wxWakeUpIdle();
}

void WxUi::Quit() {
  quit_ = true;
  wxWakeUpIdle();
}

bool WxUi::RunPosted() {
  std::deque<std::function<void()>> batch;
  {
    std::lock_guard lock(postedMutex_);
    batch.swap(posted_);
  }
  for (auto& work : batch) work();
  return !batch.empty();
}

}  // namespace platform
