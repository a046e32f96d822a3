#pragma once

#include <vector>

namespace platform {

class GameObject;
class World;

/// The objects BuildDemoScene made, for callers that move or inspect them.
struct DemoScene {
  GameObject* camera = nullptr;  // tagged "MainCamera"
  GameObject* sun = nullptr;     // shadow-casting directional light
  GameObject* ground = nullptr;  // 50 x 50 m plane at y = 0
  GameObject* lamp = nullptr;    // warm point light between the boxes
  std::vector<GameObject*> boxes;
};

/// A small lit test scene: a ground plane, coloured boxes, a sun with shadows, a point lamp and a
/// camera looking at them from the south-west, with sky and ambient set.
DemoScene BuildDemoScene(World& world);

}  // namespace platform
