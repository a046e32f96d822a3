/*
 * Runs the rigid-body simulation on Bullet and keeps it in step with the scene's transforms.
 * Bodies, colliders and joints register in flat lists; changes are queued as pending homes and
 * dirty shapes, and a flush turns that queue into Bullet objects. A step flushes, polls edited
 * settings, pushes scene poses in, lets Bullet tick once, pulls poses out and then delivers
 * contacts. Casts flush first too, so they see edits made since the last step. The static
 * callbacks given to Bullet find their way back through the user index and pointer stamped on
 * objects and shapes.
 */
#include "platform/physics/PhysicsWorld.h"

#include <BulletCollision/CollisionDispatch/btCompoundCollisionAlgorithm.h>
#include <BulletCollision/CollisionDispatch/btCompoundCompoundCollisionAlgorithm.h>
#include <BulletCollision/NarrowPhaseCollision/btRaycastCallback.h>
#include <LinearMath/btAabbUtil2.h>

#include <algorithm>
#include <cstring>
#include <string>

#include "platform/core/Log.h"
#include "platform/physics/BulletConvert.h"
#include "platform/physics/Collider.h"
#include "platform/physics/ConfigurableJoint.h"
#include "platform/physics/ContactTracker.h"
#include "platform/physics/RigidBody.h"
#include "platform/scene/GameObject.h"

namespace platform {
namespace {

// Changes below this count as no move, so rounding noise neither rebuilds shapes nor wakes bodies.
// For rotations it bounds the quaternion dot product, which lets through about half a degree.
constexpr float kPoseEpsilon = 1e-5f;
// A continuous-collision hit this early in the sweep is a surface the body already rests against.
constexpr float kCcdStartFraction = 1e-3f;

// Compares squares to avoid a square root.
bool Near(const Vec3& a, const Vec3& b) { return SqrMagnitude(a - b) <= kPoseEpsilon * kPoseEpsilon; }
// The inner fabs is needed because q and -q are the same rotation, with a dot product of -1.
bool Near(const Quat& a, const Quat& b) { return std::fabs(std::fabs(glm::dot(a, b)) - 1.0f) <= kPoseEpsilon; }

// Which layers a cast may hit, and what it skips.
struct CastFilter {
  // Bit n set means layer n can be hit.
  uint32_t layerMask;
  bool hitTriggers;
  // Null skips no body.
  const RigidBody* ignoreBody;
};

// Clips [0, maxDistance] of the ray o + t·d to the box; false when the ray misses it.
bool ClipToBox(const Vec3& o, const Vec3& d, const Vec3& lo, const Vec3& hi, float& maxDistance) {
  // Slab test: the ray is inside the box where its intervals for the three axes overlap. From
  // (0,5,0) straight down into a box with y from -1 to 1 and maxDistance 100, y gives 4 to 6, so
  // the result is true and maxDistance becomes 6.
  float tNear = 0.0f, tFar = maxDistance;
  for (int i = 0; i < 3; ++i) {
    // Parallel to this pair of faces: dividing would give infinities or NaN, and the ray is
    // between the faces for its whole length or not at all.
    if (std::fabs(d[i]) < 1e-12f) {
      if (o[i] < lo[i] || o[i] > hi[i]) return false;
      continue;
    }
    float t1 = (lo[i] - o[i]) / d[i], t2 = (hi[i] - o[i]) / d[i];
    // A negative direction component meets the high face first.
    if (t1 > t2) std::swap(t1, t2);
    tNear = std::max(tNear, t1);
    tFar = std::min(tFar, t2);
    if (tNear > tFar) return false;
  }
  // Just the far end is shortened; the start stays at o, so distances measured along the ray need
  // no correction. For a unit direction even an infinite maxDistance comes out finite.
  maxDistance = tFar;
  return true;
}

}  // namespace

// ------------------------------------------------------------------------------------------ Bullet

struct PhysicsWorld::Impl {
  /// Pair filter: layer matrix, body/static rules and detectCollisions, asked whenever Bullet's
  /// broadphase (or its continuous-collision sweep) considers two objects.
  struct Filter final : btOverlapFilterCallback {
    // Once this callback is installed Bullet asks it instead of comparing collision groups and
    // masks.
    bool needBroadphaseCollision(btBroadphaseProxy* p0, btBroadphaseProxy* p1) const override {
      return PairAllowed(static_cast<const btCollisionObject*>(p0->m_clientObject),
                         static_cast<const btCollisionObject*>(p1->m_clientObject));
    }
  };

  // Ray and sweep callbacks. They ask the cast filter about each collider, compound children
  // included (Bullet passes a compound child's index as the shape's triangle index).
  static int ChildIndexOf(const btCollisionWorld::LocalShapeInfo* info) { return info ? info->m_triangleIndex : -1; }

  // The final word on a candidate hit. A null collider, which is what ColliderAt gives for an
  // object without a known tag, is refused.
  static bool Accepts(const CastFilter& f, const Collider* c) {
    if (!c) return false;
    if (((f.layerMask >> c->gameObject().layer()) & 1u) == 0) return false;
    if (!f.hitTriggers && c->isTrigger) return false;
    // Triggers carried by the ignored body have body_ set as well, so they are skipped along with
    // its solid shapes.
    if (f.ignoreBody && c->body_ == f.ignoreBody) return false;
    return true;
  }

  // Adds an early rejection to a Bullet callback: the ignored body's compound is dropped before
  // any shape test. Its triggers are separate objects with another tag and are left to Accepts.
  // The filter pointer must be set before the cast, as it is read without a null check.
  template <class Base>
  struct Filtered : Base {
    const CastFilter* filter = nullptr;
    bool needsCollision(btBroadphaseProxy* proxy) const override {
      const auto* o = static_cast<const btCollisionObject*>(proxy->m_clientObject);
      return !(filter->ignoreBody && o->getUserIndex() == kBodyObjectTag && o->getUserPointer() == filter->ignoreBody);
    }
  };

  // Keeps the nearest accepted hit. A refused hit returns the current closest fraction, so the ray
  // is not shortened and a collider behind the refused one can still be found.
  struct ClosestRay final : Filtered<btCollisionWorld::RayResultCallback> {
    btVector3 normal{0, 0, 0};
    Collider* collider = nullptr;
    btScalar addSingleResult(btCollisionWorld::LocalRayResult& r, bool normalInWorldSpace) override {
      if (r.m_hitFraction >= m_closestHitFraction) return m_closestHitFraction;
      Collider* c = ColliderAt(r.m_collisionObject, ChildIndexOf(r.m_localShapeInfo));
      if (!Accepts(*filter, c)) return m_closestHitFraction;
      m_closestHitFraction = r.m_hitFraction;
      m_collisionObject = r.m_collisionObject;
      collider = c;
      // Bullet reports some normals in the object's own frame; those are rotated into world space
      // here.
      normal = normalInWorldSpace ? r.m_hitNormalLocal
                                  : r.m_collisionObject->getWorldTransform().getBasis() * r.m_hitNormalLocal;
      return r.m_hitFraction;
    }
  };

