#include "platform/scene/Routine.h"

#include "platform/core/Time.h"

namespace platform {
namespace detail {
uint64_t g_routinePhase = 0;
}

namespace {

// Free frames by size class (multiples of kFrameGranule up to kPooledFrameLimit), linked through
// their own first bytes. Larger frames go to the heap. Single-threaded, like the scene.
constexpr std::size_t kFrameGranule = 64;
constexpr std::size_t kPooledFrameLimit = 4096;
struct FreeFrame {
  FreeFrame* next;
};
FreeFrame* g_freeFrames[kPooledFrameLimit / kFrameGranule + 1] = {};

std::size_t FrameClass(std::size_t size) { return (size + kFrameGranule - 1) / kFrameGranule; }

}  // namespace

void* Routine::promise_type::operator new(std::size_t size) {
  if (size > kPooledFrameLimit) return ::operator new(size);
  const std::size_t c = FrameClass(size);
  if (FreeFrame* f = g_freeFrames[c]) {
    g_freeFrames[c] = f->next;
    return f;
  }
  return ::operator new(c* kFrameGranule);
}

void Routine::promise_type::operator delete(void* frame, std::size_t size) noexcept {
  if (!frame) return;
  if (size > kPooledFrameLimit) {
    ::operator delete(frame);
    return;
  }
  auto* f = static_cast<FreeFrame*>(frame);
  const std::size_t c = FrameClass(size);
  f->next = g_freeFrames[c];
  g_freeFrames[c] = f;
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
