#pragma once

#include <cstdint>
#include <vector>

#include "platform/core/Math.h"
#include "platform/scene/Component.h"
#include "platform/scene/Object.h"

namespace platform {
class Light;
class Text;
}  // namespace platform

class MainCarControllerVV3;

// The dials and interior lights inside a vehicle template, following that vehicle.
class MainCar_DashboardObjects : public platform::Component {
 public:
  enum class RotateAround : int32_t { X = 0, Y = 1, Z = 2 };

  // One needle: turned by -multiplier x value degrees about its local axis, from its rest rotation.
  struct Dial {
    platform::Ref<platform::GameObject> dial;  // the needle
    float multiplier = 1.0f;                   // degrees per unit
    RotateAround rotateAround = RotateAround::Z;
    platform::Quat dialOrgRotation = platform::IdentityQuat();  // taken at creation
    platform::Ref<platform::Text> text;                         // optional readout
  };
  struct RPMDial : Dial {
    RPMDial() { multiplier = 0.05f; }
  };
  struct SpeedoMeterDial : Dial {};
  struct FuelDial : Dial {
    FuelDial() { multiplier = 0.1f; }
  };
  struct HeatDial : Dial {
    HeatDial() { multiplier = 0.1f; }
  };
  struct InteriorLight {
    platform::Ref<platform::Light> light;
    float intensity = 1.0f;
  };

  platform::Ref<MainCarControllerVV3> carController;  // found among the ancestors at creation
  RPMDial rPMDial;
  SpeedoMeterDial speedDial;
  FuelDial fuelDial;
  HeatDial heatDial;
  std::vector<InteriorLight> interiorLights;

  void Awake() override;
  void Update() override;

 private:
  void Turn(Dial& d, float value);
  int shown_[4] = {INT32_MIN, INT32_MIN, INT32_MIN, INT32_MIN};  // readout last written per dial
};