  // Collects one hit per collider. m_closestHitFraction is not lowered, so the ray keeps its full
  // length and colliders behind the first are reported too.
  struct AllRays final : Filtered<btCollisionWorld::RayResultCallback> {
    std::vector<RaycastHit>* out = nullptr;
    btVector3 from{0, 0, 0}, to{0, 0, 0};
    float length = 0.0f;
    btScalar addSingleResult(btCollisionWorld::LocalRayResult& r, bool normalInWorldSpace) override {
      Collider* c = ColliderAt(r.m_collisionObject, ChildIndexOf(r.m_localShapeInfo));
      if (!Accepts(*filter, c)) return m_closestHitFraction;
      m_collisionObject = r.m_collisionObject;
      const float distance = r.m_hitFraction * length;
      // A collider can be reported more than once; the nearest report stays. Reports at 3 and then
      // 2 leave the entry at 2, and a later one at 3 is dropped.
      auto it = std::find_if(out->begin(), out->end(), [&](const RaycastHit& h) { return h.collider == c; });
      if (it != out->end() && it->distance <= distance) return m_closestHitFraction;
      RaycastHit hit;
      hit.collider = c;
      hit.rigidbody = c->body_;
      hit.distance = distance;
      hit.point = ToVec3(from.lerp(to, r.m_hitFraction));
      const btVector3 n = normalInWorldSpace ? r.m_hitNormalLocal
                                             : r.m_collisionObject->getWorldTransform().getBasis() * r.m_hitNormalLocal;
      hit.normal = Normalized(ToVec3(n));
      if (it != out->end())
        *it = hit;
      else
        out->push_back(hit);
      return m_closestHitFraction;
    }
  };

  // The sweep counterpart of ClosestRay, with the same rule for refused hits.
  struct ClosestSweep final : Filtered<btCollisionWorld::ConvexResultCallback> {
    btVector3 normal{0, 0, 0};
    btVector3 point{0, 0, 0};
    Collider* collider = nullptr;
    btScalar addSingleResult(btCollisionWorld::LocalConvexResult& r, bool normalInWorldSpace) override {
      if (r.m_hitFraction >= m_closestHitFraction) return m_closestHitFraction;
      Collider* c = ColliderAt(r.m_hitCollisionObject, ChildIndexOf(r.m_localShapeInfo));
      if (!Accepts(*filter, c)) return m_closestHitFraction;
      m_closestHitFraction = r.m_hitFraction;
      collider = c;
      // Despite the field's name Bullet supplies this point in world space, so unlike the normal
      // it needs no rotation.
      point = r.m_hitPointLocal;
      normal = normalInWorldSpace ? r.m_hitNormalLocal
                                  : r.m_hitCollisionObject->getWorldTransform().getBasis() * r.m_hitNormalLocal;
      return r.m_hitFraction;
    }
  };

  /// Continuous-collision sweep of one body: the first solid thing in its way that it may collide with.
  struct BodySweep final : btCollisionWorld::ClosestConvexResultCallback {
    const btRigidBody* self;
    BodySweep(const btRigidBody* body, const btVector3& from, const btVector3& to)
        : ClosestConvexResultCallback(from, to), self(body) {}
    // Objects without contact response, meaning triggers, cannot stop a body, and PairAllowed
    // applies the same layer and detection rules as ordinary contacts.
    bool needsCollision(btBroadphaseProxy* proxy) const override {
      const auto* o = static_cast<const btCollisionObject*>(proxy->m_clientObject);
      return o != self && o->hasContactResponse() && PairAllowed(self, o);
    }
    btScalar addSingleResult(btCollisionWorld::LocalConvexResult& r, bool normalInWorldSpace) override {
      if (!r.m_hitCollisionObject->hasContactResponse() || r.m_hitCollisionObject == self) return 1.0f;
      return ClosestConvexResultCallback::addSingleResult(r, normalInWorldSpace);
    }
  };

  // Home stamps the tag and pointer on a shape; one without the tag gives null instead of a
  // wrongly cast pointer.
  static Collider* ColliderOfShape(const btCollisionShape* s) {
    return s && s->getUserIndex() == kColliderShapeTag ? static_cast<Collider*>(s->getUserPointer()) : nullptr;
  }

  // For a compound the wrapper holds the child shape that was touched, so the child's own material
  // is found. If that shape has no tag, the object's owner is tried; index -1 yields null for a
  // body, and the caller then uses default values.
  static const PhysicMaterial* MaterialOf(const btCollisionObjectWrapper* w) {
    const Collider* c = ColliderOfShape(w->getCollisionShape());
    if (!c) c = ColliderAt(w->getCollisionObject(), -1);
    return c ? c->material.get() : nullptr;
  }

