#include "platform/scene/Routine.h"

#include "platform/core/Time.h"

namespace platform {
namespace detail {
uint64_t g_routinePhase = 0;
}

std::coroutine_handle<> Routine::promise_type::FinalAwaiter::await_suspend(
    std::coroutine_handle<promise_type> h) noexcept {
  promise_type& p = h.promise();
  if (p.continuation) {
    if (p.record) p.record->leaf = p.continuation;
    return p.continuation;
  }
  if (p.record) p.record->done = true;
  return std::noop_coroutine();
}

std::coroutine_handle<> Routine::await_suspend(Handle parent) noexcept {
  promise_type& child = h_.promise();
  child.record = parent.promise().record;
  child.continuation = parent;
  if (child.record) child.record->leaf = h_;
  return h_;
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
