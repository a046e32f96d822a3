#pragma once

#include "platform/scene/Scene.h"

// The game scene's spawn point: clones the car the showroom left stored ("CarID") at this object's
// pose. The clone announces itself as the player's vehicle; the spawner keeps nothing.
class City_Spawn : public platform::Component {
 public:
  void Start() override;
};
