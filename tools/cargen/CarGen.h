#pragma once

#include <memory>
#include <string>
#include <string_view>

namespace cargen {

class CarModelGenerator;

/// Serves generated car meshes to templates as "CarGen/<car>/<part>", reading the car's parameters from
/// <assets>/CarGen/<car>.json on first use, and installs the template rule that every car names its
/// parts. Call once at start-up, before templates load.
class CarGen {
 public:
  static void Register();
  /// The generator for a car (parameters cached for the run); nullptr with `error` when the file is
  /// missing or wrong.
  static std::shared_ptr<const CarModelGenerator> ForCar(std::string_view car, std::string& error);
};

}  // namespace cargen
