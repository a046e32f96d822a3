/*
 * Static accessors read one State through g_state, which Bind redirects; while inFixed is set, the
 * delta and time() readings switch to the physics clock.
 */
#include "platform/core/Time.h"

#include <algorithm>

#include "platform/core/Log.h"

namespace platform {

namespace {
Time::State g_standIn;
Time::State* g_state = &g_standIn;
}  // namespace

Time::State& Time::S() { return *g_state; }

// Only the pointer is kept, so a bound state must outlive its binding; pass nullptr or another
// state before destroying it.
void Time::Bind(State* state) { g_state = state ? state : &g_standIn; }

float Time::deltaTime() { return S().inFixed ? S().fixedDeltaTime : S().deltaTime; }
// Even the unscaled delta is the physics step here, whereas unscaledTime() does not switch.
float Time::unscaledDeltaTime() { return S().inFixed ? S().fixedDeltaTime : S().unscaledDeltaTime; }
float Time::time() { return static_cast<float>(S().inFixed ? S().fixedTime : S().time); }
float Time::unscaledTime() { return static_cast<float>(S().unscaledTime); }
float Time::fixedTime() { return static_cast<float>(S().fixedTime); }
float Time::fixedDeltaTime() { return S().fixedDeltaTime; }

void Time::SetFixedDeltaTime(float seconds) {
  // Written as a negated range so that NaN, which fails every comparison, is rejected too.
  if (!(seconds >= 0.0001f && seconds <= 1.0f)) {
    Log::Warning("Physics step must be between 0.0001 and 1 s; keeping the current step.");
    return;
  }
  S().fixedDeltaTime = seconds;
}

float Time::timeScale() { return S().timeScale; }
// scale == scale is false only for NaN, which becomes 1; negative values become 0.
void Time::SetTimeScale(float scale) { S().timeScale = std::max(0.0f, scale == scale ? scale : 1.0f); }
int64_t Time::frameCount() { return S().frameCount; }
int Time::maxStepsPerFrame() { return S().maxStepsPerFrame; }
void Time::SetMaxStepsPerFrame(int steps) { S().maxStepsPerFrame = std::max(1, steps); }
bool Time::inFixedTimeStep() { return S().inFixed; }
double Time::realtimeSinceStartup() { return S().realtime; }
float Time::fixedInterpolation() { return S().interpolation; }
// Overwrites the bound state in place, settings included, and leaves the binding alone.
void Time::Reset() { S() = State{}; }

}  // namespace platform
