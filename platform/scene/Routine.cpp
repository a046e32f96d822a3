#include "platform/scene/Routine.h"

#include "platform/core/Time.h"

namespace platform {
namespace detail {
uint64_t g_routinePhase = 0;
}

void Routine::promise_type::FinalAwaiter::await_suspend(coro::coroutine_handle<promise_type> h) noexcept {
  promise_type& p = h.promise();
  if (p.startingInline) return;  // the parent's await_suspend sees it done and carries on by itself
  if (p.continuation) {
    if (p.record) p.record->leaf = p.continuation;
    p.continuation.resume();
    return;
  }
  if (p.record) p.record->done = true;
}

bool Routine::await_suspend(Handle parent) noexcept {
  promise_type& child = h_.promise();
  child.record = parent.promise().record;
  child.continuation = parent;
  if (child.record) child.record->leaf = h_;
  child.startingInline = true;
  h_.resume();
  child.startingInline = false;
  if (!h_.done()) return true;  // the child waits; it resumes the parent when it finishes
  if (child.record) child.record->leaf = parent;
  return false;
}

void detail::BeginWait(Routine::Handle h, WaitKind kind, double seconds, std::function<bool()> predicate) {
  RoutineRecord* r = h.promise().record;
  if (!r) return;
  r->leaf = h;
  r->wait = kind;
  r->phase = g_routinePhase;
  r->predicate = std::move(predicate);
  if (kind == WaitKind::Seconds)
    r->until = Time::time() + seconds;
  else if (kind == WaitKind::SecondsRealtime)
    r->until = Time::unscaledTime() + seconds;
}

}  // namespace platform
