/*
 * Builds the projector's world-to-clip matrix from the object's pose and the frustum fields, and
 * keeps the projector in its world's RenderRegistry while it is enabled.
 */
#include "platform/render/Projector.h"

#include <glm/gtc/matrix_transform.hpp>

#include "platform/render/RenderRegistry.h"
#include "platform/scene/GameObject.h"
#include "platform/scene/World.h"

namespace platform {

Mat4 Projector::viewProjection() const {
  const Transform& t = transform();
  const Mat4 toWorld = glm::translate(Mat4(1.0f), t.position()) * glm::mat4_cast(t.rotation());
  // The object faces +z but the glm projections look down -z, so z is flipped after the inverse;
  // without it the projector would light what is behind it.
  const Mat4 view = glm::scale(Mat4(1.0f), Vec3(1, 1, -1)) * glm::inverse(toWorld);
  // Near stays positive and far stays beyond it, because equal planes would divide by zero in
  // either projection.
  const float n = std::max(nearClipPlane, 1e-3f), f = std::max(farClipPlane, n + 1e-3f);
  const float a = std::max(aspectRatio, 1e-3f);
  const Mat4 proj =
      orthographic ? glm::ortho(-orthographicSize * a, orthographicSize * a, -orthographicSize, orthographicSize, n, f)
                   : glm::perspective(Clamp(fieldOfView, 0.01f, 179.0f) * kDeg2Rad, a, n, f);
  return proj * view;
}

void Projector::OnEnable() { RenderRegistry::Of(world()).Add(*this); }

void Projector::OnDisable() {
  if (auto* reg = world().GetModule<RenderRegistry>()) reg->Remove(*this);
}

}  // namespace platform
