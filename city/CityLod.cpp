/*
 * Switches the renderers of merged city tiles by the main camera's distance in the ground plane;
 * without a main camera the tiles stay as they are.
 */
#include "city/CityLod.h"

#include <algorithm>

#include "platform/render/Camera.h"
#include "platform/render/Renderer.h"
#include "platform/scene/GameObject.h"

using namespace platform;

void CityLod::LateUpdate() {
  if (Camera* cam = Camera::main()) Apply(cam->transform().position());
}

void CityLod::Apply(const Vec3& eye) {
  for (Tile& t : tiles) {
    const Vec3 d(eye.x - t.center.x, 0.0f, eye.z - t.center.z);
    // With radius 45 and the eye 300 m from the centre, edge is 255 and the detail stays on.
    const float edge = std::max(0.0f, Magnitude(d) - t.radius);
    const int level = edge < detailDistance ? 0 : edge < furnitureDistance ? 1 : 2;
    // The initial -1 equals no level, so the first call sets the renderers.
    if (level == t.level) continue;
    t.level = level;
    if (Renderer* r = t.detail.get()) r->SetEnabled(level == 0);
    if (Renderer* r = t.simple.get()) r->SetEnabled(level != 0);
    for (auto& f : t.furniture)
      if (Renderer* r = f.get()) r->SetEnabled(level < 2);
  }
}
