#pragma once

namespace platform {
/// Whether the build may start threads; the web build runs without them (no cross-origin isolation).
#if defined(__EMSCRIPTEN__) && !defined(__EMSCRIPTEN_PTHREADS__)
inline constexpr bool kHasThreads = false;
#else
inline constexpr bool kHasThreads = true;
#endif
}  // namespace platform
