#pragma once

#include <string_view>
#include <vector>

#include "platform/core/Math.h"
#include "platform/scene/Object.h"

namespace platform {

class GameObject;

/// Position, rotation and scale of a scene object relative to its parent, plus the ordered child list.
/// World values are cached: a pose change marks this transform and its descendants stale (stopping at
/// those already stale, whose own descendants are stale too), and the next world read recomputes the
/// cache from the parent's. Reads are const but fill the cache; single-threaded like the rest of the
/// scene.
class Transform final : public Object {
 public:
  GameObject& gameObject() const { return *owner_; }

  // ---- hierarchy ----
  Transform* parent() const { return parent_; }
  /// Re-parents; with worldPositionStays the world pose (and, as far as a scale allows, world scale) is kept.
  /// Refuses (and logs) a parent that is this transform or one of its descendants.
  void SetParent(Transform* newParent, bool worldPositionStays = true);
  Transform* root();
  int childCount() const { return static_cast<int>(children_.size()); }
  Transform* GetChild(int index) const;
  const std::vector<Transform*>& children() const { return children_; }
  /// Child by name path, "Body/Wheels/FL"; nullptr when some step is missing.
  Transform* Find(std::string_view path) const;
  int GetSiblingIndex() const;
  void SetSiblingIndex(int index);
  void SetAsFirstSibling() { SetSiblingIndex(0); }
  void SetAsLastSibling();
  bool IsChildOf(const Transform& ancestor) const;
  /// Detaches all children to the scene root, keeping their world poses.
  void DetachChildren();

  // ---- local pose ----
  const Vec3& localPosition() const { return localPosition_; }
  const Quat& localRotation() const { return localRotation_; }
  const Vec3& localScale() const { return localScale_; }
  void SetLocalPosition(const Vec3& p);
  void SetLocalRotation(const Quat& q);
  void SetLocalScale(const Vec3& s);
  Vec3 localEulerAngles() const { return EulerAngles(localRotation_); }
  void SetLocalEulerAngles(const Vec3& e) { SetLocalRotation(Euler(e)); }

  // ---- world pose ----
  Vec3 position() const;
  Quat rotation() const;
  /// Product of the scales down the chain (ignores skew from rotated, non-uniform parents).
  Vec3 lossyScale() const;
  void SetPosition(const Vec3& p);
  void SetRotation(const Quat& q);
  void SetPositionAndRotation(const Vec3& p, const Quat& q);
  Vec3 eulerAngles() const { return EulerAngles(rotation()); }
  void SetEulerAngles(const Vec3& e) { SetRotation(Euler(e)); }

  Vec3 forward() const { return rotation() * kForward; }
  Vec3 right() const { return rotation() * kRight; }
  Vec3 up() const { return rotation() * kUp; }
  /// Points z at `forward`.
  void SetForward(const Vec3& f) { SetRotation(LookRotation(f, kUp)); }

  void Translate(const Vec3& delta, bool inWorldSpace = false);
  /// Euler turn in local (default) or world axes.
  void Rotate(const Vec3& eulerDegrees, bool inWorldSpace = false);
  void RotateAround(const Vec3& point, const Vec3& axis, float degrees);
  void LookAt(const Vec3& worldPoint, const Vec3& worldUp = kUp);
  void LookAt(const Transform& target, const Vec3& worldUp = kUp) { LookAt(target.position(), worldUp); }

  // ---- conversions ----
  Mat4 localToWorldMatrix() const;
  Mat4 worldToLocalMatrix() const;
  Vec3 TransformPoint(const Vec3& p) const;
  Vec3 InverseTransformPoint(const Vec3& p) const;
  /// Rotation only.
  Vec3 TransformDirection(const Vec3& d) const;
  Vec3 InverseTransformDirection(const Vec3& d) const;
  /// Rotation and scale, no translation.
  Vec3 TransformVector(const Vec3& v) const;
  Vec3 InverseTransformVector(const Vec3& v) const;

  /// Grows on every change of the world pose (this transform's own pose or re-parenting, or any
  /// ancestor's); readers compare it to notice moves.
  uint64_t version() const;
  /// True after a pose change here or above since the last ClearHasChanged().
  bool hasChanged() const { return version() > changeSeen_; }
  void ClearHasChanged() { changeSeen_ = version(); }

 private:
  friend class GameObject;
  friend class World;
  explicit Transform(GameObject* owner) : owner_(owner) {}
  // The local pose or the parent changed: new stamp, world caches here and below stale.
  void Touch();
  void MarkWorldStale();
  void UpdateWorld() const;
  const Mat4& worldInverse() const;
  // A zero scale here or above makes the world matrix singular; inverse reads then go step by step.
  bool Invertible() const;
  void DetachFromParent();

  GameObject* owner_;
  Transform* parent_ = nullptr;
  std::vector<Transform*> children_;
  Vec3 localPosition_{0};
  Quat localRotation_{1, 0, 0, 0};
  Vec3 localScale_{1};
  uint64_t stamp_ = 0;       // counter value of this transform's last own change
  uint64_t changeSeen_ = 0;  // version() at the last ClearHasChanged()

  // World cache, valid while !worldStale_ (and the inverse while also !inverseStale_).
  mutable bool worldStale_ = true;
  mutable bool inverseStale_ = true;
  mutable bool worldInvertible_ = true;
  mutable Mat4 worldMatrix_{1.0f};
  mutable Mat4 worldInverse_{1.0f};
  mutable Vec3 worldPosition_{0.0f};
  mutable Quat worldRotation_{1, 0, 0, 0};
  mutable Vec3 worldScale_{1.0f};
};

}  // namespace platform