  // Declared in dependency order: each outlives everything that points at it.
  Filter filter;
  btDefaultCollisionConfiguration configuration;
  btCollisionDispatcher dispatcher{&configuration};
  btDbvtBroadphase broadphase;
  btSequentialImpulseConstraintSolver solver;
  btDiscreteDynamicsWorld dynamics{&dispatcher, &broadphase, &solver, &configuration};
};

// Maps a Bullet object to its collider. A standalone object points straight at it; a body needs
// the child index, which is looked up in members_, so members_ must keep the order of the
// compound's children. An index outside the list gives null.
Collider* PhysicsWorld::ColliderAt(const btCollisionObject* object, int childIndex) {
  if (!object) return nullptr;
  if (object->getUserIndex() == kColliderObjectTag) return static_cast<Collider*>(object->getUserPointer());
  if (object->getUserIndex() != kBodyObjectTag) return nullptr;
  const auto* body = static_cast<const RigidBody*>(object->getUserPointer());
  if (childIndex < 0 || childIndex >= static_cast<int>(body->members_.size())) return nullptr;
  return body->members_[static_cast<size_t>(childIndex)];
}

// Decides on whole objects, before any shape is tested. A body offers the union of its colliders'
// layers, so this test can be too generous: with children on layers 0 and 8, where only 8 ignores
// 9, the body still passes against 9, and ChildShapesCollide then rejects the 8-9 child pair.
bool PhysicsWorld::PairAllowed(const btCollisionObject* a, const btCollisionObject* b) {
  struct Party {
    const RigidBody* body = nullptr;
    bool dynamic = false, trigger = false, detect = true, known = false;
    uint32_t bits = 0, mask = 0;
  };
  auto party = [](const btCollisionObject* o) {
    Party p;
    // Reads the applied and built copies, not the public fields. Bullet caches pairs, so an answer
    // may change only together with a RefreshFilter call, and PollSettings updates both at once.
    if (o->getUserIndex() == kBodyObjectTag) {
      const auto* rb = static_cast<const RigidBody*>(o->getUserPointer());
      p = {rb, !rb->kinematic_, false, rb->appliedDetect_, true, rb->layerBits_, rb->collideMask_};
    } else if (o->getUserIndex() == kColliderObjectTag) {
      const auto* c = static_cast<const Collider*>(o->getUserPointer());
      const RigidBody* rb = c->body_;
      p.body = rb;
      p.dynamic = rb && !rb->kinematic_;
      p.trigger = c->builtTrigger_;
      // A collider without a body has no detection switch and counts as enabled.
      p.detect = rb ? rb->appliedDetect_ : true;
      p.known = true;
      p.bits = 1u << c->builtLayer_;
      p.mask = c->physics_ ? c->physics_->collideMasks_[c->builtLayer_] : ~0u;
    }
    return p;
  };
  const Party pa = party(a), pb = party(b);
  // Objects carrying neither tag are not restricted.
  if (!pa.known || !pb.known) return true;
  // Keeps a trigger from reporting the body that carries it. The null check matters: two static
  // colliders both have no body and must not count as sharing one.
  if (pa.body && pa.body == pb.body) return false;
  if (!pa.detect || !pb.detect) return false;
  // Something has to move: a dynamic body, or a trigger carried by any body.
  const bool moving = pa.dynamic || pb.dynamic || ((pa.trigger || pb.trigger) && (pa.body || pb.body));
  if (!moving) return false;
  return (pa.bits & pb.mask) != 0 && (pb.bits & pa.mask) != 0;
}

// Bullet asks this for pairs of compound children, after the objects as a whole were let through.
// It settles the layer question for the two actual colliders.
bool PhysicsWorld::ChildShapesCollide(const btCollisionShape* a, const btCollisionShape* b) {
  const Collider* ca = Impl::ColliderOfShape(a);
  const Collider* cb = Impl::ColliderOfShape(b);
  if (!ca || !cb || !ca->physics_) return true;
  return ca->physics_->LayersCollide(ca->builtLayer_, cb->builtLayer_);
}

// Bullet calls this for new contact points of objects flagged CF_CUSTOM_MATERIAL_CALLBACK. It
// overwrites the values combined per object, since one compound can hold children of different
// materials.
bool PhysicsWorld::ContactAdded(btManifoldPoint& cp, const btCollisionObjectWrapper* a, int, int,
                                const btCollisionObjectWrapper* b, int, int) {
  // Surfaces combine by the average, whichever compound child or triangle touched.
  const PhysicMaterial* ma = Impl::MaterialOf(a);
  const PhysicMaterial* mb = Impl::MaterialOf(b);
  // A side without a material counts as a default one, with friction 0.6 and no bounce. Friction
  // 0.1 against it gives 0.5 * (0.1 + 0.6) = 0.35.
  const PhysicMaterial fallback;
  const PhysicMaterial& x = ma ? *ma : fallback;
  const PhysicMaterial& y = mb ? *mb : fallback;
  cp.m_combinedFriction = 0.5f * (x.dynamicFriction + y.dynamicFriction);
  cp.m_combinedRestitution = 0.5f * (x.bounciness + y.bounciness);
  return true;
}

// The user info is the this pointer handed over in the constructor.
void PhysicsWorld::TickCallback(btDynamicsWorld* dynamics, float dt) {
  static_cast<PhysicsWorld*>(dynamics->getWorldUserInfo())->OnTick(dt);
}

void PhysicsWorld::AfterTickCallback(btDynamicsWorld* dynamics, float) {
  static_cast<PhysicsWorld*>(dynamics->getWorldUserInfo())->AfterTick();
}

// ------------------------------------------------------------------------------------------ module

PhysicsWorld::PhysicsWorld(World& world) : world_(world), impl_(std::make_unique<Impl>()) {
  contacts_ = std::make_unique<ContactTracker>();
  // All bits set: at the start every layer collides with every other and with itself.
  for (uint32_t& m : collideMasks_) m = ~0u;
  btDiscreteDynamicsWorld& d = impl_->dynamics;
  d.setGravity(btVector3(0, 0, 0));  // per body, see ApplyGravity
  // Installed before any object is added, so the first pairs already go through it.
  d.getPairCache()->setOverlapFilterCallback(&impl_->filter);
  // True registers the callback that runs before the tick's solver, false the one that runs after
  // it.
  d.setInternalTickCallback(&PhysicsWorld::TickCallback, this, true);
  d.setInternalTickCallback(&PhysicsWorld::AfterTickCallback, this, false);
  d.setForceUpdateAllAabbs(false);  // static objects get their boxes when we move them
  // These hooks are process-wide function pointers with no user data. That is why the functions
  // are static and reach their world through the colliders they are given.
  gContactAddedCallback = &PhysicsWorld::ContactAdded;
  gCompoundChildShapePairCallback = &PhysicsWorld::ChildShapesCollide;
  gCompoundCompoundChildShapePairCallback = &PhysicsWorld::ChildShapesCollide;
}

// The order matters: joints refer to bodies, and removing a body queues its remaining colliders
// for a new home, so both go first.
PhysicsWorld::~PhysicsWorld() {
  // Components normally leave first (the world destroys objects before modules); anything still
  // registered is detached so no Bullet object outlives the world it is in.
  while (!joints_.empty()) RemoveJoint(*joints_.back());
  while (!colliders_.empty()) RemoveCollider(*colliders_.back());
  while (!bodies_.empty()) RemoveBody(*bodies_.back());
}

btDiscreteDynamicsWorld& PhysicsWorld::dynamics() const { return impl_->dynamics; }

int PhysicsWorld::bodyCount() const { return static_cast<int>(bodies_.size()); }
int PhysicsWorld::colliderCount() const { return static_cast<int>(colliders_.size()); }
// Counts joints that have a constraint built, so one just added is left out until a step has built
// it.
int PhysicsWorld::jointCount() const {
  return static_cast<int>(std::count_if(joints_.begin(), joints_.end(), [](auto* j) { return j->isBuilt(); }));
}

void PhysicsWorld::IgnoreLayerCollision(int a, int b, bool ignore) {
  if (a < 0 || a > 31 || b < 0 || b > 31) {
    Log::Error("IgnoreLayerCollision: layers must be 0-31, got " + std::to_string(a) + " and " + std::to_string(b) +
               "; the collision matrix is unchanged.");
    return;
  }
  // The matrix is kept symmetric by writing both rows: ignoring 3 and 5 clears bit 5 of row 3 and
  // bit 3 of row 5. Comparing row a alone is therefore enough to see a change.
  const uint32_t before = collideMasks_[a];
  if (ignore) {
    collideMasks_[a] &= ~(1u << b);
    collideMasks_[b] &= ~(1u << a);
  } else {
    collideMasks_[a] |= 1u << b;
    collideMasks_[b] |= 1u << a;
  }
  // Bullet's cached pairs are refreshed at the next flush, once for any number of changes.
  if (collideMasks_[a] != before) filterDirty_ = true;
}

bool PhysicsWorld::GetIgnoreLayerCollision(int a, int b) const {
  // Layers outside 0-31 read as not ignored, without a log entry.
  if (a < 0 || a > 31 || b < 0 || b > 31) return false;
  return !LayersCollide(a, b);
}

void PhysicsWorld::AddStepListener(PhysicsStepListener* listener) {
  // Null and repeated registrations are dropped, so a listener runs once per tick.
  if (!listener || std::find(listeners_.begin(), listeners_.end(), listener) != listeners_.end()) return;
  listeners_.push_back(listener);
}

void PhysicsWorld::RemoveStepListener(PhysicsStepListener* listener) {
  auto it = std::find(listeners_.begin(), listeners_.end(), listener);
  if (it == listeners_.end()) return;
  // OnTick walks the list by index, and erasing would shift a listener past the loop. The slot is
  // emptied instead and PhysicsStep closes the gaps afterwards.
  if (stepping_) {
    *it = nullptr;
    listenerHoles_ = true;
  } else {
    listeners_.erase(it);
  }
}

// ------------------------------------------------------------------------------------------ registration

void PhysicsWorld::AddBody(RigidBody& body) {
  if (body.physics_) return;
  body.Create(*this);
  // slot_ is the body's index in bodies_ and must follow each move within the list, because
  // removal relies on it.
  body.slot_ = static_cast<int>(bodies_.size());
  bodies_.push_back(&body);
  bodiesUnsorted_ = true;
  // Colliders already simulated below this body may belong to it now.
  for (Collider* c : body.gameObject().GetComponentsInChildren<Collider>())
    if (c->physics_ == this) RequestHome(*c);
  // Also needed when no collider was found, so the new body still gets its shape and layer bits
  // set up.
  MarkShapeDirty(body);
}

void PhysicsWorld::RemoveBody(RigidBody& body) {
  if (body.physics_ != this) return;
  // The joints stay registered but lose their constraint, and the dirty flag makes PollSettings
  // build them again. Teardown has to take the joint out of body.joints_, or this loop would not
  // end.
  while (!body.joints_.empty()) {
    ConfigurableJoint* j = body.joints_.back();
    j->Teardown();
    j->dirty_ = true;
  }
  // The link is cut by hand, without RemoveMember, because the whole compound is about to go. With
  // body_ null and childIndex_ -1 the later Home call does not reach back to this body.
  for (Collider* c : body.members_) {
    if (!c) continue;
    c->body_ = nullptr;
    c->childIndex_ = -1;
    RequestHome(*c);
  }
  // Triggers leave now: nothing may keep pointing at this body once it is gone.
  const std::vector<Collider*> triggers = body.triggers_;
  // Walks a copy, since DetachFromHome erases from body.triggers_.
  for (Collider* c : triggers) {
    DetachFromHome(*c);
    RequestHome(*c);
  }
  std::erase(dirtyBodies_, &body);
  const size_t slot = static_cast<size_t>(body.slot_);
  // The last body fills the gap, which avoids shifting the list but breaks the parent-first order,
  // hence the flag below.
  bodies_[slot] = bodies_.back();
  bodies_[slot]->slot_ = static_cast<int>(slot);
  bodies_.pop_back();
  bodiesUnsorted_ = true;
  body.Destroy();
}

void PhysicsWorld::AddCollider(Collider& c) {
  // A collider that belongs to a world already is left alone.
  if (c.physics_) return;
  c.physics_ = this;
  // Unlike slot_, the serial does not change when other colliders are removed.
  c.serial_ = nextSerial_++;
  c.slot_ = static_cast<int>(colliders_.size());
  colliders_.push_back(&c);
  // No Bullet object exists yet. Building waits for the next flush, so settings assigned right
  // after adding cost one build.
  RequestHome(c);
}

void PhysicsWorld::RemoveCollider(Collider& c) {
  if (c.physics_ != this) return;
  // Runs while the collider is still complete, because the exits it raises can run callbacks.
  contacts_->Forget(c);
  if (c.physics_ != this) return;  // a callback of the exits removed it already
  // Must come before the shape is freed: the Bullet object or the compound still points at it.
  DetachFromHome(c);
  c.shape_.reset();
  if (c.homePending_) {
    std::erase(homeless_, &c);
    c.homePending_ = false;
  }
  const size_t slot = static_cast<size_t>(c.slot_);
  colliders_[slot] = colliders_.back();
  colliders_[slot]->slot_ = static_cast<int>(slot);
  colliders_.pop_back();
  c.slot_ = -1;
  c.physics_ = nullptr;
}

void PhysicsWorld::AddJoint(ConfigurableJoint& joint) {
  joint.physics_ = this;
  joint.slot_ = static_cast<int>(joints_.size());
  joints_.push_back(&joint);
  // The constraint is built by PollSettings in the next step.
  joint.dirty_ = true;
}

void PhysicsWorld::RemoveJoint(ConfigurableJoint& joint) {
  if (joint.physics_ != this) return;
  joint.Teardown();
  const size_t slot = static_cast<size_t>(joint.slot_);
  joints_[slot] = joints_.back();
  joints_[slot]->slot_ = static_cast<int>(slot);
  joints_.pop_back();
  joint.slot_ = -1;
  joint.physics_ = nullptr;
}

void PhysicsWorld::MarkShapeDirty(RigidBody& body) {
  // The flag keeps a body in the queue once, however many of its colliders change.
  if (body.shapeDirty_) return;
  body.shapeDirty_ = true;
  dirtyBodies_.push_back(&body);
}

void PhysicsWorld::RequestHome(Collider& c) {
  // As with dirty bodies, the flag prevents a second entry in the queue.
  if (c.homePending_) return;
  c.homePending_ = true;
  homeless_.push_back(&c);
}

// Walks from the collider's own object upwards, so the nearest body wins. A body not registered
// with this world is passed over and the search goes on above it. Null means the collider stands
// alone as static geometry.
RigidBody* PhysicsWorld::FindHome(const Collider& c) const {
  if (c.StaticOnly()) return nullptr;
  for (const Transform* t = &c.transform(); t; t = t->parent())
    for (const auto& comp : t->gameObject().components())
      if (auto* b = dynamic_cast<RigidBody*>(comp.get()); b && b->physics_ == this) return b;
  return nullptr;
}

// Undoes either form of attachment: an own Bullet object, or a place in a body's compound. The
// object has to leave the Bullet world before it is freed. A collider with neither is left as it
// is, so a repeated call does no harm.
void PhysicsWorld::DetachFromHome(Collider& c) {
  if (c.object_) {
    dynamics().removeCollisionObject(c.object_.get());
    c.object_.reset();
    if (c.body_) std::erase(c.body_->triggers_, &c);
  } else if (c.body_) {
    c.body_->RemoveMember(c);
    MarkShapeDirty(*c.body_);
  }
  c.body_ = nullptr;
  c.childIndex_ = -1;
}

void PhysicsWorld::Home(Collider& c) {
  RigidBody* home = FindHome(c);
  // Solid colliders below a body become children of its compound; a trigger keeps an object of its
  // own even when a body carries it.
  const bool member = home && !c.isTrigger;
  const Vec3 scale = c.transform().lossyScale();
  // Built before anything is detached, so a failed build leaves the present attachment intact.
  std::unique_ptr<btCollisionShape> shape = c.BuildShape(scale, member);
  // Recorded even if the build failed, so the same scale, trigger flag and layer do not look
  // changed at the next poll.
  c.builtScale_ = scale;
  c.builtTrigger_ = c.isTrigger;
  c.builtLayer_ = c.gameObject().layer();
  c.syncedVersion_ = c.transform().version();
  // Without a new shape, a collider that lost its place, for instance because its body was
  // removed, goes on to be attached with the shape it had. One that never had a shape stays out.
  if (!shape) {
    // Bad settings were logged by BuildShape; a collider still in place keeps its last good shape.
    if (c.object_ || c.childIndex_ >= 0 || !c.shape_) return;
  } else {
    // The old shape is still in use by the object or compound, so it is released there before
    // being replaced.
    DetachFromHome(c);
    shape->setUserIndex(kColliderShapeTag);
    shape->setUserPointer(&c);
    c.shape_ = std::move(shape);
  }
  if (member) {
    home->AddMember(c);
    // The compound itself is rebuilt later in the flush, once for all members that moved in.
    MarkShapeDirty(*home);
    return;
  }
  c.body_ = home;
  AttachStandalone(c);
}

void PhysicsWorld::AttachStandalone(Collider& c) {
  auto object = std::make_unique<btCollisionObject>();
  object->setCollisionShape(c.shape_.get());
  object->setUserIndex(kColliderObjectTag);
  object->setUserPointer(&c);
  // Without this flag Bullet would not call ContactAdded for the object.
  int flags = btCollisionObject::CF_CUSTOM_MATERIAL_CALLBACK;
  if (c.builtTrigger_) flags |= btCollisionObject::CF_NO_CONTACT_RESPONSE;
  // A carried trigger is kinematic even on a dynamic body: PushPoses places it, the solver does
  // not.
  flags |= c.body_ ? btCollisionObject::CF_KINEMATIC_OBJECT : btCollisionObject::CF_STATIC_OBJECT;
  object->setCollisionFlags(flags);
  const PhysicMaterial fallback;
  const PhysicMaterial& m = c.material ? *c.material : fallback;
  object->setFriction(m.dynamicFriction);
  object->setRestitution(m.bounciness);
  c.object_ = std::move(object);
  // relPos_ and relRot_ change meaning here. For a carried trigger they are a pose in the body's
  // frame, for a static collider the world pose last given to Bullet.
  if (c.body_) {
    c.body_->triggers_.push_back(&c);
    const Transform& bt = c.body_->transform();
    const Transform& ct = c.transform();
    const Quat inv = glm::inverse(bt.rotation());
    c.relRot_ = glm::normalize(inv * ct.rotation());
    // World offset turned into the body's frame: an unrotated body at (10,0,0) with a trigger
    // centred at (12,1,0) gives (2,1,0).
    c.relPos_ = inv * (ct.position() + ct.rotation() * c.ShapeOffset(c.builtScale_) - bt.position());
    // Carried along each step; Bullet must not put it to sleep or it would stop seeing overlaps.
    c.object_->setActivationState(DISABLE_DEACTIVATION);
    c.object_->setWorldTransform(ToBt(bt.position() + bt.rotation() * c.relPos_, bt.rotation() * c.relRot_));
  } else {
    const Transform& ct = c.transform();
    c.relRot_ = ct.rotation();
    c.relPos_ = ct.position() + ct.rotation() * c.ShapeOffset(c.builtScale_);
    c.object_->setWorldTransform(ToBt(c.relPos_, c.relRot_));
  }
  // Group and mask are left wide open, since the installed filter decides about pairs.
  dynamics().addCollisionObject(c.object_.get(), btBroadphaseProxy::DefaultFilter, btBroadphaseProxy::AllFilter);
  // Static geometry sleeps so pairs with resting bodies cost nothing; addCollisionObject resets it.
  if (!c.body_) c.object_->setActivationState(ISLAND_SLEEPING);
}

void PhysicsWorld::RefreshFilter(Collider& c) {
  // Bullet asks the filter when a pair forms, so the proxy has to be renewed for a changed answer
  // to reach existing pairs.
  if (c.object_) dynamics().refreshBroadphaseProxy(c.object_.get());
}

// Triggers are included because PairAllowed reads the body's detection and kinematic state for
// them.
void PhysicsWorld::RefreshFilter(RigidBody& b) {
  if (b.body_) dynamics().refreshBroadphaseProxy(b.body_.get());
  for (Collider* t : b.triggers_) RefreshFilter(*t);
}

void PhysicsWorld::UpdateBodyLayers(RigidBody& b) {
  // Null entries are holes left in members_. A body without colliders ends with both values 0 and
  // so matches no tagged object.
  uint32_t bits = 0, mask = 0;
  for (const Collider* c : b.members_)
    if (c) {
      bits |= 1u << c->builtLayer_;
      mask |= collideMasks_[c->builtLayer_];
    }
  b.layerBits_ = bits;
  b.collideMask_ = mask;
}

// ------------------------------------------------------------------------------------------ sync

void PhysicsWorld::Flush() const {
  if (homeless_.empty() && dirtyBodies_.empty() && !filterDirty_) return;
  // Pending work only adds or rebuilds Bullet objects; it does not change what the scene means.
  const_cast<PhysicsWorld*>(this)->FlushNow();
}

void PhysicsWorld::FlushNow() {
  // Bullet's world must not be rebuilt in the middle of its own tick. Work queued by a listener
  // waits, and a cast from a listener sees the state flushed before the tick.
  if (stepping_) return;
  if (filterDirty_) {
    filterDirty_ = false;
    // The body masks come first, because refreshing the proxies makes the filter read them.
    for (RigidBody* b : bodies_) UpdateBodyLayers(*b);
    btCollisionObjectArray& objects = dynamics().getCollisionObjectArray();
    for (int i = 0; i < objects.size(); ++i) dynamics().refreshBroadphaseProxy(objects[i]);
  }
  // Homes first: they retire members and mark bodies, which then rebuild once each.
  for (size_t i = 0; i < homeless_.size(); ++i) {
    Collider* c = homeless_[i];
    // Cleared before Home runs, so a request made meanwhile is queued again and the indexed loop
    // still reaches it.
    c->homePending_ = false;
    Home(*c);
  }
  homeless_.clear();
  for (size_t i = 0; i < dirtyBodies_.size(); ++i) {
    RigidBody* b = dirtyBodies_[i];
    if (!b->shapeDirty_) continue;
    b->shapeDirty_ = false;
    // The order is fixed: layer bits come from the members, and the filter reads those bits during
    // the refresh.
    b->RebuildShape();
    UpdateBodyLayers(*b);
    RefreshFilter(*b);
  }
  dirtyBodies_.clear();
}

// Settings are public fields that change without notice, so each step compares them with the
// values last applied. Costly changes are queued for the flush that follows; cheap ones are
// applied on the spot.
void PhysicsWorld::PollSettings() {
  for (Collider* c : colliders_) {
    if (c->homePending_) continue;
    const bool trigger = c->isTrigger;
    if (trigger != c->builtTrigger_ || c->ShapeChanged()) {
      RequestHome(*c);
      continue;
    }
    const int layer = c->gameObject().layer();
    // A new layer needs no new shape. For a compound member the body's combined bits are
    // recomputed before its pairs are refreshed.
    if (layer != c->builtLayer_) {
      c->builtLayer_ = layer;
      if (c->object_)
        RefreshFilter(*c);
      else if (c->body_) {
        UpdateBodyLayers(*c->body_);
        RefreshFilter(*c->body_);
      }
    }
  }
  for (RigidBody* b : bodies_) {
    ApplyGravity(*b);
    if (b->detectCollisions != b->appliedDetect_) {
      b->appliedDetect_ = b->detectCollisions;
      RefreshFilter(*b);
    }
    if (b->continuousCollision != b->appliedCcd_) b->UpdateCcd();
  }
  for (size_t i = 0; i < joints_.size(); ++i) {
    ConfigurableJoint* j = joints_[i];
    // Structural changes rebuild the constraint; other edits are passed to the existing one.
    if (j->dirty_ || j->NeedsRebuild()) {
      j->Build();
    } else if (j->constraint_) {
      const ConfigurableJoint::Applied now = j->Snapshot();
      // A byte comparison, so Applied must not contain uninitialised padding, or equal settings
      // would look changed.
      if (std::memcmp(&now, &j->applied_, sizeof now) != 0) j->ApplyLimits();
    }
  }
}

void PhysicsWorld::ApplyGravity(RigidBody& b) {
  // The Bullet world has zero gravity and each body gets its own, which is how useGravity can
  // differ between bodies.
  const Vec3 g = b.useGravity ? gravity : Vec3(0.0f);
  if (g == b.appliedGravity_ || !b.body_) return;
  b.appliedGravity_ = g;
  b.body_->setGravity(ToBt(g));
  // A sleeping body would not react to the new value. Switching gravity off does not wake it.
  if (g != Vec3(0.0f)) b.body_->activate();
}

void PhysicsWorld::UpdateStandalonePose(Collider& c) {
  const Transform& ct = c.transform();
  // Noted before the early returns, so the same version is not examined again next step.
  c.syncedVersion_ = ct.version();
  const Vec3 scale = ct.lossyScale();
  // Scale is built into the shape, so it takes a rebuild rather than a move.
  if (!Near(scale, c.builtScale_)) {
    RequestHome(c);
    return;
  }
  const Quat rot = ct.rotation();
  const Vec3 pos = ct.position() + rot * c.ShapeOffset(scale);
  // The version may have changed although the pose ended up the same; stopping here spares the
  // wake-up below.
  if (Near(pos, c.relPos_) && Near(rot, c.relRot_)) return;
  c.relPos_ = pos;
  c.relRot_ = rot;
  c.object_->setWorldTransform(ToBt(pos, rot));
  // Needed because the constructor turned off the automatic box update for sleeping objects.
  dynamics().updateSingleAabb(c.object_.get());
  // Static geometry stays asleep; bodies resting where it now reaches are woken so they notice it.
  btVector3 lo, hi, blo, bhi;
  c.shape_->getAabb(c.object_->getWorldTransform(), lo, hi);
  for (RigidBody* b : bodies_) {
    b->body_->getAabb(blo, bhi);
    if (TestAabbAgainstAabb2(lo, hi, blo, bhi)) b->body_->activate();
  }
}

void PhysicsWorld::PushPoses() {
  // Static colliders whose transform version is unchanged cost one comparison.
  for (Collider* c : colliders_)
    if (c->object_ && !c->body_ && c->transform().version() != c->syncedVersion_) UpdateStandalonePose(*c);

  for (RigidBody* b : bodies_) {
    btRigidBody& rb = *b->body_;
    Transform& t = b->transform();
    const bool moved = t.version() != b->syncedVersion_;
    if (moved || b->hasMovePosition_ || b->hasMoveRotation_) {
      // Position and rotation are chosen separately: a requested move wins, then a transform
      // edited by hand, then the pose the body has. MovePosition alone thus keeps the current
      // rotation.
      const Vec3 pos = b->hasMovePosition_ ? b->movePosition_ : (moved ? t.position() : b->position());
      const Quat rot = b->hasMoveRotation_ ? b->moveRotation_ : (moved ? t.rotation() : b->rotation());
      // Bullet places a body by its centre of mass, so com_ is applied in the body's frame. At
      // (0,1,0), unrotated, with com_ (0,-0.5,0), the target is (0,0.5,0).
      const btTransform target = ToBt(pos, rot) * btTransform(btQuaternion::getIdentity(), ToBt(b->com_));
      if (b->kinematic_ && !moved) {
        rb.setWorldTransform(target);  // Bullet derives the kinematic velocity from the move
      } else {
        // A transform edited by hand is a teleport. For a kinematic body this call keeps the old
        // pose for interpolation, so that is overwritten too, or Bullet would turn the jump into a
        // velocity.
        rb.setCenterOfMassTransform(target);
        if (b->kinematic_) rb.setInterpolationWorldTransform(target);
      }
      rb.activate();
      dynamics().updateSingleAabb(&rb);
    }
    b->syncedVersion_ = t.version();
    b->preStepVelocity_ = ToVec3(rb.getLinearVelocity());
    // Start point of the sweep in AfterTick. Taken after the target pose is set, so a teleport is
    // not swept as if it were motion.
    b->preStepCom_ = ToVec3(rb.getWorldTransform().getOrigin());

    // Colliders moved relative to the body (or re-scaled) are rebuilt into the compound.
    for (Collider* c : b->members_) {
      if (!c || c->transform().version() == c->syncedVersion_) continue;
      // Moving a parent can change the version as well, so the pose relative to the body is
      // compared before the compound is rebuilt.
      c->syncedVersion_ = c->transform().version();
      const Transform& ct = c->transform();
      const Quat inv = glm::inverse(t.rotation());
      const Vec3 scale = ct.lossyScale();
      const Quat relRot = glm::normalize(inv * ct.rotation());
      const Vec3 relPos = inv * (ct.position() + ct.rotation() * c->ShapeOffset(scale) - t.position());
      if (!Near(scale, c->builtScale_) || !Near(relPos, c->relPos_) || !Near(relRot, c->relRot_)) RequestHome(*c);
    }
    // Takes the centre-of-mass shift back out, giving the pose of the body's transform in the
    // simulation.
    const btTransform objectPose = rb.getWorldTransform() * btTransform(btQuaternion::getIdentity(), ToBt(-b->com_));
    for (Collider* c : b->triggers_) {
      if (c->transform().version() != c->syncedVersion_) {
        c->syncedVersion_ = c->transform().version();
        const Transform& ct = c->transform();
        const Quat inv = glm::inverse(t.rotation());
        const Vec3 scale = ct.lossyScale();
        const Quat relRot = glm::normalize(inv * ct.rotation());
        const Vec3 relPos = inv * (ct.position() + ct.rotation() * c->ShapeOffset(scale) - t.position());
        if (!Near(scale, c->builtScale_)) {
          RequestHome(*c);
          continue;
        }
        c->relPos_ = relPos;
        c->relRot_ = relRot;
      }
      // Done for all carried triggers, moved or not, since the body may have moved under them.
      c->object_->setWorldTransform(objectPose * ToBt(c->relPos_, c->relRot_));
    }
  }
  // Builds what was queued above, while changes to Bullet's world are still allowed.
  FlushNow();
}

void PhysicsWorld::OnTick(float dt) {
  ++tickCount_;
  for (RigidBody* b : bodies_) {
    btRigidBody& rb = *b->body_;
    // Sleeping bodies are left alone, and kinematic ones keep the velocity derived from their
    // move.
    if (b->kinematic_ || !rb.isActive()) continue;
    // Dividing by 1 + drag * dt keeps the factor above 0 for any drag, so the velocity cannot
    // flip. Drag 1 and dt 0.02 give 1 / 1.02, about 0.98.
    if (b->drag > 0.0f) rb.setLinearVelocity(rb.getLinearVelocity() * (1.0f / (1.0f + b->drag * dt)));
    if (b->angularDrag > 0.0f) rb.setAngularVelocity(rb.getAngularVelocity() * (1.0f / (1.0f + b->angularDrag * dt)));
  }
  const size_t n = listeners_.size();  // listeners added during the tick start with the next one
  // Indexed because a listener may add another, which can reallocate the vector; emptied slots are
  // skipped.
  for (size_t i = 0; i < n; ++i)
    if (listeners_[i]) listeners_[i]->OnPhysicsSubstep(dt);
}

void PhysicsWorld::AfterTick() {
  // A body that moved further than its swept sphere's radius this tick is swept from where it
  // started; on a hit it is put back at the first touch and loses the velocity into the surface (kept,
  // it would carry it through again next tick, and gravity would pile onto it). A surface the sphere
  // already touches where it started, or one it moves away from, is the contact solver's business.
  for (RigidBody* b : bodies_) {
    // A radius of 0 or less means no sweep for this body.
    if (b->kinematic_ || b->ccdRadius_ <= 0.0f) continue;
    btRigidBody& rb = *b->body_;
    if (!rb.isActive()) continue;
    const btVector3 from = ToBt(b->preStepCom_);
    btTransform pose = rb.getWorldTransform();
    const btVector3 to = pose.getOrigin();
    // Squared lengths again. With radius 0.3, a body at 60 m/s and dt 0.02 covers 1.2 m and is
    // swept; at 10 m/s it covers 0.2 m and is not.
    if ((to - from).length2() <= b->ccdRadius_ * b->ccdRadius_) continue;
    btSphereShape sphere(b->ccdRadius_);
    Impl::BodySweep sweep(&rb, from, to);
    dynamics().convexSweepTest(&sphere, btTransform(pose.getBasis(), from), btTransform(pose.getBasis(), to), sweep,
                               dynamics().getDispatchInfo().m_allowedCcdPenetration);
    // On that 1.2 m path, hits within the first 1.2 mm count as resting contact.
    if (!sweep.hasHit() || sweep.m_closestHitFraction <= kCcdStartFraction) continue;
    btVector3 normal = sweep.m_hitNormalWorld;
    // Without a usable direction the velocity could not be split, and normalizing would divide by
    // zero.
    if (normal.fuzzyZero()) continue;
    normal.normalize();
    if ((to - from).dot(normal) >= 0.0f) continue;
    pose.setOrigin(from.lerp(to, sweep.m_closestHitFraction));
    rb.setWorldTransform(pose);
    rb.setInterpolationWorldTransform(pose);
    const btVector3 v = rb.getLinearVelocity();
    const btScalar into = v.dot(normal);
    // Removes just the part that points into the surface, so sliding goes on: velocity (10,0,-60)
    // against normal (0,0,1) becomes (10,0,0).
    if (into < 0.0f) rb.setLinearVelocity(v - normal * into);
  }
}

void PhysicsWorld::PullPoses() {
  for (RigidBody* b : bodies_) {
    btRigidBody& rb = *b->body_;
    Transform& t = b->transform();
    b->writtenThisStep_ = false;
    const bool hadTarget = b->hasMovePosition_ || b->hasMoveRotation_;
    // Move requests last for one step and are cleared for dynamic bodies too.
    b->hasMovePosition_ = b->hasMoveRotation_ = false;
    bool write;
    if (b->kinematic_) {
      // A kinematic body follows its transform, so there is something to write back only after a
      // move request.
      write = hadTarget;
    } else {
      const btVector3 w = rb.getAngularVelocity();
      const float limit = std::max(0.0f, b->maxAngularVelocity);
      // Scales the vector and keeps its axis: limit 7 and speed 14 give a factor of 0.5. The
      // length cannot be 0 here, since its square exceeded the limit's.
      if (w.length2() > limit * limit) rb.setAngularVelocity(w * (limit / w.length()));
      // A sleeping body below one that was just written has been dragged along by the hierarchy
      // and must be put back at its simulated pose.
      write = rb.isActive() || (b->parentBody_ && b->parentBody_->writtenThisStep_);
    }
    if (write) {
      t.SetPositionAndRotation(b->position(), b->rotation());
      b->writtenThisStep_ = true;
      // The write changes the versions of the transforms below; recording them keeps the next
      // PushPoses from taking it for an edit.
      for (Collider* c : b->members_)
        if (c) c->syncedVersion_ = c->transform().version();
      for (Collider* c : b->triggers_) c->syncedVersion_ = c->transform().version();
    }
    b->syncedVersion_ = t.version();
  }
}

void PhysicsWorld::PhysicsStep(float dt) {
  // Written as a negation so NaN is refused along with zero and negative steps.
  if (!(dt > 0.0f)) return;
  // The first flush builds what is newly registered so that polling has Bullet objects to work on;
  // the second builds what polling queued.
  FlushNow();
  PollSettings();
  FlushNow();
  if (bodiesUnsorted_) {
    // Parents write back before their children, so a child body keeps its own world pose.
    for (RigidBody* b : bodies_) {
      b->parentBody_ = nullptr;
      b->depth_ = 0;
      // Depth counts all ancestors, not just those with bodies, so a parent sorts before its
      // children.
      for (const Transform* t = b->transform().parent(); t; t = t->parent()) ++b->depth_;
      for (const Transform* t = b->transform().parent(); t && !b->parentBody_; t = t->parent())
        if (auto* p = t->gameObject().GetComponent<RigidBody>(); p && p->physics_ == this) b->parentBody_ = p;
    }
    std::sort(bodies_.begin(), bodies_.end(),
              [](const RigidBody* x, const RigidBody* y) { return x->depth_ < y->depth_; });
    // Sorting moved the entries, so the indices used for removal are written anew.
    for (size_t i = 0; i < bodies_.size(); ++i) bodies_[i]->slot_ = static_cast<int>(i);
    bodiesUnsorted_ = false;
  }
  PushPoses();
  stepping_ = true;
  // At most one substep, exactly dt long, so both tick callbacks run once per call.
  dynamics().stepSimulation(dt, 1, dt);
  stepping_ = false;
  if (listenerHoles_) {
    std::erase(listeners_, nullptr);
    listenerHoles_ = false;
  }
  // Contacts are delivered after this, so their handlers find the new transforms and, with
  // stepping_ cleared, may trigger a flush.
  PullPoses();
  dynamics().updateAabbs();  // casts between steps see where bodies are now
  contacts_->Gather(*dynamics().getDispatcher());
  contacts_->Deliver();
}

// ------------------------------------------------------------------------------------------ casts

bool PhysicsWorld::Raycast(const Vec3& origin, const Vec3& direction, RaycastHit& hit, float maxDistance,
                           uint32_t layerMask, QueryTriggers triggers, const RigidBody* ignoreBody) const {
  Flush();
  const float len = Magnitude(direction);
  // The negated comparisons also turn away NaN. The hit is not written on any false return.
  if (!(len > 1e-12f) || !(maxDistance > 0.0f)) return false;
  const Vec3 d = direction / len;
  btVector3 lo, hi;
  impl_->broadphase.getBroadphaseAabb(lo, hi);
  // The ray is cut to the bounds of everything in the world, with a small margin. Bullet reports a
  // hit as a float fraction of the length, and near 1 that resolves to about 6 mm on a 100 km ray.
  float reach = maxDistance;
  if (!ClipToBox(origin, d, ToVec3(lo) - Vec3(0.1f), ToVec3(hi) + Vec3(0.1f), reach)) return false;
  const CastFilter filter{layerMask, triggers == QueryTriggers::Collide, ignoreBody};
  Impl::ClosestRay cb;
  cb.filter = &filter;
  // Bullet's default ray against convex shapes is off by millimetres (centimetres on large boxes);
  // the GJK cast is exact, which the suspension needs.
  cb.m_flags |= btTriangleRaycastCallback::kF_UseGjkConvexCastRaytest;
  dynamics().rayTest(ToBt(origin), ToBt(origin + d * reach), cb);
  if (!cb.collider) return false;
  hit.collider = cb.collider;
  hit.rigidbody = cb.collider->body_;
  // The fraction refers to the clipped ray: 0.75 with a reach of 6 is 4.5 from the origin.
  hit.distance = cb.m_closestHitFraction * reach;
  hit.point = origin + d * hit.distance;
  hit.normal = Normalized(ToVec3(cb.normal));
  return true;
}

int PhysicsWorld::RaycastAll(const Vec3& origin, const Vec3& direction, std::vector<RaycastHit>& out, float maxDistance,
                             uint32_t layerMask, QueryTriggers triggers, const RigidBody* ignoreBody) const {
  // Emptied before the checks, so old hits do not survive an early return.
  out.clear();
  Flush();
  const float len = Magnitude(direction);
  if (!(len > 1e-12f) || !(maxDistance > 0.0f)) return 0;
  const Vec3 d = direction / len;
  btVector3 lo, hi;
  impl_->broadphase.getBroadphaseAabb(lo, hi);
  float reach = maxDistance;
  if (!ClipToBox(origin, d, ToVec3(lo) - Vec3(0.1f), ToVec3(hi) + Vec3(0.1f), reach)) return 0;
  const CastFilter filter{layerMask, triggers == QueryTriggers::Collide, ignoreBody};
  Impl::AllRays cb;
  cb.filter = &filter;
  cb.m_flags |= btTriangleRaycastCallback::kF_UseGjkConvexCastRaytest;
  // The callback writes straight into the caller's vector and needs the end points to turn
  // fractions into positions.
  cb.out = &out;
  cb.from = ToBt(origin);
  cb.to = ToBt(origin + d * reach);
  cb.length = reach;
  dynamics().rayTest(cb.from, cb.to, cb);
  // Bullet reports hits in no useful order; callers get the nearest first.
  std::sort(out.begin(), out.end(), [](const RaycastHit& a, const RaycastHit& b) { return a.distance < b.distance; });
  return static_cast<int>(out.size());
}

bool PhysicsWorld::Linecast(const Vec3& from, const Vec3& to, RaycastHit& hit, uint32_t layerMask,
                            QueryTriggers triggers, const RigidBody* ignoreBody) const {
  const Vec3 d = to - from;
  const float len = Magnitude(d);
  // Two equal points have no direction, so this is a miss. Otherwise the length is the range, and
  // nothing beyond the end point is reported.
  if (!(len > 1e-12f)) return false;
  return Raycast(from, d, hit, len, layerMask, triggers, ignoreBody);
}

bool PhysicsWorld::SphereCast(const Vec3& origin, float radius, const Vec3& direction, RaycastHit& hit,
                              float maxDistance, uint32_t layerMask, QueryTriggers triggers,
                              const RigidBody* ignoreBody) const {
  // Without a positive radius, NaN included, this is a plain ray.
  if (!(radius > 0.0f)) return Raycast(origin, direction, hit, maxDistance, layerMask, triggers, ignoreBody);
  Flush();
  const float len = Magnitude(direction);
  if (!(len > 1e-12f) || !(maxDistance > 0.0f)) return false;
  const Vec3 d = direction / len;
  btVector3 lo, hi;
  impl_->broadphase.getBroadphaseAabb(lo, hi);
  float reach = maxDistance;
  // The margin grows by the radius, because the sphere can touch something while its centre is
  // still outside the bounds.
  if (!ClipToBox(origin, d, ToVec3(lo) - Vec3(radius + 0.1f), ToVec3(hi) + Vec3(radius + 0.1f), reach)) return false;
  const CastFilter filter{layerMask, triggers == QueryTriggers::Collide, ignoreBody};
  btSphereShape sphere(radius);
  Impl::ClosestSweep cb;
  cb.filter = &filter;
  const btTransform from(btQuaternion::getIdentity(), ToBt(origin));
  const btTransform to(btQuaternion::getIdentity(), ToBt(origin + d * reach));
  dynamics().convexSweepTest(&sphere, from, to, cb);
  if (!cb.collider) return false;
  hit.collider = cb.collider;
  hit.rigidbody = cb.collider->body_;
  // How far the centre travels, not the distance to the touched point. Radius 0.5 cast down from
  // height 3 onto a floor at 0 gives distance 2.5 and a point at height 0.
  hit.distance = cb.m_closestHitFraction * reach;
  hit.point = ToVec3(cb.point);
  hit.normal = Normalized(ToVec3(cb.normal));
  return true;
}

}  // namespace platform
