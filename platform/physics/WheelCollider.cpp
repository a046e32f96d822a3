#include "platform/physics/WheelCollider.h"

#include <algorithm>
#include <cmath>
#include <string>
#include <vector>

#include "platform/core/Log.h"
#include "platform/core/Result.h"
#include "platform/physics/BoxCollider.h"
#include "platform/physics/Collider.h"
#include "platform/physics/MeshCollider.h"
#include "platform/physics/PhysicsWorld.h"
#include "platform/physics/RaycastHit.h"
#include "platform/physics/RigidBody.h"
#include "platform/physics/TerrainCollider.h"
#include "platform/physics/TyreModel.h"
#include "platform/scene/GameObject.h"
#include "platform/scene/Transform.h"
#include "platform/scene/World.h"

namespace platform {

namespace {

// Share of the anchor offset removed per tick, and the offset beyond which the wheel is taken to have
// slid (the anchor is dropped rather than dragged back).
constexpr float kAnchorPull = 0.2f;
constexpr float kAnchorSlack = 0.05f;
constexpr int kMaxSubsteps = 64;
// Radius of the thin sphere swept instead of a ray where the ray is not exact (m).
constexpr float kRayRadius = 0.001f;
// Bump stop: the last share of the travel (at least the minimum zone, m).
constexpr float kBumpStopShare = 0.2f;
constexpr float kBumpStopMinZone = 0.02f;
// Share of an overlap past full travel pushed out per tick, and the overlap left alone (m).
constexpr float kHardStopPushOut = 0.2f;
constexpr float kHardStopSlop = 0.005f;
constexpr int kBumpStopIterations = 4;
// Most the bump stop adds to the tyre's load, in corner weights.
constexpr float kBumpStopGripLoad = 2.0f;

bool Finite(float v) { return std::isfinite(v); }
bool Finite(const Vec3& v) { return Finite(v.x) && Finite(v.y) && Finite(v.z); }

std::string Describe(const WheelFrictionCurve& c) {
  return std::string("(").append(std::to_string(c.extremumSlip)) + ", " + std::to_string(c.extremumValue) + ", " +
         std::to_string(c.asymptoteSlip) + ", " + std::to_string(c.asymptoteValue) + ", " +
         std::to_string(c.stiffness) + ")";
}

// Exact hit of the ray o + t d (d unit, t in [0, reach]) on a box collider, from its own transform.
bool RayBox(const BoxCollider& box, const Vec3& o, const Vec3& d, float reach, RaycastHit& hit) {
  const Transform& t = box.transform();
  const Vec3 lo = box.center - box.size * 0.5f;
  const Vec3 hi = box.center + box.size * 0.5f;
  const Vec3 from = t.InverseTransformPoint(o);  // the ray in the box's own (scaled) frame, same t
  const Vec3 along = t.InverseTransformVector(d);
  float enter = 0.0f, leave = reach;
  int axis = -1;
  float side = 0.0f;
  for (int i = 0; i < 3; ++i) {
    if (std::fabs(along[i]) < 1e-12f) {
      if (from[i] < lo[i] || from[i] > hi[i]) return false;
      continue;
    }
    float a = (lo[i] - from[i]) / along[i], b = (hi[i] - from[i]) / along[i];
    float faceSide = -1.0f;
    if (a > b) {
      std::swap(a, b);
      faceSide = 1.0f;
    }
    if (a > enter) {
      enter = a;
      axis = i;
      side = faceSide;
    }
    leave = std::min(leave, b);
    if (enter > leave) return false;
  }
  if (axis < 0) return false;  // the ray starts inside the box
  Vec3 n(0.0f);
  n[axis] = side;
  const Vec3 s = t.lossyScale();
  hit.distance = enter;
  hit.point = o + d * enter;
  hit.normal = Normalized(t.TransformDirection(Vec3(n.x / s.x, n.y / s.y, n.z / s.z)));
  return true;
}

// True when Bullet's ray test is exact for this collider (triangles and height fields); its ray test
// against convex shapes (boxes, spheres, capsules, hulls) is off by millimetres to centimetres,
// which a stiff spring turns into jitter.
bool RayIsExact(const Collider& c) {
  if (const auto* mesh = dynamic_cast<const MeshCollider*>(&c)) return !mesh->convex && !mesh->attachedRigidbody();
  return dynamic_cast<const TerrainCollider*>(&c) != nullptr;
}

// Mass that one impulse at `point` along unit `d` meets: 1 / (1/m + (r x d) I^-1 (r x d)).
float SingleResponse(const RigidBody& body, const Vec3& point, const Vec3& d) {
  const Vec3 a = Inverse(body.rotation()) * Cross(point - body.worldCenterOfMass(), d);
  const Vec3 inertia = body.inertiaTensor();
  float compliance = 1.0f / body.mass();
  for (int k = 0; k < 3; ++k)
    if (inertia[k] > 0.0f) compliance += a[k] * a[k] / inertia[k];
  return 1.0f / compliance;
}

// Unit direction of `v` in the plane with normal n, or a fallback in that plane when v is along n.
Vec3 InPlane(const Vec3& v, const Vec3& n, const Vec3& fallback) {
  Vec3 p = v - n * Dot(v, n);
  float len = Magnitude(p);
  if (len > 1e-4f) return p / len;
  p = fallback - n * Dot(fallback, n);
  len = Magnitude(p);
  return len > 1e-4f ? p / len : fallback;
}

}  // namespace

WheelCollider::~WheelCollider() { Unregister(); }

// ---------------------------------------------------------------- lifecycle

void WheelCollider::OnEnable() {
  ResolveBody();
  AdoptVehicleSubsteps();  // a wheel added to a configured vehicle joins its setting
  Register();
  MarkVehicleDirty();
}

void WheelCollider::Start() {
  if (!rt_.body) ResolveBody();
  if (!rt_.body && !rt_.reportedNoBody) {
    rt_.reportedNoBody = true;
    Log::Error(On("WheelCollider", gameObject().path()) +
               "it has no RigidBody on its object or above it; the wheel does nothing");
  }
}

void WheelCollider::OnDisable() {
  Unregister();
  MarkVehicleDirty();
  rt_.grounded = false;
  rt_.hit = WheelHit{};
  rt_.ground = nullptr;
  rt_.lastGround = nullptr;
  rt_.anchorForward = rt_.anchorSideways = false;
}

void WheelCollider::ResolveBody() { rt_.body = gameObject().GetComponentInParent<RigidBody>(); }

void WheelCollider::Register() {
  if (rt_.registered) return;
  rt_.physics = &world().Module<PhysicsWorld>();
  rt_.physics->AddStepListener(this);
  rt_.registered = true;
}

void WheelCollider::Unregister() {
  if (!rt_.registered) return;
  rt_.physics->RemoveStepListener(this);
  rt_.registered = false;
}

RigidBody* WheelCollider::attachedRigidbody() const { return rt_.body.get(); }

// Every wheel of the body recomputes its share at its next tick.
void WheelCollider::MarkVehicleDirty() {
  rt_.sprungDirty = true;
  RigidBody* body = rt_.body.get();
  if (!body) return;
  for (WheelCollider* w : body->gameObject().GetComponentsInChildren<WheelCollider>(true))
    if (w->rt_.body.get() == body) w->rt_.sprungDirty = true;
}

void WheelCollider::ConfigureVehicleSubsteps(float speedThreshold, int stepsBelowThreshold, int stepsAboveThreshold) {
  if (!Finite(speedThreshold) || speedThreshold < 0.0f || stepsBelowThreshold < 1 || stepsAboveThreshold < 1 ||
      stepsBelowThreshold > kMaxSubsteps || stepsAboveThreshold > kMaxSubsteps) {
    Log::Error("WheelCollider '" + gameObject().name + "': ConfigureVehicleSubsteps(" + std::to_string(speedThreshold) +
               ", " + std::to_string(stepsBelowThreshold) + ", " + std::to_string(stepsAboveThreshold) +
               ") refused: the threshold must be finite and >= 0 and " + "the step counts between 1 and " +
               std::to_string(kMaxSubsteps) + "; keeping the current values");
    return;
  }
  auto apply = [&](WheelCollider& w) {
    w.rt_.substepThreshold = speedThreshold;
    w.rt_.stepsBelow = stepsBelowThreshold;
    w.rt_.stepsAbove = stepsAboveThreshold;
    w.rt_.substepsConfigured = true;
  };
  apply(*this);
  // The vehicle may configure its wheels before they are enabled (its Awake runs first), so every wheel
  // finds its body here rather than relying on having found it already.
  if (!rt_.body) ResolveBody();
  if (RigidBody* body = rt_.body.get())
    for (WheelCollider* w : body->gameObject().GetComponentsInChildren<WheelCollider>(true)) {
      if (!w->rt_.body) w->ResolveBody();
      if (w->rt_.body.get() == body) apply(*w);
    }
}

void WheelCollider::AdoptVehicleSubsteps() {
  RigidBody* body = rt_.body.get();
  if (rt_.substepsConfigured || !body) return;
  for (WheelCollider* w : body->gameObject().GetComponentsInChildren<WheelCollider>(true))
    if (w != this && w->rt_.substepsConfigured && w->rt_.body.get() == body) {
      rt_.substepThreshold = w->rt_.substepThreshold;
      rt_.stepsBelow = w->rt_.stepsBelow;
      rt_.stepsAbove = w->rt_.stepsAbove;
      rt_.substepsConfigured = true;
      return;
    }
}

// ---------------------------------------------------------------- readings

float WheelCollider::rpm() const { return rt_.omega * 60.0f / (2.0f * kPi); }

bool WheelCollider::GetGroundHit(WheelHit& hit) const {
  if (!rt_.grounded) {
    hit = WheelHit{};
    return false;
  }
  hit = rt_.hit;
  hit.collider = rt_.ground.get();
  return true;
}

void WheelCollider::GetWorldPose(Vec3& position, Quat& rotation) const {
  const RigidBody* body = rt_.body.get();
  const Quat bodyRotation = body ? body->transform().rotation() : transform().rotation();
  const Vec3 up = bodyRotation * kUp;
  const Vec3 top = transform().TransformPoint(rt_.haveSettings ? rt_.active.center : center);
  const float travel = rt_.haveSettings ? rt_.active.suspensionDistance : suspensionDistance;
  position = top - up * (travel - rt_.compression);
  const float steer = Finite(steerAngle) ? steerAngle : 0.0f;
  rotation = AngleAxis(steer, up) * transform().rotation() * AngleAxis(rt_.spinAngle, kRight);
}

// ---------------------------------------------------------------- settings

bool WheelCollider::RefreshSettings() {
  std::string problem;
  if (!Finite(radius) || radius <= 0.0f)
    problem = "radius must be > 0 (got " + std::to_string(radius) + ")";
  else if (!Finite(mass) || mass <= 0.0f)
    problem = "mass must be > 0 (got " + std::to_string(mass) + ")";
  else if (!Finite(suspensionDistance) || suspensionDistance < 0.0f)
    problem = "suspensionDistance must be >= 0 (got " + std::to_string(suspensionDistance) + ")";
  else if (!Finite(suspensionSpring.spring) || suspensionSpring.spring < 0.0f)
    problem = "suspensionSpring.spring must be >= 0 (got " + std::to_string(suspensionSpring.spring) + ")";
  else if (!Finite(suspensionSpring.damper) || suspensionSpring.damper < 0.0f)
    problem = "suspensionSpring.damper must be >= 0 (got " + std::to_string(suspensionSpring.damper) + ")";
  else if (!Finite(suspensionSpring.targetPosition) || suspensionSpring.targetPosition < 0.0f ||
           suspensionSpring.targetPosition > 1.0f)
    problem =
        "suspensionSpring.targetPosition must be in 0..1 (got " + std::to_string(suspensionSpring.targetPosition) + ")";
  else if (!Finite(forceAppPointDistance))
    problem = "forceAppPointDistance must be finite";
  else if (!Finite(wheelDampingRate) || wheelDampingRate < 0.0f)
    problem = "wheelDampingRate must be >= 0 (got " + std::to_string(wheelDampingRate) + ")";
  else if (!forwardFriction.IsValid())
    problem = "forwardFriction values must be finite and >= 0 (got " + Describe(forwardFriction) + ")";
  else if (!sidewaysFriction.IsValid())
    problem = "sidewaysFriction values must be finite and >= 0 (got " + Describe(sidewaysFriction) + ")";
  else if (!Finite(center))
    problem = "center must be finite";

  if (!problem.empty()) {
    if (!rt_.reportedSettings) {
      rt_.reportedSettings = true;
      Log::Error("WheelCollider '" + gameObject().name + "': " + problem +
                 (rt_.haveSettings ? "; keeping the last valid settings" : "; the wheel stays idle until fixed"));
    }
    return rt_.haveSettings;
  }
  rt_.reportedSettings = false;
  Settings& a = rt_.active;
  a.radius = radius;
  a.mass = mass;
  a.suspensionDistance = suspensionDistance;
  a.spring = suspensionSpring;
  a.forceAppPointDistance = forceAppPointDistance;
  a.dampingRate = wheelDampingRate;
  a.forward = forwardFriction;
  a.sideways = sidewaysFriction;
  a.center = center;
  rt_.haveSettings = true;
  return true;
}

float WheelCollider::SanitisedInput(float value) {
  if (Finite(value)) return value;
  if (!rt_.reportedInputs) {
    rt_.reportedInputs = true;
    Log::Error("WheelCollider '" + gameObject().name +
               "': motorTorque, brakeTorque and steerAngle must be finite; a non-finite one counts as 0");
  }
  return 0.0f;
}

// ---------------------------------------------------------------- sprung mass

// Shares the body's mass among its wheels so that they sum to the mass and balance about the centre
// of mass: the least-squares (minimum-norm) solution of sum m_i = M, sum m_i x_i = 0, sum m_i z_i = 0
// with (x_i, z_i) the wheel positions relative to the centre of mass in the body's ground plane. For
// four wheels at the corners of a rectangle it is the usual axle split. Layouts that cannot balance
// (one wheel, a line of wheels) share equally; negative shares are clipped.
void WheelCollider::ComputeSprungMasses(RigidBody& body) {
  std::vector<WheelCollider*> wheels;
  for (WheelCollider* w : body.gameObject().GetComponentsInChildren<WheelCollider>(true))
    if (w->rt_.registered && w->rt_.body.get() == &body) wheels.push_back(w);
  if (wheels.empty()) return;

  const float total = body.mass();
  const Vec3 com = body.centerOfMass();
  std::vector<Vec2> at;
  at.reserve(wheels.size());
  double n = 0, sx = 0, sz = 0, sxx = 0, sxz = 0, szz = 0;
  for (WheelCollider* w : wheels) {
    const Vec3 top = w->transform().TransformPoint(w->rt_.haveSettings ? w->rt_.active.center : w->center);
    const Vec3 local = body.transform().InverseTransformPoint(top) - com;
    at.emplace_back(local.x, local.z);
    n += 1;
    sx += local.x;
    sz += local.z;
    sxx += double(local.x) * local.x;
    sxz += double(local.x) * local.z;
    szz += double(local.z) * local.z;
  }
  // (A A^T) y = (M, 0, 0), shares m = A^T y, with rows of A: 1, x_i, z_i.
  const double a[3][3] = {{n, sx, sz}, {sx, sxx, sxz}, {sz, sxz, szz}};
  const double det = a[0][0] * (a[1][1] * a[2][2] - a[1][2] * a[2][1]) -
                     a[0][1] * (a[1][0] * a[2][2] - a[1][2] * a[2][0]) +
                     a[0][2] * (a[1][0] * a[2][1] - a[1][1] * a[2][0]);
  std::vector<double> share(wheels.size(), total / n);
  const double scale = std::max(1.0, sxx + szz);
  if (wheels.size() >= 3 && std::fabs(det) > 1e-6 * scale * scale * n) {
    // First column of the inverse (cofactors / det) times M.
    const double y0 = total * (a[1][1] * a[2][2] - a[1][2] * a[2][1]) / det;
    const double y1 = total * -(a[1][0] * a[2][2] - a[1][2] * a[2][0]) / det;
    const double y2 = total * (a[1][0] * a[2][1] - a[1][1] * a[2][0]) / det;
    double sum = 0;
    for (size_t i = 0; i < wheels.size(); ++i) {
      share[i] = std::max(0.0, y0 + y1 * at[i].x + y2 * at[i].y);
      sum += share[i];
    }
    if (sum > 0)
      for (double& m : share) m *= total / sum;
    else
      std::fill(share.begin(), share.end(), total / n);
  }
  for (size_t i = 0; i < wheels.size(); ++i) {
    Runtime& r = wheels[i]->rt_;
    r.sprungMass = static_cast<float>(share[i]);
    r.sprungForMass = total;
    r.sprungForCom = com;
    r.sprungForCenter = r.haveSettings ? r.active.center : wheels[i]->center;
    r.sprungForPlace = wheels[i]->transform().localPosition();
    r.vehicleWheels = static_cast<int>(wheels.size());
    r.siblings = wheels;
    r.sprungDirty = false;
  }
}

// ---------------------------------------------------------------- the tick

// Each wheel solves every stop its body's wheels have cast so far this tick, so the last one settles
// them all together: a stop pushing one corner tilts the body onto the others, and one pass per wheel
// would overshoot (and launch the car) where the corners land together.
void WheelCollider::SolveBumpStops(RigidBody& body, uint64_t tick) {
  for (int iteration = 0; iteration < kBumpStopIterations; ++iteration) {
    for (WheelCollider* w : rt_.siblings) {
      Runtime& r = w->rt_;
      if (r.bumpTick != tick || r.body.get() != &body) continue;
      const float speed = Dot(body.GetPointVelocity(r.bumpPoint) - r.bumpGroundVelocity, r.bumpNormal);
      const float total = std::max(0.0f, r.bumpImpulse + r.bumpMass * (r.bumpTarget - speed));
      const float change = total - r.bumpImpulse;
      r.bumpImpulse = total;
      if (change != 0.0f) body.AddForceAtPosition(r.bumpNormal * change, r.bumpPoint, ForceMode::Impulse);
    }
  }
}

void WheelCollider::Airborne(float dt, float motor, float brake) {
  const Settings& s = rt_.active;
  const float inertia = 0.5f * s.mass * s.radius * s.radius;
  rt_.omega = TyreModel::FreeSpin(rt_.omega, motor, brake, s.dampingRate, inertia, dt);
  rt_.grounded = false;
  rt_.compression = 0.0f;
  rt_.hit = WheelHit{};
  rt_.ground = nullptr;
  rt_.lastGround = nullptr;
  rt_.anchorForward = rt_.anchorSideways = false;
  rt_.spinAngle = std::fmod(rt_.spinAngle + rt_.omega * dt * kRad2Deg, 360.0f);
}

void WheelCollider::OnPhysicsSubstep(float dt) {
  RigidBody* body = rt_.body.get();
  if (!body || !body->isActiveAndEnabled() || !(dt > 0.0f) || !RefreshSettings()) {
    rt_.grounded = false;
    return;
  }
  const Settings& s = rt_.active;
  const float motor = SanitisedInput(motorTorque);
  const float brake = std::max(0.0f, SanitisedInput(brakeTorque));
  const float steer = SanitisedInput(steerAngle);

  if (body->IsSleeping()) {
    if (motor == 0.0f) return;  // a parked car stays asleep; readings keep their last values
    body->WakeUp();
  }
  if (rt_.sprungDirty || body->mass() != rt_.sprungForMass || body->centerOfMass() != rt_.sprungForCom ||
      s.center != rt_.sprungForCenter || transform().localPosition() != rt_.sprungForPlace)
    ComputeSprungMasses(*body);

  // ---- ground cast from the top of travel along the body's down axis
  const Quat bodyRotation = body->rotation();
  const Vec3 up = bodyRotation * kUp;
  const Vec3 down = -up;
  const Vec3 top = transform().TransformPoint(s.center);
  const float travel = s.suspensionDistance;
  const float r = s.radius;
  RaycastHit ray;
  bool found = false;
  if (castMode == CastMode::Sphere) {
    // Starts a radius higher so a wheel pressed past full compression still finds the ground.
    found = rt_.physics->SphereCast(top + up * r, r, down, ray, travel + r, kAllLayers, QueryTriggers::Ignore, body);
  } else {
    found = rt_.physics->Raycast(top, down, ray, travel + r, kAllLayers, QueryTriggers::Ignore, body);
    if (found && !RayIsExact(*ray.collider)) {
      const auto* box = dynamic_cast<const BoxCollider*>(ray.collider);
      RaycastHit exact = ray;
      if (box && RayBox(*box, top, down, travel + r, exact)) {
        ray = exact;
      } else if (rt_.physics->SphereCast(top, kRayRadius, down, exact, travel + r, kAllLayers, QueryTriggers::Ignore,
                                         body)) {
        // The thin sphere touches first; where the centre line itself meets the surface is a little on.
        exact.distance = std::min(exact.distance + kRayRadius / std::max(Dot(exact.normal, up), 0.1f), travel + r);
        exact.point = top + down * exact.distance;
        ray = exact;
      }
    }
    if (found) ray.distance -= r;  // centre travel below the top, like the sphere's
  }
  if (!found) {
    Airborne(dt, motor, brake);
    return;
  }
  if (castMode == CastMode::Sphere) ray.distance -= r;

  // ---- suspension
  const float x = travel - ray.distance;  // 0 .. travel + r
  const bool sameGround = rt_.grounded && rt_.lastGround == ray.collider;
  const Vec3 groundVelocity = ray.rigidbody ? ray.rigidbody->GetPointVelocity(ray.point) : Vec3(0.0f);
  const Vec3 relative = body->GetPointVelocity(ray.point) - groundVelocity;
  const float compressionRate = sameGround ? (x - rt_.lastCompression) / dt : -Dot(relative, up);
  const float target = s.spring.targetPosition * travel;
  const float load = std::max(0.0f, s.spring.spring * (x - target) + s.spring.damper * compressionRate);
  float tyreLoad = load;  // the spring's, plus what the bump stop carries (applied as an impulse)

  // ---- tyre frame on the ground
  const Vec3 n = Finite(ray.normal) && SqrMagnitude(ray.normal) > 0.5f ? ray.normal : up;
  const Vec3 heading = AngleAxis(steer, up) * (transform().rotation() * kForward);
  const Vec3 forward = InPlane(heading, n, bodyRotation * kRight);
  const Vec3 sideways = Cross(n, forward);
  const float u = Dot(relative, forward);
  const float w = Dot(relative, sideways);
  const float sprung = rt_.sprungMass > 0.0f ? rt_.sprungMass : body->mass();
  // The suspension load acts along the contact normal: along the body's tilted up axis its ground-plane
  // part would push the car along (a resting pitch of half a degree is ~1 % of the weight), and only the
  // tyre may push along the ground.
  Vec3 outside = n * (load / sprung);
  if (body->useGravity) outside += rt_.physics->gravity;

  // Response mass of the contact point along a direction, shared by the body's wheels: 1 / (n W)
  // with W = 1/m + (r x d) I^-1 (r x d). All wheels correcting at once never overshoot with it.
  const Vec3 arm = ray.point - body->worldCenterOfMass();
  const Quat toBody = Inverse(bodyRotation);
  const Vec3 inertia = body->inertiaTensor();
  const float share = static_cast<float>(std::max(1, rt_.vehicleWheels));
  auto response = [&](const Vec3& d) {
    const Vec3 a = toBody * Cross(arm, d);
    float compliance = 1.0f / body->mass();
    for (int k = 0; k < 3; ++k)
      if (inertia[k] > 0.0f) compliance += a[k] * a[k] / inertia[k];
    return 1.0f / (share * compliance);
  };

  // Along the rolling direction only braked wheels hold the body; free-rolling ones pass their corner's
  // share on. So a braked wheel answers for the body's pull and response shared among the braked wheels
  // only (with the handbrake, two of four), or a parked car creeps down a slope at the unheld share.
  float forwardShare = 1.0f;  // response share relative to all wheels
  float forwardHold = 1.0f;   // outside pull relative to this corner's own
  if (brake > 0.0f) {
    int holders = 0;
    float heldMass = 0.0f;
    for (const WheelCollider* other : rt_.siblings)
      if (other->rt_.body.get() == body && other->rt_.registered && other->brakeTorque > 0.0f) {
        ++holders;
        heldMass += other->rt_.sprungMass;
      }
    if (holders > 0 && holders < rt_.vehicleWheels && heldMass > 0.0f && rt_.sprungMass > 0.0f) {
      forwardShare = share / static_cast<float>(holders);
      forwardHold = body->mass() / heldMass;
    }
  }

  // ---- bump stop and hard limit. In the last part of the travel (where this tick would end) a
  // progressive, fully damping stop takes a growing share of the contact point's approach, all of it at
  // full travel, where the wheel becomes a solid strut and the body lands on it; an overlap past full
  // travel is pushed out over a few ticks. An impulse, so the next wheel sees the change as a contact
  // solver does; a spring this stiff, applied as a force over a whole tick, would throw the car up.
  const bool kinematicBody = body->isKinematic();
  const float bumpZone = std::max(kBumpStopShare * travel, kBumpStopMinZone);
  const float reach = x + std::max(0.0f, compressionRate) * dt;
  if (!kinematicBody && reach > travel - bumpZone) {
    const float depth = Clamp01((reach - (travel - bumpZone)) / bumpZone);
    const float approach = std::max(0.0f, -Dot(relative, n));
    const float overlap = std::max(0.0f, x - travel - kHardStopSlop);
    const uint64_t tick = rt_.physics->tickCount();
    rt_.bumpTick = tick;
    rt_.bumpPoint = ray.point;
    rt_.bumpNormal = n;
    rt_.bumpGroundVelocity = groundVelocity;
    rt_.bumpTarget = -(1.0f - depth * depth) * approach + kHardStopPushOut * overlap / dt;
    rt_.bumpMass = SingleResponse(*body, ray.point, n);
    rt_.bumpImpulse = 0.0f;
    SolveBumpStops(*body, tick);
    // The tyre grips with the load the stop carries, up to a few times the corner's weight: its force
    // acts over the whole tick while the stop's impulse is already spent, and an unbounded share of a
    // hard landing would pitch the car onto the stop again.
    const float weight = (rt_.sprungMass > 0.0f ? rt_.sprungMass : body->mass()) * Magnitude(rt_.physics->gravity);
    tyreLoad += std::min(rt_.bumpImpulse / dt, kBumpStopGripLoad * weight);
  }

  // ---- static-grip anchor on static ground
  const bool staticGround = ray.rigidbody == nullptr;
  float holdU = 0.0f;
  float holdW = 0.0f;
  if (staticGround && (rt_.anchorForward || rt_.anchorSideways)) {
    const Vec3 e = ray.point - rt_.anchor;
    holdU = rt_.anchorForward ? Dot(e, forward) : 0.0f;
    holdW = rt_.anchorSideways ? Dot(e, sideways) : 0.0f;
    if (std::fabs(holdU) > kAnchorSlack || std::fabs(holdW) > kAnchorSlack) {
      rt_.anchorForward = rt_.anchorSideways = false;
      holdU = holdW = 0.0f;
    }
  }

  // ---- tyre and spin, sub-stepped against this one cast; a kinematic body (a replay) is moved by
  // its owner, so its wheels only roll along and report what they touch.
  const bool kinematic = kinematicBody;
  const float speed = Magnitude(body->velocity());
  const int steps = kinematic ? 0 : speed < rt_.substepThreshold ? rt_.stepsBelow : rt_.stepsAbove;
  const float h = dt / static_cast<float>(steps);
  TyreInput in;
  in.load = tyreLoad;
  in.forwardSpeed = u;
  in.sidewaysSpeed = w;
  in.forwardAccel = Dot(outside, forward) * forwardHold;
  in.sidewaysAccel = Dot(outside, sideways);
  in.forwardTarget = -kAnchorPull * holdU / dt;
  in.sidewaysTarget = -kAnchorPull * holdW / dt;
  in.angularVelocity = rt_.omega;
  in.radius = r;
  in.inertia = 0.5f * s.mass * r * r;
  in.motorTorque = motor;
  in.brakeTorque = brake;
  in.dampingRate = s.dampingRate;
  in.sprungMass = sprung;
  in.forwardMass = response(forward) * forwardShare;
  in.sidewaysMass = response(sideways);
  in.forward = s.forward;
  in.sideways = s.sideways;
  float fx = 0.0f, fy = 0.0f, slipX = 0.0f, slipY = 0.0f;
  bool gripForward = true, gripSideways = true;
  for (int i = 0; i < steps; ++i) {
    const TyreResult res = TyreModel::Step(in, h);
    fx += res.forwardForce;
    fy += res.sidewaysForce;
    slipX += res.forwardSlip;
    slipY += res.sidewaysSlip;
    gripForward = gripForward && res.held && res.forwardGrip;
    gripSideways = gripSideways && res.sidewaysGrip;
    in.forwardSpeed = res.forwardSpeed;
    in.sidewaysSpeed = res.sidewaysSpeed;
    in.angularVelocity = res.angularVelocity;
  }
  const float inv = steps > 0 ? 1.0f / static_cast<float>(steps) : 0.0f;
  fx *= inv;
  fy *= inv;
  rt_.omega = kinematic ? u / r : in.angularVelocity;

  // ---- forces
  if (!kinematic) {
    const Vec3 force = n * load + forward * fx + sideways * fy;
    body->AddForceAtPosition(force, ray.point + up * s.forceAppPointDistance);
    if (ray.rigidbody && !ray.rigidbody->isKinematic()) ray.rigidbody->AddForceAtPosition(-force, ray.point);
  }

  // Keep the anchor for the directions static grip still holds; only their offsets carry over.
  const bool keepForward = staticGround && !kinematic && gripForward;
  const bool keepSideways = staticGround && !kinematic && gripSideways;
  const float carryU = keepForward && rt_.anchorForward ? holdU : 0.0f;
  const float carryW = keepSideways && rt_.anchorSideways ? holdW : 0.0f;
  rt_.anchorForward = keepForward;
  rt_.anchorSideways = keepSideways;
  rt_.anchor = ray.point - forward * carryU - sideways * carryW;

  // ---- readings
  rt_.grounded = true;
  rt_.compression = x;
  rt_.lastCompression = x;
  rt_.lastGround = ray.collider;
  rt_.ground = ray.collider;
  rt_.hit.point = ray.point;
  rt_.hit.normal = n;
  rt_.hit.forwardDir = forward;
  rt_.hit.sidewaysDir = sideways;
  rt_.hit.collider = ray.collider;
  rt_.hit.force = tyreLoad;
  rt_.hit.forwardSlip = slipX * inv;
  rt_.hit.sidewaysSlip = slipY * inv;
  rt_.spinAngle = std::fmod(rt_.spinAngle + rt_.omega * dt * kRad2Deg, 360.0f);
}

}  // namespace platform
