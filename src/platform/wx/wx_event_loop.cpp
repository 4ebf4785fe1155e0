// The GUI backend's event loop: window timers, one wait for the toolkit at a time, and work posted
// from other threads run on the GUI thread.
#include "platform/wx/wx_ui.h"

namespace platform {

void WxUi::SetTimer(WindowId w, int id, int ms) {
  WxWindow* win = Find(w);
  if (!win) return;
  auto& timer = timers_[{w, id}];
  if (!timer) timer = std::make_unique<AiTimer>(*this, w, id);
  timer->Start(ms < 1 ? 1 : ms, wxTIMER_CONTINUOUS);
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
