#pragma once

#include <memory>
#include <string>
#include <string_view>
#include <vector>

#include "tools/cargen/CarParams.h"

namespace platform {
class Mesh;
}

namespace cargen {

/// Builds the meshes of one car from its parameters, all in the car's own space (the template root)
/// except wheels, calipers, the steering wheel and needles, which are built about their own pivots.
///
/// Parts: "Body" (sub-meshes: 0 paint, 1 glass, 2 trim with vertex colours: bumpers, grille, lamp
/// lenses, plates, door lines, exhaust, dashboard and seats), "Wheel" (the car's own rim) and
/// "Wheel_<Rim>" for each rim design, "Caliper", "SteeringWheel", "Needle", "Mirrors" (the three mirror
/// glasses, one quad each, sharing one mirror image: left, middle and right thirds), and the lamp glows
/// "Glow_Head", "Glow_Brake", "Glow_Reverse", "Glow_IndicatorL", "Glow_IndicatorR" (and for the police
/// car "Glow_BarRed", "Glow_BarBlue"), each a thin shell in front of its lens.
class CarModelGenerator {
 public:
  explicit CarModelGenerator(CarParams params) : p_(std::move(params)) {}

  /// The named part; nullptr with `error` for an unknown name.
  std::shared_ptr<platform::Mesh> Build(std::string_view part, std::string& error) const;
  /// Every part name this car has, in a fixed order.
  std::vector<std::string> PartNames() const;
  /// The rim designs a wheel can carry.
  static const std::vector<std::string>& RimNames();

  const CarParams& params() const { return p_; }

  // Shape queries shared by the parts (and tests): the body's top, beltline, underside and half-width
  // at a station z.
  float Top(float z) const;
  float Belt(float z) const;
  float Bottom(float z) const;
  float HalfWidth(float z) const;

 private:
  std::shared_ptr<platform::Mesh> Body() const;
  std::shared_ptr<platform::Mesh> Wheel(const std::string& rim) const;
  std::shared_ptr<platform::Mesh> Caliper() const;
  std::shared_ptr<platform::Mesh> SteeringWheel() const;
  std::shared_ptr<platform::Mesh> Needle() const;
  std::shared_ptr<platform::Mesh> Mirrors() const;
  std::shared_ptr<platform::Mesh> Glow(std::string_view which) const;

  CarParams p_;
};

}  // namespace cargen
