#pragma once

namespace platform {

/// Code that runs inside the physics world step, once per solver tick and before the constraint
/// solver, so forces it adds act in that same tick (the suspension wheel). Register with
/// PhysicsWorld::AddStepListener; listeners are called in the order they were added.
class PhysicsStepListener {
 public:
  virtual ~PhysicsStepListener() = default;
  /// One tick of dt seconds (the engine's physics step).
  virtual void OnPhysicsSubstep(float dt) = 0;
};

}  // namespace platform
