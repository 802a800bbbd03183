#include "platform/clock/clock.h"

#include <algorithm>
#include <exception>
#include <string>

#include "platform/log/log.h"

namespace platform {
namespace {

// Game time is summed from many small frame steps; a wait of 1.5 s must end on the frame
// that reaches 1.5 even when the sum lands a rounding error short of it.
constexpr double kTimeTolerance = 1e-7;

}  // namespace

void Time::beginFrame(double unscaledSeconds) {
  ++frame_;
  unscaledDelta_ = unscaledSeconds;
  deltaTime_ = unscaledSeconds * timeScale_;
  unscaledTime_ += unscaledSeconds;
  gameTime_ += deltaTime_;
}

void Time::reset() {
  timeScale_ = 1.f;
  deltaTime_ = unscaledDelta_ = gameTime_ = unscaledTime_ = 0.0;
  frame_ = 0;
}

void Sequence::promise_type::unhandled_exception() noexcept {
  // A sequence that throws ends there; the game goes on.
  try {
    throw;
  } catch (const std::exception& e) {
    warnLog(std::string("sequence ended by an error: ") + e.what());
  } catch (...) {
    warnLog("sequence ended by an unknown error");
  }
}

Sequence& Sequence::operator=(Sequence&& other) noexcept {
  if (this != &other) {
    if (handle_) handle_.destroy();
    handle_ = other.handle_;
    other.handle_ = {};
  }
  return *this;
}

Sequence::~Sequence() {
  if (handle_) handle_.destroy();
}

void WaitAwaiter::await_suspend(Sequence::Handle handle) const noexcept {
  auto& promise = handle.promise();
  promise.resumeAt = Time::time() + (seconds > 0.0 ? seconds : 0.0);
  promise.waitFrame = Time::frameCount();
}

Scheduler& Scheduler::instance() {
  static Scheduler scheduler;
  return scheduler;
}

void Scheduler::start(const void* owner, Sequence sequence) {
  Sequence::Handle handle = sequence.release();
  if (!handle) return;
  handle.resume();
  if (handle.done()) {
    handle.destroy();
    return;
  }
  sequences_.push_back({owner, handle, false});
}

void Scheduler::callLater(const void* owner, double delaySeconds, std::function<void()> call) {
  calls_.push_back({owner, Time::time() + std::max(0.0, delaySeconds), Time::frameCount(), std::move(call)});
}

bool Scheduler::isDue(double dueAt, std::uint64_t startFrame) const {
  if (Time::timeScale() <= 0.f) return false;
  if (Time::frameCount() <= startFrame) return false;
  return Time::time() + kTimeTolerance >= dueAt;
}

void Scheduler::runDue() {
  running_ = true;
  // Sequences started while this runs are appended; they began their wait this frame, so
  // they are not due and the loop may safely see them.
  for (std::size_t i = 0; i < sequences_.size(); ++i) {
    if (sequences_[i].cancelled) continue;
    Sequence::Handle handle = sequences_[i].handle;
    if (!handle || handle.done()) continue;
    const auto& promise = handle.promise();
    if (!isDue(promise.resumeAt, promise.waitFrame)) continue;
    handle.resume();
  }

  // Delayed calls may schedule more calls; fire only those that were due before the loop.
  dueCalls_.clear();
  for (auto& call : calls_) {
    if (!call.cancelled && isDue(call.dueAt, call.startFrame)) {
      dueCalls_.push_back(std::move(call));
      call.cancelled = true;
    }
  }
  for (auto& call : dueCalls_) {
    if (call.call) call.call();
  }
  dueCalls_.clear();
  running_ = false;
  compact();
}

void Scheduler::cancel(const void* owner) {
  for (auto& running : sequences_) {
    // The frame may be the one resuming right now, so it is only marked here and
    // destroyed at compaction.
    if (running.owner == owner) running.cancelled = true;
  }
  for (auto& call : calls_) {
    if (call.owner == owner) call.cancelled = true;
  }
  if (!running_) compact();
}

void Scheduler::cancelAll() {
  for (auto& running : sequences_) {
    if (running.handle) running.handle.destroy();
  }
  sequences_.clear();
  calls_.clear();
}

void Scheduler::compact() {
  std::erase_if(sequences_, [](Running& running) {
    if (!running.handle) return true;
    if (running.handle.done() || running.cancelled) {
      running.handle.destroy();
      return true;
    }
    return false;
  });
  std::erase_if(calls_, [](const DelayedCall& call) { return call.cancelled; });
}

}  // namespace platform
