#pragma once

#include <cstdint>

namespace platform {

/// Game clock read by every component. Written by the frame loop only; one running world at a time.
/// During FixedUpdate and physics callbacks deltaTime() is the physics step.
class Time {
 public:
  /// Seconds of scaled time this frame (the physics step inside a physics step).
  static float deltaTime();
  static float unscaledDeltaTime();
  /// Scaled game clock in seconds (the physics clock inside a physics step).
  static float time();
  static float unscaledTime();
  /// Physics clock: start of the current or last physics step, scaled seconds.
  static float fixedTime();
  /// Physics step length in seconds (default 0.02).
  static float fixedDeltaTime();
  static void SetFixedDeltaTime(float seconds);
  /// Game-time multiplier, >= 0 (0 pauses game time; unscaled time goes on).
  static float timeScale();
  static void SetTimeScale(float scale);
  /// Frames completed since start.
  static int64_t frameCount();
  /// Most physics steps run in one frame; the rest of the backlog is dropped.
  static int maxStepsPerFrame();
  static void SetMaxStepsPerFrame(int steps);
  /// True while FixedUpdate or the physics step runs.
  static bool inFixedTimeStep();
  /// Seconds since the loop started, wall clock in a window, frame clock headless.
  static double realtimeSinceStartup();

  /// Fraction of a physics step left in the accumulator after this frame's steps, for interpolation.
  static float fixedInterpolation();

  /// Puts every value back to its start state (tests, scene tools).
  static void Reset();

  /// The clock the static accessors read: each World owns one and binds it while it is the active
  /// world, so a world's clock goes with it. Without a world a process-wide clock stands in.
  struct State {
    float deltaTime = 0.0f;
    float unscaledDeltaTime = 0.0f;
    double time = 0.0;
    double unscaledTime = 0.0;
    double fixedTime = 0.0;
    float fixedDeltaTime = 0.02f;
    float timeScale = 1.0f;
    int64_t frameCount = 0;
    int maxStepsPerFrame = 8;
    bool inFixed = false;
    double realtime = 0.0;
    float interpolation = 0.0f;
  };
  /// Points the accessors at `state` (nullptr: the stand-in clock); World calls it.
  static void Bind(State* state);

 private:
  static State& S();
};

}  // namespace platform
