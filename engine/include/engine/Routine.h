// Timed routines: C++20 coroutines owned by a component, moved only by simulated time.
//
//   Routine Intro() {
//     for (int i = 0; i < n; ++i) { co_await WaitForSeconds(0.07f); Show(i); }
//   }
//   ... StartRoutine(Intro());
#pragma once

#include <coroutine>
#include <exception>
#include <utility>

namespace engine {

class Routine {
 public:
  struct promise_type {
    // What the routine waits for after its last suspension.
    float waitSeconds = 0;
    bool failed = false;

    Routine get_return_object() { return Routine(std::coroutine_handle<promise_type>::from_promise(*this)); }
    std::suspend_always initial_suspend() noexcept { return {}; }
    std::suspend_always final_suspend() noexcept { return {}; }
    void return_void() {}
    void unhandled_exception() { failed = true; }
  };
  using Handle = std::coroutine_handle<promise_type>;

  Routine() = default;
  explicit Routine(Handle h) : handle(h) {}
  Routine(Routine&& other) noexcept : handle(std::exchange(other.handle, {})) {}
  Routine& operator=(Routine&& other) noexcept {
    if (this != &other) {
      Reset();
      handle = std::exchange(other.handle, {});
    }
    return *this;
  }
  Routine(const Routine&) = delete;
  Routine& operator=(const Routine&) = delete;
  ~Routine() { Reset(); }

  bool Valid() const { return static_cast<bool>(handle); }
  bool Done() const { return !handle || handle.done(); }
  // Runs to the next suspension point.
  void Resume() {
    if (!Done()) handle.resume();
  }
  float WaitSeconds() const { return handle ? handle.promise().waitSeconds : 0; }
  bool Failed() const { return handle && handle.promise().failed; }
  void Reset() {
    if (handle) handle.destroy();
    handle = {};
  }

 private:
  Handle handle;
};

// Suspends the routine until the first frame whose time is at or after its due
// time (never the frame it was suspended in). The first wait is due `seconds`
// after the routine started; each later one `seconds` after the previous due
// time, so waits add up exactly: five waits of 0.07 s end 0.35 s after the start.
struct WaitForSeconds {
  explicit WaitForSeconds(float s) : seconds(s) {}
  float seconds;
  bool await_ready() const noexcept { return false; }
  void await_suspend(Routine::Handle h) const noexcept { h.promise().waitSeconds = seconds; }
  void await_resume() const noexcept {}
};

// Suspends the routine until the next frame.
struct NextFrame {
  bool await_ready() const noexcept { return false; }
  void await_suspend(Routine::Handle h) const noexcept { h.promise().waitSeconds = 0; }
  void await_resume() const noexcept {}
};

}  // namespace engine
