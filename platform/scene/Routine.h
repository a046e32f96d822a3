#pragma once

#include <cstddef>
#include <cstdint>
#include <exception>
#include <functional>
#include <utility>

#include "platform/scene/Coroutine.h"

namespace platform {

using RoutineId = uint64_t;

/// What a suspended routine waits for.
enum class WaitKind { None, Seconds, SecondsRealtime, NextFrame, NextPhysicsStep, EndOfFrame, Until };

struct RoutineRecord;

/// A timed routine: a coroutine started by a component (Component::StartCoroutine) and owned by it.
/// Inside, co_await WaitForSeconds{1}, NextFrame{}, NextPhysicsStep{}, EndOfFrame{}, WaitUntil{pred},
/// or another Routine (which runs to completion first).
class Routine {
 public:
  struct promise_type {
    RoutineRecord* record = nullptr;        // the top-level routine's bookkeeping
    coro::coroutine_handle<> continuation;  // the routine awaiting this one, if nested
    bool startingInline = false;            // being run from inside its parent's co_await

    Routine get_return_object() { return Routine(coro::coroutine_handle<promise_type>::from_promise(*this)); }
    coro::suspend_always initial_suspend() noexcept { return {}; }
    struct FinalAwaiter {
      bool await_ready() noexcept { return false; }
      void await_suspend(coro::coroutine_handle<promise_type> h) noexcept;
      void await_resume() noexcept {}
    };
    FinalAwaiter final_suspend() noexcept { return {}; }
    void return_void() {}
    void unhandled_exception() { std::terminate(); }
    // Frames come from a pool of size classes: routines start during play (a gear change), and the
    // frame of a finished one is reused by the next of about its size instead of the heap.
    static void* operator new(std::size_t size);
    static void operator delete(void* frame, std::size_t size) noexcept;
  };
  using Handle = coro::coroutine_handle<promise_type>;

  Routine() = default;
  explicit Routine(Handle h) : h_(h) {}
  Routine(Routine&& o) noexcept : h_(std::exchange(o.h_, {})) {}
  Routine& operator=(Routine&& o) noexcept {
    if (this != &o) {
      Reset();
      h_ = std::exchange(o.h_, {});
    }
    return *this;
  }
  Routine(const Routine&) = delete;
  Routine& operator=(const Routine&) = delete;
  ~Routine() { Reset(); }

  Handle release() { return std::exchange(h_, {}); }
  bool valid() const { return static_cast<bool>(h_); }

  // Awaiting a routine from inside another runs it as a nested step. Control passes by plain resume()
  // calls rather than symmetric transfer, which needs tail calls that older phone browsers lack.
  bool await_ready() const noexcept { return !h_ || h_.done(); }
  bool await_suspend(Handle parent) noexcept;
  void await_resume() const noexcept {}

 private:
  void Reset() {
    if (h_) h_.destroy();
    h_ = {};
  }
  Handle h_;
};

/// Bookkeeping of one running top-level routine, kept by the world's scheduler.
struct RoutineRecord {
  RoutineId id = 0;
  const void* owner = nullptr;
  Routine::Handle top;
  coro::coroutine_handle<> leaf;  // innermost suspended frame, the one to resume
  WaitKind wait = WaitKind::None;
  double until = 0.0;
  uint64_t phase = 0;  // scheduler phase in which the wait began
  std::function<bool()> predicate;
  bool done = false;
};

namespace detail {
/// Records a wait on the routine whose frame is `h` (used by the awaitables below).
void BeginWait(Routine::Handle h, WaitKind kind, double seconds, std::function<bool()> predicate);
}  // namespace detail

/// Waits this many seconds of scaled game time (resumes in the first frame at or past it).
struct WaitForSeconds {
  float seconds;
  bool await_ready() const noexcept { return false; }
  void await_suspend(Routine::Handle h) const { detail::BeginWait(h, WaitKind::Seconds, seconds, {}); }
  void await_resume() const noexcept {}
};

/// Waits this many seconds of unscaled time.
struct WaitForSecondsRealtime {
  float seconds;
  bool await_ready() const noexcept { return false; }
  void await_suspend(Routine::Handle h) const { detail::BeginWait(h, WaitKind::SecondsRealtime, seconds, {}); }
  void await_resume() const noexcept {}
};

/// Resumes after the next frame's Update.
struct NextFrame {
  bool await_ready() const noexcept { return false; }
  void await_suspend(Routine::Handle h) const { detail::BeginWait(h, WaitKind::NextFrame, 0, {}); }
  void await_resume() const noexcept {}
};

/// Resumes after the next physics step (FixedUpdate, world step, contact callbacks).
struct NextPhysicsStep {
  bool await_ready() const noexcept { return false; }
  void await_suspend(Routine::Handle h) const { detail::BeginWait(h, WaitKind::NextPhysicsStep, 0, {}); }
  void await_resume() const noexcept {}
};

/// Resumes at the end of the current frame, after rendering.
struct EndOfFrame {
  bool await_ready() const noexcept { return false; }
  void await_suspend(Routine::Handle h) const { detail::BeginWait(h, WaitKind::EndOfFrame, 0, {}); }
  void await_resume() const noexcept {}
};

/// Resumes in the first frame (after Update) where the predicate holds.
struct WaitUntil {
  std::function<bool()> predicate;
  bool await_ready() const { return predicate(); }
  void await_suspend(Routine::Handle h) const { detail::BeginWait(h, WaitKind::Until, 0, predicate); }
  void await_resume() const noexcept {}
};

}  // namespace platform
