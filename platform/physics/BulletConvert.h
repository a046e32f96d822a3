#pragma once

// Conversions between our glm values and Bullet's; included only by the physics sources.

#include <btBulletDynamicsCommon.h>

#include "platform/core/Math.h"

namespace platform {

// User tags on Bullet objects and shapes, so callbacks can find their owners.
inline constexpr int kBodyObjectTag = 1;      // btRigidBody, user pointer RigidBody*
inline constexpr int kColliderObjectTag = 2;  // btCollisionObject of a static collider or trigger, Collider*
inline constexpr int kColliderShapeTag = 3;   // a collider's shape, Collider*
inline constexpr int kCompoundShapeTag = 4;   // a body's compound, RigidBody*

inline btVector3 ToBt(const Vec3& v) { return btVector3(v.x, v.y, v.z); }
inline Vec3 ToVec3(const btVector3& v) { return Vec3(v.x(), v.y(), v.z()); }
inline btQuaternion ToBt(const Quat& q) { return btQuaternion(q.x, q.y, q.z, q.w); }
inline Quat ToQuat(const btQuaternion& q) { return Quat(q.w(), q.x(), q.y(), q.z()); }
inline btTransform ToBt(const Vec3& p, const Quat& q) { return btTransform(ToBt(q), ToBt(p)); }

}  // namespace platform
