/*
 * Checks the wheel camera with the interpolation test shared with the hood camera.
 */
#include "FixShakeCases.h"
#include "camera/MainCar_WheelCamera.h"

namespace {

TEST(MainCarWheelCamera, FixShakeClearsInterpolationForOnePhysicsStep) {
  ExpectFixShakeTogglesInterpolation<MainCar_WheelCamera>();
}

}  // namespace
