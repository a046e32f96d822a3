#pragma once

#include <string>
#include <vector>

#include "platform/core/Math.h"

namespace cargen {

/// A lamp lens on the front or rear face: centre across (x, the right-hand one; mirrored to the left)
/// and up (y), size in metres.
struct LampRect {
  float x = 0.5f;
  float y = 0.0f;
  float w = 0.2f;
  float h = 0.1f;
};

/// One car's shape, read from assets/CarGen/<name>.json. Car axes: x right, y up, z forward, origin at
/// the template root; lengths in metres. The side profile is a run of stations from the nose back:
/// bonnet, windscreen, roof, rear window, boot.
struct CarParams {
  std::string name;
  /// "Hatchback", "Sedan", "SUV", "Coupe", "Police", "Van", "Taxi", "Bus", "SmallCar": only the look of
  /// the extras (light bar, taxi sign) depends on it.
  std::string type = "Hatchback";
  float length = 3.9f;
  float width = 1.7f;
  /// Ground under the car at rest, in car space.
  float groundY = -0.43f;
  /// Body underside above the ground, between the wheels.
  float rideHeight = 0.17f;
  /// Roof above the ground.
  float height = 1.45f;
  /// Bonnet and boot edge (the beltline) above the ground.
  float beltHeight = 0.85f;
  /// Front and rear face heights above the ground (where the lamps sit).
  float noseHeight = 0.7f;
  float tailHeight = 0.85f;
  /// Runs along z from the nose: bonnet, windscreen, roof, rear window; the boot takes the rest.
  float bonnetLength = 0.9f;
  float windscreenRun = 0.7f;
  float roofLength = 1.3f;
  float rearWindowRun = 0.45f;
  /// Roof half-width as a fraction of the body's (the cabin narrows toward the roof).
  float tumblehome = 0.82f;
  float wheelbase = 2.45f;
  /// Distance between the left and right wheel centres.
  float track = 1.45f;
  float wheelRadius = 0.31f;
  float wheelWidth = 0.2f;
  /// Wheel centre height in car space (the template's wheel models sit there).
  float wheelCenterY = -0.115f;
  /// Centre of the wheelbase along z.
  float wheelbaseCenterZ = 0.0f;
  /// "FiveSpoke", "Multispoke", "Dish" or "Steel".
  std::string rim = "FiveSpoke";
  platform::Color paint{0.75f, 0.1f, 0.08f, 1.0f};
  platform::Color rimColor{0.78f, 0.79f, 0.8f, 1.0f};
  platform::Color caliperColor{0.2f, 0.2f, 0.22f, 1.0f};
  /// Bumpers in the body colour (true) or black plastic.
  bool paintedBumpers = false;
  LampRect headLamp{0.55f, 0.62f, 0.3f, 0.12f};
  LampRect tailLamp{0.6f, 0.78f, 0.22f, 0.14f};
  /// Exhaust outlet (right-hand x; negative puts it on the left), height above the ground.
  platform::Vec2 exhaust{-0.45f, 0.22f};
  bool twinExhaust = false;
  /// Doors per side drawn as panel lines (1 coupe, 2 saloon, 3 for a van's sliding door look).
  int doors = 2;
  /// Driver's seat side: negative x is left-hand drive.
  float driverX = -0.36f;
  /// Steering-wheel centre and the dial cluster centre, car space.
  platform::Vec3 steeringWheel{-0.36f, 0.72f, 0.42f};
  platform::Vec3 dials{-0.36f, 0.8f, 0.62f};
  /// Traffic cars skip the interior and dials and use fewer stations.
  bool interior = true;
  /// Stations along z (more give dents more to work with).
  int stations = 56;

  /// z of the nose and tail faces.
  float frontZ() const { return length * 0.5f; }
  float rearZ() const { return -length * 0.5f; }
  /// Station z positions of the profile points, front to back.
  float cowlZ() const { return frontZ() - bonnetLength; }
  float roofFrontZ() const { return cowlZ() - windscreenRun; }
  float roofRearZ() const { return roofFrontZ() - roofLength; }
  float deckZ() const { return roofRearZ() - rearWindowRun; }
  /// Roof top in car space.
  float roofY() const { return groundY + height; }

  /// Parses a parameter file's text; false with `error` naming the field.
  bool Parse(const std::string& json, std::string& error);
};

}  // namespace cargen
