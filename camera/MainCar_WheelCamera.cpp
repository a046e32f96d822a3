/*
 * Hands the object's rigid body to a coroutine shared with MainCar_HoodCamera.
 */
#include "camera/MainCar_WheelCamera.h"

#include "camera/MainCar_HoodCamera.h"
#include "platform/physics/RigidBody.h"

void MainCar_WheelCamera::FixShake() {
  StartCoroutine(MainCar_HoodCamera::FixShakeSteps(GetComponent<platform::RigidBody>()));
}
