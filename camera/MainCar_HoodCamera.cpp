/*
 * Switches a body's interpolation off and on again in a coroutine spanning two physics steps.
 */
#include "camera/MainCar_HoodCamera.h"

#include "platform/physics/RigidBody.h"

using platform::NextPhysicsStep;
using platform::Ref;
using platform::RigidBody;
using platform::Routine;

void MainCar_HoodCamera::FixShake() { StartCoroutine(FixShakeSteps(GetComponent<RigidBody>())); }

Routine MainCar_HoodCamera::FixShakeSteps(Ref<RigidBody> body) {
  if (!body) co_return;
  co_await NextPhysicsStep{};
  // The body can be destroyed during a wait, so it is tested again after each one.
  if (!body) co_return;
  body->interpolate = false;
  co_await NextPhysicsStep{};
  if (body) body->interpolate = true;
}
