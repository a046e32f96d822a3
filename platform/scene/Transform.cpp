/*
 * Keeps the local pose as the truth and derives the world pose from the parent chain on demand.
 * Pose setters, in local or world space, store local values and end in Touch, which stamps the
 * transform and marks its subtree stale. Readers go through UpdateWorld, which refreshes the
 * ancestors first and then caches the result, so even const getters write and concurrent reads
 * need outside locking.
 */
#include "platform/scene/Transform.h"

#include <algorithm>
#include <cmath>
#include <glm/gtc/matrix_transform.hpp>

#include "platform/core/Log.h"
#include "platform/scene/GameObject.h"
#include "platform/scene/World.h"

namespace platform {

namespace {
// One counter for every transform: a version is the newest stamp along the parent chain, which grows
// whenever any of them changes and never falls when a transform is re-parented (that stamps it anew).
uint64_t g_stamps = 0;
}  // namespace

void Transform::Touch() {
  stamp_ = ++g_stamps;
  MarkWorldStale();
}

void Transform::MarkWorldStale() {
  worldStale_ = true;
  inverseStale_ = true;
  // Refreshing a child refreshes its parents first, so everything below a stale child is stale too
  // and its subtree can be skipped. Repeated moves between reads stay cheap.
  for (Transform* c : children_)
    if (!c->worldStale_) c->MarkWorldStale();
}

uint64_t Transform::version() const {
  uint64_t v = stamp_;
  for (const Transform* t = parent_; t; t = t->parent_) v = std::max(v, t->stamp_);
  return v;
}

void Transform::UpdateWorld() const {
  if (!worldStale_) return;
  const Mat4 local =
      glm::translate(Mat4(1.0f), localPosition_) * glm::mat4_cast(localRotation_) * glm::scale(Mat4(1.0f), localScale_);
  if (parent_) {
    parent_->UpdateWorld();
    worldMatrix_ = parent_->worldMatrix_ * local;
    worldRotation_ = glm::normalize(parent_->worldRotation_ * localRotation_);
    // Multiplied axis by axis, ignoring rotation, so under a rotated parent with uneven scale this
    // only approximates the matrix.
    worldScale_ = parent_->worldScale_ * localScale_;
  } else {
    worldMatrix_ = local;
    worldRotation_ = localRotation_;
    worldScale_ = localScale_;
  }
  worldPosition_ = Vec3(worldMatrix_[3]);
  auto solid = [](float v) { return std::fabs(v) > 1e-8f; };
  // Each axis is tested on its own rather than through the determinant: a scale of 0.001 on all
  // three gives 1e-9 there, yet still counts as invertible. One flat axis rules out the whole
  // subtree.
  worldInvertible_ =
      (!parent_ || parent_->worldInvertible_) && solid(localScale_.x) && solid(localScale_.y) && solid(localScale_.z);
  worldStale_ = false;
}

const Mat4& Transform::worldInverse() const {
  UpdateWorld();
  if (inverseStale_) {
    worldInverse_ = glm::inverse(worldMatrix_);
    inverseStale_ = false;
  }
  return worldInverse_;
}

bool Transform::Invertible() const {
  UpdateWorld();
  return worldInvertible_;
}

Transform* Transform::root() {
  Transform* t = this;
  while (t->parent_) t = t->parent_;
  return t;
}

Transform* Transform::GetChild(int index) const {
  if (index < 0 || index >= childCount()) return nullptr;
  return children_[static_cast<size_t>(index)];
}

// Takes one path step per pass: "Body/Wheel" looks for Body among the children, then Wheel under
// it. The first match in sibling order wins without backtracking, a missing step gives null, and
// an empty path gives this transform.
Transform* Transform::Find(std::string_view path) const {
  const Transform* t = this;
  while (!path.empty() && t) {
    const size_t slash = path.find('/');
    const std::string_view step = path.substr(0, slash);
    const Transform* next = nullptr;
    for (Transform* c : t->children_)
      if (c->gameObject().name == step) {
        next = c;
        break;
      }
    t = next;
    path = slash == std::string_view::npos ? std::string_view{} : path.substr(slash + 1);
  }
  return const_cast<Transform*>(t);
}

int Transform::GetSiblingIndex() const {
  const auto& list = parent_ ? parent_->children_ : owner_->world().roots();
  auto it = std::find(list.begin(), list.end(), this);
  return it == list.end() ? 0 : static_cast<int>(it - list.begin());
}

void Transform::SetSiblingIndex(int index) {
  if (!parent_) return;  // root order is creation order
  auto& list = parent_->children_;
  // Removing first makes the index count the remaining siblings. With A, B, C, moving A to 2
  // inserts into B, C and gives B, C, A; SetAsLastSibling passes 3, which is clamped to 2.
  list.erase(std::find(list.begin(), list.end(), this));
  index = Clamp(index, 0, static_cast<int>(list.size()));
  list.insert(list.begin() + index, this);
}

void Transform::SetAsLastSibling() {
  if (parent_) SetSiblingIndex(parent_->childCount());
}

bool Transform::IsChildOf(const Transform& ancestor) const {
  for (const Transform* t = this; t; t = t->parent_)
    if (t == &ancestor) return true;
  return false;
}

void Transform::DetachFromParent() {
  if (!parent_) return;
  auto& list = parent_->children_;
  list.erase(std::remove(list.begin(), list.end(), this), list.end());
  parent_ = nullptr;
  Touch();
}

void Transform::SetParent(Transform* newParent, bool worldPositionStays) {
  if (newParent == parent_) return;
  // IsChildOf also counts the transform itself, so this refuses self-parenting as well as cycles,
  // before anything has changed.
  if (newParent && newParent->IsChildOf(*this)) {
    Log::Error("Cannot parent '" + owner_->name + "' under its own child '" + newParent->gameObject().name + "'.");
    return;
  }
  if (newParent && &newParent->gameObject().world() != &owner_->world()) {
    Log::Error("Cannot parent '" + owner_->name + "' under an object of another world.");
    return;
  }
  // Read before detaching, since afterwards the same calls would treat the old local values as
  // world values.
  const Vec3 wp = position();
  const Quat wr = rotation();
  const Vec3 ws = lossyScale();
  Transform* old = parent_;
  DetachFromParent();
  parent_ = newParent;
  if (newParent) newParent->children_.push_back(this);
  if (worldPositionStays) {
    if (newParent) {
      const Quat pr = newParent->rotation();
      const Vec3 ps = newParent->lossyScale();
      localRotation_ = glm::normalize(glm::inverse(pr) * wr);
      localPosition_ = newParent->InverseTransformPoint(wp);
      // A world scale of 6 under a parent scale of 2 becomes 3. A flat parent axis can't be
      // divided out, so the world value is kept as the local one.
      auto div = [](float a, float b) { return std::fabs(b) > 1e-8f ? a / b : a; };
      localScale_ = {div(ws.x, ps.x), div(ws.y, ps.y), div(ws.z, ps.z)};
    } else {
      localPosition_ = wp;
      localRotation_ = wr;
      localScale_ = ws;
    }
  }
  // Needed even after DetachFromParent, which stamps nothing for a former root and ran before the
  // new parent and local values were set.
  Touch();
  owner_->world().OnParentChanged(*this, old);
}

void Transform::DetachChildren() {
  while (!children_.empty()) children_.back()->SetParent(nullptr, true);
}

void Transform::SetLocalPosition(const Vec3& p) {
  localPosition_ = p;
  Touch();
}

void Transform::SetLocalRotation(const Quat& q) {
  // UpdateWorld copies a root's local rotation unchanged into its world rotation, so it has to be
  // unit length here.
  localRotation_ = glm::normalize(q);
  Touch();
}

void Transform::SetLocalScale(const Vec3& s) {
  localScale_ = s;
  Touch();
}

Vec3 Transform::position() const {
  UpdateWorld();
  return worldPosition_;
}

Quat Transform::rotation() const {
  UpdateWorld();
  return worldRotation_;
}

Vec3 Transform::lossyScale() const {
  UpdateWorld();
  return worldScale_;
}

void Transform::SetPosition(const Vec3& p) {
  localPosition_ = parent_ ? parent_->InverseTransformPoint(p) : p;
  Touch();
}

void Transform::SetRotation(const Quat& q) {
  localRotation_ = parent_ ? glm::normalize(glm::inverse(parent_->rotation()) * q) : glm::normalize(q);
  Touch();
}

void Transform::SetPositionAndRotation(const Vec3& p, const Quat& q) {
  // Both from the parent's pose, then one change for the subtree.
  localPosition_ = parent_ ? parent_->InverseTransformPoint(p) : p;
  localRotation_ = parent_ ? glm::normalize(glm::inverse(parent_->rotation()) * q) : glm::normalize(q);
  Touch();
}

void Transform::Translate(const Vec3& delta, bool inWorldSpace) {
  // TransformDirection only rotates, so a local delta of length 1 asks for a move of one world
  // unit whatever the scale.
  SetPosition(position() + (inWorldSpace ? delta : TransformDirection(delta)));
}

void Transform::Rotate(const Vec3& eulerDegrees, bool inWorldSpace) {
  const Quat e = Euler(eulerDegrees);
  // Multiplying on the left turns about the world axes, on the right about the transform's own.
  if (inWorldSpace)
    SetRotation(e * rotation());
  else
    SetLocalRotation(localRotation_ * e);
}

void Transform::RotateAround(const Vec3& point, const Vec3& axis, float degrees) {
  const Quat q = AngleAxis(degrees, axis);
  // Turns the offset from the pivot: at x = 3 about x = 1, half a turn around y takes the offset 2
  // to -2 and ends at x = -1.
  SetPosition(point + q * (position() - point));
  SetRotation(q * rotation());
}

void Transform::LookAt(const Vec3& worldPoint, const Vec3& worldUp) {
  const Vec3 d = worldPoint - position();
  // Closer than 1e-6 units there is no usable direction, so the rotation stays as it is.
  if (SqrMagnitude(d) < 1e-12f) return;
  SetRotation(LookRotation(d, worldUp));
}

Mat4 Transform::localToWorldMatrix() const {
  UpdateWorld();
  return worldMatrix_;
}

Mat4 Transform::worldToLocalMatrix() const {
  return Invertible() ? worldInverse() : glm::inverse(localToWorldMatrix());
}

Vec3 Transform::TransformPoint(const Vec3& p) const {
  UpdateWorld();
  return Vec3(worldMatrix_ * glm::vec4(p, 1.0f));
}

Vec3 Transform::InverseTransformPoint(const Vec3& p) const {
  if (Invertible()) return Vec3(worldInverse() * glm::vec4(p, 1.0f));
  // A zero scale somewhere: undo step by step, a zero axis reading 0.
  const Vec3 inParent = parent_ ? parent_->InverseTransformPoint(p) : p;
  // Undoes the local transform in reverse order: with position 1, scale 2 and no rotation, 5 in
  // the parent's space gives (5 - 1) / 2 = 2.
  const Vec3 unrotated = glm::inverse(localRotation_) * (inParent - localPosition_);
  auto div = [](float a, float b) { return std::fabs(b) > 1e-8f ? a / b : 0.0f; };
  return {div(unrotated.x, localScale_.x), div(unrotated.y, localScale_.y), div(unrotated.z, localScale_.z)};
}

Vec3 Transform::TransformDirection(const Vec3& d) const { return rotation() * d; }
Vec3 Transform::InverseTransformDirection(const Vec3& d) const { return glm::inverse(rotation()) * d; }

Vec3 Transform::TransformVector(const Vec3& v) const {
  UpdateWorld();
  // A w of 0 drops the translation but keeps the scale, unlike TransformDirection.
  return Vec3(worldMatrix_ * glm::vec4(v, 0.0f));
}

Vec3 Transform::InverseTransformVector(const Vec3& v) const {
  if (Invertible()) return Vec3(worldInverse() * glm::vec4(v, 0.0f));
  const Vec3 inParent = parent_ ? parent_->InverseTransformVector(v) : v;
  // No position is subtracted here, matching the w of 0 above.
  const Vec3 unrotated = glm::inverse(localRotation_) * inParent;
  auto div = [](float a, float b) { return std::fabs(b) > 1e-8f ? a / b : 0.0f; };
  return {div(unrotated.x, localScale_.x), div(unrotated.y, localScale_.y), div(unrotated.z, localScale_.z)};
}

}  // namespace platform
