/*
 * Drives one traffic car along the lanes of the road network. Start prepares the helper transforms
 * and Init puts the car on its road; from then on FixedUpdate runs MoveCar at a fixed rate, which
 * follows lane nodes, steers, brakes and poses the wheel models. At a lane end EnterNextWay picks
 * a continuation and sets currentNode to 0, and the car is held there until it has booked the lane
 * entry on the road. VerificaPoints gives the booking back once the entry is passed. Separate
 * repeating checks remove cars that are stuck or far from the player.
 */
#include "traffic/TrafficCar.h"

#include <algorithm>
#include <cmath>

#include "platform/core/Log.h"
#include "platform/core/Random.h"
#include "platform/core/Time.h"
#include "platform/physics/Collider.h"
#include "platform/physics/PhysicsWorld.h"
#include "platform/physics/RaycastHit.h"
#include "platform/physics/RigidBody.h"
#include "platform/physics/WheelCollider.h"
#include "platform/scene/World.h"
#include "traffic/BramletWaypointsContainer.h"
#include "traffic/TrafficSystem.h"

using namespace platform;

namespace Bramlet {

namespace {

constexpr float kStep = 0.02f;  // s between drive steps
constexpr int kSlowEvery = 8;   // drive steps between the ray and junction checks

// Called for the lamps on nearly every drive step, so the state is compared first and SetActive
// runs just on a change.
void Show(const Ref<GameObject>& o, bool on) {
  if (GameObject* g = o.get(); g && g->activeSelf() != on) g->SetActive(on);
}

/// The object a hit stands for: the body's object for a part of a rigid body, else the collider's.
Transform* HitObject(const RaycastHit& hit) {
  if (hit.rigidbody) return &hit.rigidbody->transform();
  return hit.collider ? &hit.collider->transform() : nullptr;
}

// Searches upwards from the hit object, so a hit on a child part still finds the car that owns it.
TrafficCar* TrafficCarOf(const RaycastHit& hit) {
  Transform* t = HitObject(hit);
  return t ? t->gameObject().GetComponentInParent<TrafficCar>() : nullptr;
}

Transform* ChildNamed(const Transform& t, std::string_view name) {
  for (Transform* c : t.children())
    if (c->gameObject().name == name) return c;
  return nullptr;
}

}  // namespace

// The helper transforms must exist before Init, which measures from myReference. Without an
// atualWay the car stays idle until Init is called from elsewhere.
void TrafficCar::Start() {
  timeStoped = Time::time();
  // The front wheel's place in the car's own frame, whatever the model hierarchy in between.
  const float frz =
      wheelsTransforms.frontRight ? transform().InverseTransformPoint(wheelsTransforms.frontRight->position()).z : 1.3f;
  // The rays start 0.6 m ahead of the front wheel. With the fallback of 1.3 m they sit at z = 1.9,
  // and the reference point below at 1.3 * 0.6 = 0.78.
  const float z = frz + 0.6f;
  auto rayOrigin = [this, z](Ref<Transform>& field, const char* name, float x) {
    // An authored origin wins, then a child of that name, and a new child is made as the last
    // resort.
    if (field) return;
    if (Transform* c = ChildNamed(transform(), name)) {
      field = c;
      return;
    }
    GameObject* o = world().CreateObject(name, &transform());
    o->transform().SetLocalPosition(Vec3(x, 0.5f, z));
    o->transform().SetLocalRotation(IdentityQuat());
    field = &o->transform();
  };
  rayOrigin(mRayC1, "RayC1", -0.6f);
  rayOrigin(mRayC2, "RayC2", 0.6f);
  GameObject* ref = world().CreateObject("myReference", &transform());
  ref->transform().SetLocalPosition(Vec3(0.0f, 0.0f, frz * 0.6f));
  ref->transform().SetLocalRotation(IdentityQuat());
  myReference = &ref->transform();
  if (player && !world().FindObjectOfType<TrafficSystem>()) Log::Error("There is no TrafficSystem in the scene");
  nodes.reserve(64);
  if (atualWay) Init();
}

void TrafficCar::Init() {
  atualWayScript = atualWay->gameObject().GetComponent<BramletWaypointsContainer>();
  myRigidbody = GetComponent<RigidBody>();
  if (RigidBody* body = myRigidbody.get()) body->SetCenterOfMass(shiftCentre);
  DefineNewPath();
  // Node 0 is the state in which MoveCar holds the car until the lane entry is booked. Starting at
  // 1 places it past the entry, with no booking needed.
  if (currentNode == 0) currentNode = 1;
  if (atualWayScript && myReference) {
    const Vec3 r = myReference->position() + myReference->forward() * (carSetting.curveAdjustment * 0.5f);
    distanceToNode = Distance(atualWayScript->Node(sideAtual, currentNode, 0.0f), r);
  }
  // A traffic car is heavy and slow: one tyre sub-step is plenty, and 100 of them share the step.
  for (const auto& w : wCollider)
    if (WheelCollider* wc = w.get()) wc->ConfigureVehicleSubsteps(5.0f, 1, 1);
  stepClock_ = 0.0f;
  driving_ = atualWayScript && myRigidbody;
  status = StatusCar::transitingNormally;
  // Signalling needs both lamps; with one missing, the blinking and turn flags are skipped
  // altogether.
  lightDirection = LightLeft && LightRight;
  Show(BreakLight, false);
  Show(LightLeft, false);
  Show(LightRight, false);
}

void TrafficCar::DefineNewPath() {
  nodes.clear();
  if (Transform* w = atualWay.get())
    for (Transform* c : w->children()) nodes.emplace_back(c);
  countWays = static_cast<int>(nodes.size());
}

void TrafficCar::FixedUpdate() {
  if (!driving_ || removed_) return;
  // The drive step keeps its own 0.02 s clock on physics time, so it runs at the same rate
  // whatever the physics step is set to.
  stepClock_ += Time::fixedDeltaTime();
  // The remainder carries over to the next call: a 0.01 s physics step gives a drive step every
  // second call, a 0.04 s step gives two per call. The small tolerance keeps float rounding from
  // delaying a step that is due. MoveCar can remove the car, hence the test of removed_ on each
  // pass.
  while (stepClock_ >= kStep - 1e-5f && !removed_) {
    stepClock_ -= kStep;
    MoveCar();
  }
}

void TrafficCar::MoveCar() {
  if (status == StatusCar::bloked) return;
  BramletWaypointsContainer* way = atualWayScript.get();
  RigidBody* body = myRigidbody.get();
  if (!way || !body || !myReference) return;

  if (lightDirection) {
    countTimeToSignal += 1.0f;
    // The counter passes 16 on the 17th step, so the lamp toggles every 17 * 0.02 = 0.34 s.
    if (countTimeToSignal > 16.0f) {
      countTimeToSignal = 0.0f;
      toSignal = !toSignal;
      if (toSignalLeft) {
        Show(LightLeft, toSignal);
      } else if (toSignalRight) {
        Show(LightRight, toSignal);
      } else {
        Show(LightLeft, false);
        Show(LightRight, false);
      }
    }
  }

  speed = Magnitude(body->velocity()) * 3.6f;
  // Uses distanceToNode from the previous step and may move the car to another road, so the road
  // pointer has to be read again before the distance is renewed.
  VerificaPoints();
  way = atualWayScript.get();
  if (!way || removed_) return;

  const Vec3 refPos = myReference->position();
  const Vec3 r = refPos + myReference->forward() * (carSetting.curveAdjustment * 0.5f);
  distanceToNode = Distance(way->Node(sideAtual, currentNode, 0.0f), r);

  Vec3 target;
  // A zero _avanceNode means none is set. Otherwise the car steers for that point, straight on
  // beyond the old lane's end, and turns towards the new lane after coming within 4 m of it.
  if (SqrMagnitude(_avanceNode) >= 1e-10f) {
    target = _avanceNode;
    if (Distance(_avanceNode, refPos) < 4.0f) _avanceNode = Vec3(0.0f);
  } else {
    target = way->Node(sideAtual, currentNode, (currentNode == 0 && nodeSteerCarefully) ? 3.0f : 0.0f);
  }
  relativeVector = transform().InverseTransformPoint(target);
  const float len = Magnitude(relativeVector);
  // x / len is the sine of the sideways angle, positive to the right. A target 30 degrees to the
  // right on level ground gives half of maxSteerAngle.
  steer = len > 1e-6f ? relativeVector.x / len * carSetting.maxSteerAngle : 0.0f;

  iRC += 1.0f;
  if (iRC >= static_cast<float>(kSlowEvery)) {
    iRC = 0.0f;
    float w = 0.0f;
    if (currentNode == 0) {
      // Holding is the default at a lane entry; the brake is lifted further down when the bookings
      // succeed. With something directly ahead no booking is tried, so a queued car does not
      // reserve the junction for itself.
      w = 4000.0f;
      if (!behind && way->BookNodeZero(*this)) {
        BramletWaypointsContainer* old = myOldWayScript.get();
        const bool careful = (nodeSteerCarefully && old && !old->oneway) || nodeSteerCarefully2;
        if (!careful || !old) {
          w = 0.0f;
        } else {
          // Crossing oncoming traffic: hold the opposite lane's entry and every exit of the lane we came from.
          const bool opposite =
              nodeSteerCarefully2 || old->SetNodeZero(1 - myOldSideAtual, myOldWay.get(), &transform(), false);
          // The check comes first because booking takes the exits one by one; a conflict found
          // beforehand leaves them untouched.
          const bool exits = opposite && CheckBookAllPathOptions(*old, myOldSideAtual) &&
                             BookAllPathOptions(*old, myOldSideAtual, true);
          w = exits ? 0.0f : 4000.0f;
        }
      }
    }
    brake2 = w;
    if (speed > 2.0f) status = StatusCar::transitingNormally;
    // While waiting for a booking with nothing ahead, the rays are skipped. With an obstacle ahead
    // they must go on, since FixedRaycasts is what clears behind again.
    if (w > 0.0f && !behind)
      status = StatusCar::waitingForAnotherVehicleToPass;
    else
      brake = FixedRaycasts();
    // timeStoped is the last time the car was seen at 2 km/h or more, so this removes a car that
    // has crawled or stood for over 50 s.
    if (speed < 2.0f && Time::time() - timeStoped > 50.0f) {
      removed_ = true;
      Leave();
      return;
    }
    if (speed >= 2.0f) timeStoped = Time::time();
  }

  brake = std::max(brake2, brake);
  Show(BreakLight, brake > 200.0f);
  const float limit = carSetting.limitSpeed;
  // Braking for excess speed grows from 100 to 1000 over 10 km/h: 5 km/h too fast gives 100 + 900
  // * 0.5 = 550. It comes after the brake lamp is set, so it does not light the lamp itself.
  if (speed > limit) brake = std::max(brake, 100.0f + 900.0f * std::min((speed - limit) / 10.0f, 1.0f));

  // Drive torque fades linearly to zero at the limit; at half the limit it is carPower * 15. A
  // limit of 0 counts as reached, which gives no drive and avoids the division.
  const float ratio = limit != 0.0f ? speed / limit : 1.0f;
  const float drive = ratio < 0.0f ? 0.0f : carSetting.carPower * 30.0f * (1.0f - std::min(ratio, 1.0f));
  const size_t n = std::min<size_t>(4, wCollider.size());
  const Transform* modelParent = nullptr;
  Mat4 parentToLocal(1.0f);
  Quat parentRotInv = IdentityQuat();
  for (size_t i = 0; i < n; ++i) {
    WheelCollider* wc = wCollider[i].get();
    if (!wc) continue;
    if (brake == 0.0f) {
      wc->brakeTorque = 0.0f;
    } else {
      wc->motorTorque = 0.0f;
      wc->brakeTorque = brake * carSetting.brakePower;
    }
    if (i < 2) {
      wc->motorTorque = drive;
      motorTorque = drive;
      wc->steerAngle = steer;
    }
    // Model i follows collider i, so the two lists must keep the same order.
    if (i < wheel.size())
      if (Transform* m = wheel[i].get()) {
        Vec3 p;
        Quat q;
        wc->GetWorldPose(p, q);
        // The models share a parent: its world pose is worked out once a step, not once a wheel.
        if (m->parent() != modelParent) {
          modelParent = m->parent();
          if (modelParent) {
            parentToLocal = modelParent->worldToLocalMatrix();
            parentRotInv = Inverse(modelParent->rotation());
          }
        }
        if (modelParent) {
          m->SetLocalPosition(Vec3(parentToLocal * glm::vec4(p, 1.0f)));
          m->SetLocalRotation(parentRotInv * q);
        } else {
          m->SetPositionAndRotation(p, q);
        }
      }
  }
  // The second rear axle has no colliders of its own here and copies the rotation of the first.
  if (Transform* br2 = wheelsTransforms.backRight2.get()) {
    if (Transform* br = wheelsTransforms.backRight.get()) br2->SetRotation(br->rotation());
    if (Transform* bl2 = wheelsTransforms.backLeft2.get())
      if (Transform* bl = wheelsTransforms.backLeft.get()) bl2->SetRotation(bl->rotation());
  }
  if (Transform* s = carSetting.carSteer.get())
    s->SetLocalEulerAngles(Vec3(steerCurAngle.x, steerCurAngle.y, steerCurAngle.z - steer));
}

// A node counts as reached within 5 m. On a road with 4 waypoints the index climbs to 3, and
// reaching that last node leads to EnterNextWay.
void TrafficCar::VerificaPoints() {
  if (distanceToNode >= 5.0f) return;
  BramletWaypointsContainer* way = atualWayScript.get();
  if (!way) return;
  if (currentNode < countWays - 1) {
    const bool entering = currentNode == 0;
    currentNode += 1;
    if (!entering) return;
    way->UnSetNodeZero(sideAtual, &transform(), false);
    status = StatusCar::transitingNormally;
    // The flags tell which extra bookings this car may hold on the old road, so those are released
    // before the flags are cleared.
    if (nodeSteerCarefully || nodeSteerCarefully2)
      if (BramletWaypointsContainer* old = myOldWayScript.get()) {
        old->UnSetNodeZero(1 - myOldSideAtual, &transform(), false);
        BookAllPathOptions(*old, myOldSideAtual, false);
      }
    nodeSteerCarefully = false;
    nodeSteerCarefully2 = false;
    if (lightDirection) {
      toSignalLeft = false;
      toSignalRight = false;
      Show(LightLeft, false);
      Show(LightRight, false);
    }
    return;
  }
  EnterNextWay();
}

void TrafficCar::EnterNextWay() {
  BramletWaypointsContainer* way = atualWayScript.get();
  const auto& ways = way->NextWaysOf(sideAtual);
  const auto& sides = way->NextSidesOf(sideAtual);
  const int t = TestWay();
  BramletWaypointsContainer* next =
      t >= 0 && t < static_cast<int>(ways.size()) && t < static_cast<int>(sides.size()) ? ways[t].get() : nullptr;
  if (!next) {
    // A lane end with nowhere to go: stop before it as before a blocked road.
    way->bloked = true;
    brake2 = 6000.0f;
    status = StatusCar::bloked;
    return;
  }
  const bool onlyOne = ways.size() == 1;
  // The old road and side are saved before being overwritten: the junction code needs them to
  // book, and later release, the opposite entry and the exits.
  myOldWay = atualWay;
  myOldSideAtual = sideAtual;
  myOldWayScript = way;
  sideAtual = sides[t];
  atualWayScript = next;
  atualWay = &next->transform();
  if (onlyOne && next->bloked) {
    // The dead end spreads back to roads that lead only there.
    way->bloked = true;
    brake2 = 6000.0f;
    status = StatusCar::bloked;
  }
  DefineNewPath();
  currentNode = 0;
  const float a = GetAngulo(transform(), next->Node(sideAtual, 0, 0.0f));
  // Angles run clockwise from straight ahead, so 300 is a left turn, 45 a right turn, and anything
  // within 20 degrees of straight is neither.
  const bool leftTurn = a > 270.0f && a<340.0f, rightTurn = a> 20.0f && a < 90.0f;
  if (way->OnewaySingleLine())
    nodeSteerCarefully = false;
  else
    nodeSteerCarefully = next->rightHand == 0 ? leftTurn : rightTurn;
  if (lightDirection) {
    toSignalLeft = leftTurn;
    toSignalRight = rightTurn;
  }
  if (nodeSteerCarefully) _avanceNode = way->AvanceNode(myOldSideAtual, way->waypointCount() - 1, 7.0f);
}

// Returns an index into the continuation lists. A random choice is kept if its road is open and 30
// m clear; otherwise the scan takes the first clear road, or failing that the one with the longest
// free stretch. With scores of 12 and 29 it takes the second. If nothing qualifies the random
// index stands, and an empty list gives 0, which the caller must range-check.
int TrafficCar::TestWay() {
  BramletWaypointsContainer* way = atualWayScript.get();
  if (!way) return 0;
  const auto& ways = way->NextWaysOf(sideAtual);
  const int n = static_cast<int>(ways.size());
  const int t = n > 0 ? Random::Range(0, n) : 0;
  if (n < 2) return t;
  if (ways[t] && !ways[t]->bloked && VerifyTraffic(t, 30.0f) >= 30.0f && !VerifyNodeSteerCarefully2(t)) return t;
  int kept = -1;
  float best = 0.0f;
  for (int i = 0; i < n; ++i) {
    if (!ways[i] || ways[i]->bloked) continue;
    const float v = VerifyTraffic(i, 30.0f);
    // The exact comparison works because VerifyTraffic hands back the given range unchanged when
    // the lane is clear.
    if (v == 30.0f) return i;
    if (v < 30.0f && v > best) {
      best = v;
      kept = i;
    }
  }
  return kept >= 0 ? kept : t;
}

float TrafficCar::FixedRaycasts() {
  const PhysicsWorld* physics = world().GetModule<PhysicsWorld>();
  Transform* r1 = mRayC1.get();
  Transform* r2 = mRayC2.get();
  if (!physics || !r1 || !r2) return 0.0f;
  const float len = speed < 3.0f ? 4.0f : 6.0f;
  // The rays look where the front wheels point.
  const Quat turn = Euler(0.0f, steer, 0.0f);
  r1->SetLocalRotation(turn);
  r2->SetLocalRotation(turn);
  const Vec3 p1 = r1->position(), p2 = r2->position();
  const Vec3 f1 = r1->forward(), f2 = r2->forward();
  const RigidBody* self = myRigidbody.get();
  // Stop volumes are triggers, so the rays see triggers too.
  RaycastHit hit;
  // The rays run centre, first origin, second origin, and stop at the first hit, so hit is not
  // necessarily the nearest of the three.
  bool got = physics->Raycast((p1 + p2) * 0.5f, f1, hit, len, kAllLayers, QueryTriggers::Collide, self) ||
             physics->Raycast(p1, f1, hit, len, kAllLayers, QueryTriggers::Collide, self) ||
             physics->Raycast(p2, f2, hit, len, kAllLayers, QueryTriggers::Collide, self);
  if (got && hit.distance == 0.0f) got = false;
  behind = got ? HitObject(hit) : nullptr;
  if (!got) return 0.0f;
  const float d = hit.distance;
  if (speed < 2.0f &&
      (status == StatusCar::transitingNormally || status == StatusCar::bloked || status == StatusCar::crashed)) {
    if (hit.collider && hit.collider->gameObject().name == "Stop") {
      status = StatusCar::stoppedAtTrafficLights;
    } else if (TrafficCar* other = TrafficCarOf(hit); other && other != this) {
      // Taking over the status of a waiting car passes the reason back along a queue, so cars
      // behind the first at a red light also count as stopped at lights and escape the 30 s
      // removal.
      status = (other->status == StatusCar::waitingForAnotherVehicleToPass ||
                other->status == StatusCar::stoppedAtTrafficLights)
                   ? other->status
                   : StatusCar::Undefined;
    }
  }
  // Very close or almost standing, the car is held with full force. Otherwise braking rises with
  // speed and nearness: 20 km/h with 4 m left gives 216 * 20 / 4 = 1080.
  if (d < 1.0f || speed < 0.5f) return 20000.0f;
  return 216.0f * speed / d;
}

Vec3 TrafficCar::GetNodePosition() const {
  return atualWayScript ? atualWayScript->Node(sideAtual, currentNode, 0.0f) : transform().position();
}

bool TrafficCar::Get_avanceNode() const {
  return currentNode == 0 && nodeSteerCarefully && SqrMagnitude(_avanceNode) >= 1e-10f;
}

// An invalid choice yields the car's own position for any node. VerifyTraffic then gets two equal
// points and reports the lane as clear.
Vec3 TrafficCar::GetNodeNextWay(int way, int node) const {
  const BramletWaypointsContainer* w = atualWayScript.get();
  if (!w) return transform().position();
  const auto& ways = w->NextWaysOf(sideAtual);
  const auto& sides = w->NextSidesOf(sideAtual);
  if (way < 0 || way >= static_cast<int>(ways.size()) || way >= static_cast<int>(sides.size()) || !ways[way])
    return transform().position();
  return ways[way]->Node(sides[way], node, 0.0f);
}

bool TrafficCar::CheckStoped(int way) const {
  const BramletWaypointsContainer* w = atualWayScript.get();
  if (!w) return false;
  const auto& ways = w->NextWaysOf(sideAtual);
  return way >= 0 && way < static_cast<int>(ways.size()) && ways[way] && ways[way]->bloked;
}

float TrafficCar::VerifyTraffic(int t, float mts) const {
  const PhysicsWorld* physics = world().GetModule<PhysicsWorld>();
  if (!physics) return mts;
  const Vec3 up(0.0f, 0.5f, 0.0f);
  const Vec3 from = GetNodeNextWay(t, 0) + up;
  const Vec3 dir = GetNodeNextWay(t, 1) + up - from;
  if (SqrMagnitude(dir) < 1e-10f) return mts;
  RaycastHit hit;
  if (!physics->Raycast(from, dir, hit, mts, kAllLayers, QueryTriggers::Ignore, myRigidbody.get())) return mts;
  const TrafficCar* car = TrafficCarOf(hit);
  if (!car) return mts;
  // A slow car scores its distance, while one at 8 km/h or more scores just under the full range,
  // 29 for 30, so a moving lane ranks below an empty one but above nearly all occupied ones.
  return car->speed < 8.0f ? hit.distance : mts - 1.0f;
}

bool TrafficCar::VerifyNodeSteerCarefully2(int t) {
  const BramletWaypointsContainer* w = atualWayScript.get();
  if (!w || !w->oneway || !w->doubleLine) return false;
  const float a = GetAngulo(transform(), GetNodeNextWay(t, 0));
  return sideAtual == 0 ? (a > 20.0f && a < 90.0f) : (a > 270.0f && a < 340.0f);
}

float TrafficCar::GetAngulo(const Transform& origem, const Vec3& target) {
  // Heading in the car's own horizontal plane, clockwise from straight ahead.
  const Vec3 local = origem.InverseTransformDirection(target - origem.position());
  if (local.x * local.x + local.z * local.z < 1e-12f) return 0.0f;
  float a = std::atan2(local.x, local.z) * kRad2Deg;
  if (a < 0.0f) a += 360.0f;
  // A tiny negative angle plus 360 can round to exactly 360; it is folded to 0 to keep the result
  // below 360.
  return a >= 360.0f ? 0.0f : a;
}

bool TrafficCar::InTheFieldOfVision(const Vec3& source, const Transform& target) const {
  const PhysicsWorld* physics = world().GetModule<PhysicsWorld>();
  if (!physics) return true;
  const Vec3 up(0.0f, 1.0f, 0.0f);
  RaycastHit hit;
  if (!physics->Linecast(source + up, target.position() + up, hit, kAllLayers, QueryTriggers::Ignore,
                         myRigidbody.get()))
    return true;
  const Transform* h = hit.collider ? &hit.collider->transform() : nullptr;
  return h && (h == &target || h->IsChildOf(target));
}

// Reads the reservations without changing them. An exit is no obstacle if it is free, held by this
// car, held by a car from the same old road, or if both cars are making the careful turn.
bool TrafficCar::CheckBookAllPathOptions(BramletWaypointsContainer& wayScript, int side) {
  const auto& ways = wayScript.NextWaysOf(side);
  const auto& sides = wayScript.NextSidesOf(side);
  for (size_t i = 0; i < ways.size(); ++i) {
    BramletWaypointsContainer* w = ways[i].get();
    if (!w || i >= sides.size()) {
      Log::Warning("wScript Error");
      continue;
    }
    const int es = sides[i];
    Transform* holder = w->GetNodeZeroCar(es);
    if (!holder || holder == &transform()) continue;
    if (w->GetNodeZeroOldWay(es) == myOldWay.get()) continue;
    const TrafficCar* other = holder->gameObject().GetComponent<TrafficCar>();
    if (Get_avanceNode() && other && other->Get_avanceNode()) continue;
    return false;
  }
  return true;
}

bool TrafficCar::BookAllPathOptions(BramletWaypointsContainer& wayScript, int side, bool book) {
  const auto& ways = wayScript.NextWaysOf(side);
  const auto& sides = wayScript.NextSidesOf(side);
  for (size_t i = 0; i < ways.size(); ++i) {
    BramletWaypointsContainer* w = ways[i].get();
    if (!w || i >= sides.size()) continue;
    const int es = sides[i];
    if (!book) {
      w->UnSetNodeZero(es, &transform(), false);
      continue;
    }
    Transform* holder = w->GetNodeZeroCar(es);
    const TrafficCar* other = holder ? holder->gameObject().GetComponent<TrafficCar>() : nullptr;
    // A holder that is still on its own careful turn may be displaced, matching the exception made
    // in CheckBookAllPathOptions.
    const bool force = other && other->Get_avanceNode();
    if (!w->SetNodeZero(es, &wayScript.transform(), &transform(), force)) return false;
  }
  return true;
}

void TrafficCar::ActivateSelfDestructWhenAwayFromThePlayer() {
  if (!tSystem || !player) return;
  if (distanceToSelfDestroy == 0.0f) distanceToSelfDestroy = 200.0f;
  InvokeRepeating([this] { SelfDestructWhenAwayFromThePlayer(); }, 5.0f, 5.0f);
}

void TrafficCar::SelfDestructWhenAwayFromThePlayer() {
  Transform* p = player.get();
  if (!p || removed_) return;
  const Vec3 pos = transform().position();
  const bool seen = InTheFieldOfVision(pos, *p);
  if (speed < 2.0f && status != StatusCar::stoppedAtTrafficLights && Time::time() - timeStoped > 30.0f && seen) {
    RemoveSelf();
    return;
  }
  if (Distance(p->position(), pos) < distanceToSelfDestroy || seen) {
    // Removal for distance needs two checks in a row, 5 s apart, with the car both far and hidden;
    // being near or visible once restarts the count.
    countC = 0;
  } else if (++countC >= 2) {
    RemoveSelf();
  }
}

void TrafficCar::SelfDestructWhenAwayFromThePlayerInit() {
  Transform* p = player.get();
  if (!tSystem || !p) return;
  const Vec3 pos = transform().position();
  if (Distance(p->position(), pos) <= distanceToSelfDestroy || InTheFieldOfVision(pos, *p))
    ActivateSelfDestructWhenAwayFromThePlayer();
  else
    RemoveSelf();
}

void TrafficCar::RemoveSelf() {
  // The object lives on until the end of the frame, so this guard keeps nVehicles from being
  // lowered twice for one car.
  if (removed_) return;
  removed_ = true;
  if (TrafficSystem* s = tSystem.get()) s->nVehicles -= 1;
  Leave();
}

void TrafficCar::Leave() {
  // Out of "CarContainer" at once: its child count is the vehicle count, and the object itself only
  // goes at the end of the frame.
  transform().SetParent(nullptr);
  world().Destroy(&gameObject());
}

}  // namespace Bramlet
