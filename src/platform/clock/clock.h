#pragma once
// The frame clock: one process-wide game time with a time scale, and the timed sequences
// (C++20 coroutines) and delayed calls that run on it.
//
// Wait rules the game relies on:
//  - starting a sequence runs it at once up to its first wait;
//  - `co_await wait(s)` resumes in the sequence phase of the first frame in which scaled game
//    time has reached (time at the wait) + s, and never in the frame the wait began, so
//    `wait(0)` is the next frame;
//  - while the time scale is 0 no wait ends and no delayed call fires.
// Sequences and delayed calls belong to an owner (a behaviour); they end with their owner.
#include <coroutine>
#include <cstdint>
#include <functional>
#include <vector>

namespace platform {

inline constexpr double kFixedStepSeconds = 0.02;

// Process-wide time, as behaviours read it. The frame function advances it.
class Time {
 public:
  static float timeScale() { return timeScale_; }
  static void setTimeScale(float scale) { timeScale_ = scale < 0.f ? 0.f : scale; }
  static float deltaTime() { return static_cast<float>(deltaTime_); }           // scaled
  static double deltaTimeExact() { return deltaTime_; }
  static float unscaledDeltaTime() { return static_cast<float>(unscaledDelta_); }
  static double time() { return gameTime_; }                                     // scaled, since start
  static double unscaledTime() { return unscaledTime_; }
  static std::uint64_t frameCount() { return frame_; }
  static float fixedDeltaTime() { return static_cast<float>(kFixedStepSeconds); }

  // Called once at the top of every frame with the real frame length.
  static void beginFrame(double unscaledSeconds);
  // Back to process start: for tests that run several worlds in one process.
  static void reset();

 private:
  static inline float timeScale_ = 1.f;
  static inline double deltaTime_ = 0.0;
  static inline double unscaledDelta_ = 0.0;
  static inline double gameTime_ = 0.0;
  static inline double unscaledTime_ = 0.0;
  static inline std::uint64_t frame_ = 0;
};

// A timed sequence: the return type of a coroutine that co_awaits wait(s).
class Sequence {
 public:
  struct promise_type {
    double resumeAt = 0.0;          // scaled game time at which the current wait is over
    std::uint64_t waitFrame = 0;    // frame in which the current wait began
    Sequence get_return_object() { return Sequence(std::coroutine_handle<promise_type>::from_promise(*this)); }
    std::suspend_always initial_suspend() noexcept { return {}; }
    std::suspend_always final_suspend() noexcept { return {}; }
    void return_void() noexcept {}
    void unhandled_exception() noexcept;
  };
  using Handle = std::coroutine_handle<promise_type>;

  Sequence() = default;
  explicit Sequence(Handle handle) : handle_(handle) {}
  Sequence(Sequence&& other) noexcept : handle_(other.handle_) { other.handle_ = {}; }
  Sequence& operator=(Sequence&& other) noexcept;
  Sequence(const Sequence&) = delete;
  Sequence& operator=(const Sequence&) = delete;
  ~Sequence();

  bool valid() const { return static_cast<bool>(handle_); }
  Handle release() { Handle h = handle_; handle_ = {}; return h; }

 private:
  Handle handle_;
};

struct WaitAwaiter {
  double seconds;
  bool await_ready() const noexcept { return false; }
  void await_suspend(Sequence::Handle handle) const noexcept;
  void await_resume() const noexcept {}
};

// `co_await wait(1.5)`: 1.5 s of scaled game time.
inline WaitAwaiter wait(double seconds) { return WaitAwaiter{seconds}; }

// Runs the sequences and delayed calls of the process. Owners are opaque keys.
class Scheduler {
 public:
  static Scheduler& instance();

  // Runs the sequence at once up to its first wait, then keeps it until it ends.
  void start(const void* owner, Sequence sequence);
  void callLater(const void* owner, double delaySeconds, std::function<void()> call);

  // The frame's sequence phase: resumes every sequence whose wait is over, then fires
  // every delayed call whose time has come.
  void runDue();

  // Ends every sequence and delayed call of an owner (its behaviour went away).
  void cancel(const void* owner);
  // Ends everything (a scene change).
  void cancelAll();

  std::size_t sequenceCount() const { return sequences_.size(); }
  std::size_t delayedCallCount() const { return calls_.size(); }

 private:
  struct Running {
    const void* owner;
    Sequence::Handle handle;
    bool cancelled = false;
  };
  struct DelayedCall {
    const void* owner;
    double dueAt;
    std::uint64_t startFrame;
    std::function<void()> call;
    bool cancelled = false;
  };

  bool isDue(double dueAt, std::uint64_t startFrame) const;
  void compact();

  std::vector<Running> sequences_;
  std::vector<DelayedCall> calls_;
  std::vector<DelayedCall> dueCalls_;  // reused each frame
  bool running_ = false;               // inside runDue: removals are deferred
};

}  // namespace platform
