#pragma once

#include <cmath>
#include <cstdint>
#include <memory>
#include <vector>

#include "platform/core/Math.h"
#include "platform/physics/PhysicsStepListener.h"
#include "platform/physics/RaycastHit.h"
#include "platform/scene/World.h"

class btCollisionObject;
class btCollisionObjectWrapper;
class btCollisionShape;
class btDiscreteDynamicsWorld;
class btDynamicsWorld;
class btManifoldPoint;

namespace platform {

class Collider;
class ConfigurableJoint;
class ContactTracker;
class RigidBody;

/// The Bullet world of one scene, as a world module (`world.Module<PhysicsWorld>()`).
///
/// One PhysicsStep is exactly one Bullet tick of the frame loop's physics step, in this order:
/// pending collider/body changes and field edits are applied; kinematic bodies, static colliders and
/// bodies moved by game code are pushed into Bullet; Bullet ticks (drag, then step listeners, run
/// before its solver); dynamic bodies write their poses back; contact and trigger callbacks are
/// delivered from a list buffered after the tick.
///
/// Layers are GameObject::layer() (0-31). Two layers collide unless IgnoreLayerCollision says
/// otherwise; casts take a mask of the layers they may hit.
class PhysicsWorld final : public WorldModule {
 public:
  explicit PhysicsWorld(World& world);
  ~PhysicsWorld() override;
  PhysicsWorld(const PhysicsWorld&) = delete;
  PhysicsWorld& operator=(const PhysicsWorld&) = delete;

  Vec3 gravity{0.0f, -9.81f, 0.0f};  // m/s², applied to bodies with useGravity

  /// Stops (or, with ignore false, restores) collisions and trigger overlaps between two layers.
  /// Layers outside 0-31 are refused with an error.
  void IgnoreLayerCollision(int a, int b, bool ignore = true);
  /// True when the two layers do not collide (false for layers outside 0-31).
  bool GetIgnoreLayerCollision(int a, int b) const;

  /// Nearest hit along a ray. `direction` need not be unit length; maxDistance in metres.
  /// ignoreBody: colliders of that body (its compound and its triggers) are not hit.
  bool Raycast(const Vec3& origin, const Vec3& direction, RaycastHit& hit, float maxDistance = INFINITY,
               uint32_t layerMask = kAllLayers, QueryTriggers triggers = QueryTriggers::Ignore,
               const RigidBody* ignoreBody = nullptr) const;
  /// Every collider along the ray (nearest hit of each), sorted by distance; returns the count.
  /// `out` is cleared first and keeps its capacity.
  int RaycastAll(const Vec3& origin, const Vec3& direction, std::vector<RaycastHit>& out, float maxDistance = INFINITY,
                 uint32_t layerMask = kAllLayers, QueryTriggers triggers = QueryTriggers::Ignore,
                 const RigidBody* ignoreBody = nullptr) const;
  /// Nearest hit on the segment from `from` to `to`.
  bool Linecast(const Vec3& from, const Vec3& to, RaycastHit& hit, uint32_t layerMask = kAllLayers,
                QueryTriggers triggers = QueryTriggers::Ignore, const RigidBody* ignoreBody = nullptr) const;
  /// Sweeps a sphere of `radius` metres from `origin` along `direction`; distance is how far its
  /// centre travelled. A collider the sphere already overlaps at the start is hit at distance 0.
  bool SphereCast(const Vec3& origin, float radius, const Vec3& direction, RaycastHit& hit,
                  float maxDistance = INFINITY, uint32_t layerMask = kAllLayers,
                  QueryTriggers triggers = QueryTriggers::Ignore, const RigidBody* ignoreBody = nullptr) const;

  /// Runs `listener` inside every tick before the solver (see PhysicsStepListener). Not owned.
  void AddStepListener(PhysicsStepListener* listener);
  /// Safe from inside a listener call.
  void RemoveStepListener(PhysicsStepListener* listener);
  /// Ticks run so far; listeners use it to tell this tick's state from the last one's.
  uint64_t tickCount() const { return tickCount_; }

  /// One physics step of dt seconds; called by the frame loop.
  void PhysicsStep(float dt) override;

  /// Simulated bodies, registered colliders and built joints, for tests and the overlay.
  int bodyCount() const;
  int colliderCount() const;
  int jointCount() const;

 private:
  friend class RigidBody;
  friend class Collider;
  friend class ConfigurableJoint;
  friend class ContactTracker;
  struct Impl;

  // Registration, called from the components' OnEnable / OnDisable.
  void AddBody(RigidBody& body);
  void RemoveBody(RigidBody& body);
  void AddCollider(Collider& collider);
  void RemoveCollider(Collider& collider);
  void AddJoint(ConfigurableJoint& joint);
  void RemoveJoint(ConfigurableJoint& joint);
  void MarkShapeDirty(RigidBody& body);
  void RequestHome(Collider& collider);

  /// Applies pending structural changes (homes of colliders, compound rebuilds, joints); queries run
  /// it first so what was added is visible to them at once.
  void Flush() const;
  void FlushNow();
  void PollSettings();
  void PushPoses();
  void PullPoses();
  void OnTick(float dt);
  void AfterTick();
  static void TickCallback(btDynamicsWorld* dynamics, float dt);
  static void AfterTickCallback(btDynamicsWorld* dynamics, float dt);
  static bool PairAllowed(const btCollisionObject* a, const btCollisionObject* b);
  static bool ChildShapesCollide(const btCollisionShape* a, const btCollisionShape* b);
  static bool ContactAdded(btManifoldPoint& cp, const btCollisionObjectWrapper* a, int partA, int indexA,
                           const btCollisionObjectWrapper* b, int partB, int indexB);
  static Collider* ColliderAt(const btCollisionObject* object, int childIndex);

  void Home(Collider& c);
  void AttachStandalone(Collider& c);
  void DetachFromHome(Collider& c);
  RigidBody* FindHome(const Collider& c) const;
  void RefreshFilter(Collider& c);
  void RefreshFilter(RigidBody& b);
  void UpdateBodyLayers(RigidBody& b);
  void UpdateStandalonePose(Collider& c);
  void ApplyGravity(RigidBody& b);
  bool LayersCollide(int a, int b) const { return (collideMasks_[a] >> b) & 1u; }
  btDiscreteDynamicsWorld& dynamics() const;

  World& world_;
  std::unique_ptr<Impl> impl_;
  std::unique_ptr<ContactTracker> contacts_;
  uint32_t collideMasks_[32];
  bool filterDirty_ = false;
  Vec3 appliedGravity_{0.0f};
  std::vector<RigidBody*> bodies_;  // kept sorted by hierarchy depth for write-back
  bool bodiesUnsorted_ = false;
  std::vector<Collider*> colliders_;
  std::vector<ConfigurableJoint*> joints_;
  std::vector<Collider*> homeless_;  // colliders waiting for Home()
  std::vector<RigidBody*> dirtyBodies_;
  std::vector<PhysicsStepListener*> listeners_;
  uint64_t tickCount_ = 0;
  bool listenerHoles_ = false;
  bool stepping_ = false;
  uint64_t nextSerial_ = 1;
};

}  // namespace platform
