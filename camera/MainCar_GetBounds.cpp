/*
 * Merges the world boxes of an object's mesh renderers in one recursive walk, then reads the
 * centre or the largest half-size from the result. Each call walks the subtree again.
 */
#include "camera/MainCar_GetBounds.h"

#include <algorithm>

#include "platform/render/Renderer.h"
#include "platform/scene/GameObject.h"
#include "platform/scene/Transform.h"

using platform::Bounds;
using platform::Renderer;
using platform::RendererKind;
using platform::Transform;
using platform::Vec3;

namespace {

struct Merged {
  Bounds box;
  bool any = false;
};

// Depth first in hierarchy order; inactive children are skipped, as a children query would.
void Gather(const Transform& t, Merged& out) {
  for (const auto& c : t.gameObject().components()) {
    const auto* r = dynamic_cast<const Renderer*>(c.get());
    if (!r || r->kind() != RendererKind::Mesh) continue;
    const Bounds b = r->bounds();
    // The first box is copied, because merging it into the initial box could stretch the result to
    // a place no mesh covers.
    if (!out.any) {
      out.box = b;
      out.any = true;
    } else {
      out.box.Encapsulate(b);
    }
  }
  // Only children are tested for activity, so the object passed in is measured even when inactive
  // itself.
  for (const Transform* child : t.children())
    if (child->gameObject().activeSelf()) Gather(*child, out);
}

}  // namespace

Vec3 MainCar_GetBounds::GetBoundsCenter(const Transform& object) {
  Merged m;
  Gather(object, m);
  return m.any ? m.box.center : Vec3(0.0f);
}

float MainCar_GetBounds::MaxBoundsExtent(const Transform& object) {
  Merged m;
  Gather(object, m);
  if (!m.any) return 0.0f;
  return std::max({m.box.extents.x, m.box.extents.y, m.box.extents.z});
}
