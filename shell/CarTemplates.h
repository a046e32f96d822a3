#pragma once

#include <string>

#include "platform/core/Math.h"

namespace platform {
class GameObject;
class World;
}  // namespace platform

// The five player cars, resource paths "0_Car" to "4_Car", and the stored choice "CarID" that the
// showroom writes and the game scene's spawner reads.
class CarTemplates {
 public:
  static constexpr int kFirst = 0;
  static constexpr int kLast = 4;

  /// "<index>_Car".
  static std::string PathOf(int index);
  /// "CarID" as stored (absent reads as 0), without any check.
  static int StoredRaw();
  /// "CarID", or 0 with a warning naming the stored value when it is not a car (0..4): a value some
  /// other version or a hand edit left must not pick a template that does not exist.
  static int StoredCarID();
  /// Clones car `index` at the pose. nullptr, with an error naming the path, when the template is
  /// missing or broken.
  static platform::GameObject* Spawn(platform::World& world, int index, const platform::Vec3& position,
                                     const platform::Quat& rotation);
};
