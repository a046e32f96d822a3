/*
 * Changes a car's setup at run time and keeps it in the preference store under keys that begin
 * with the car's object name. The static setters write to the controller, to its wheel components
 * or to their physics colliders. SaveStats reads the live car and stores it. LoadStats goes the
 * other way: it gathers the live values in a Stats, replaces those with a readable stored value,
 * and applies the whole through the same setters. ResetStats applies the Stats of a default car
 * and then saves, so the earlier stored setup is replaced too.
 */
#include "shell/MainCar_Customization.h"

#include <cmath>
#include <limits>

#include "camera/MainCar_Camera.h"
#include "camera/MainCar_GetBounds.h"
#include "platform/core/Log.h"
#include "platform/physics/WheelCollider.h"
#include "platform/prefs/PreferenceStore.h"
#include "platform/render/MeshRenderer.h"
#include "platform/render/ParticleSystem.h"
#include "scene/MainCar_SceneManager.h"
#include "shell/Main_PlayerPrefsX.h"
#include "ui/MainCar_UIDashboardDisplay.h"
#include "vehicle/MainCar_Settings.h"
#include "vehicle/Main_WheelCollider.h"

using namespace platform;

namespace {

using Display = MainCar_UIDashboardDisplay::DisplayType;

// Gives null when either the wheel reference or its physics collider is missing; callers test the
// result and skip that wheel.
WheelCollider* Physics(const Ref<Main_WheelCollider>& w) {
  Main_WheelCollider* m = w.get();
  return m ? m->wheelCollider() : nullptr;
}

// The name is the only thing that tells cars apart in the store: two objects with the same name
// share one setup, and a renamed object no longer finds its old one. A car named "Van" with suffix
// "_ABS" uses the key "Van_ABS".
std::string Key(const MainCarControllerVV3& v, const char* suffix) { return v.gameObject().name + suffix; }

// The stored float, or `current` (with a warning when something unreadable is stored).
float ReadFloat(const std::string& key, float current) {
  if (!PlayerPrefs::HasKey(key)) return current;
  // NaN marks a failed read: if GetFloat returns it, the isfinite test rejects it and the current
  // value is kept. No range is checked here; where a value has limits, its setter applies them.
  const float v = PlayerPrefs::GetFloat(key, std::numeric_limits<float>::quiet_NaN());
  if (std::isfinite(v)) return v;
  Log::Warning("Customization: stored \"" + key + "\" is not a number; keeping " + std::to_string(current));
  return current;
}

bool ReadBool(const std::string& key, bool current) {
  if (!PlayerPrefs::HasKey(key)) return current;
  // Read as a plain int first, because a bool result could not tell a stored 0 or 1 from some
  // other number. The fallback is neither, so it ends in the warning as well.
  const int v = PlayerPrefs::GetInt(key, std::numeric_limits<int>::min());
  if (v == 0 || v == 1) return Main_PlayerPrefsX::GetBool(key, current);
  Log::Warning("Customization: stored \"" + key + "\" is not a yes/no value; keeping " +
               (current ? std::string("on") : std::string("off")));
  return current;
}

// A stored colour that reads back whole, or nothing (with a warning when one is stored but broken).
bool ReadColor(const std::string& key, Color& out) {
  if (!PlayerPrefs::HasKey(key)) return false;
  const std::vector<float> c = Main_PlayerPrefsX::GetFloatArray(key);
  // Four finite components are needed, and further ones are ignored. A short array makes ok false
  // before the loop starts, which keeps c[i] in bounds, and the first bad component ends the loop.
  bool ok = c.size() >= 4;
  for (size_t i = 0; ok && i < 4; ++i) ok = std::isfinite(c[i]);
  if (!ok) {
    Log::Warning("Customization: stored \"" + key + "\" is not a colour; the car keeps its own");
    return false;
  }
  // The only write to `out`, so the caller's colour is untouched when the result is false.
  out = Color{c[0], c[1], c[2], c[3]};
  return true;
}

// Calls f(wheel, source) for the left wheel and then the right. The source is the left wheel, or
// the right one itself when there is no left. The left is changed first, so the right copies
// values already updated. Say the left has spring 30000 and damper 4000, the right 35000 and 5000,
// and the new spring is 40000: both wheels end with 40000 and 4000.
template <class F>
void ForAxle(MainCarControllerVV3& v, bool front, F&& f) {
  const Ref<Main_WheelCollider>& left = front ? v.FrontLeftWheelCollider : v.RearLeftWheelCollider;
  const Ref<Main_WheelCollider>& right = front ? v.FrontRightWheelCollider : v.RearRightWheelCollider;
  WheelCollider* l = Physics(left);
  WheelCollider* r = Physics(right);
  if (l) f(*l, *l);
  if (r) f(*r, l ? *l : *r);
}

}  // namespace

// SaveStats stores these names and LoadStats checks stored text against the same spellings, so
// changing one makes earlier saves read as unknown. A value outside the enum gives "BIASED", so
// the result is never null.
const char* MainCar_Customization::WheelTypeName(WheelType type) {
  switch (type) {
    case WheelType::FWD:
      return "FWD";
    case WheelType::RWD:
      return "RWD";
    case WheelType::AWD:
      return "AWD";
    case WheelType::BIASED:
      return "BIASED";
  }
  return "BIASED";
}

// Entering takes driving control away; leaving ends the smoke preview and gives control back. The
// TPS camera is chosen both ways, and only the dashboard's display type differs. A missing scene
// manager, camera or canvas skips its own part, after the control flag has already been set.
void MainCar_Customization::SetCustomizationMode(MainCarControllerVV3* vehicle, bool state) {
  if (!CheckVehicle(vehicle)) return;
  if (state) {
    vehicle->canControl = false;
  } else {
    SetSmokeParticle(vehicle, false);
    SetExhaustFlame(vehicle, false);
    vehicle->canControl = true;
  }
  MainCar_SceneManager* manager = MainCar_SceneManager::Instance();
  if (!manager) return;
  if (MainCar_Camera* rig = manager->activePlayerCamera.get()) rig->ChangeCamera(MainCar_Camera::CameraMode::TPS);
  if (MainCar_UIDashboardDisplay* hud = manager->activePlayerCanvas.get())
    hud->SetDisplayType(state ? Display::Customization : Display::Full);
}

void MainCar_Customization::SetSmokeParticle(MainCarControllerVV3* vehicle, bool state) {
  if (CheckVehicle(vehicle)) vehicle->PreviewSmokeParticle(state);
}

void MainCar_Customization::SetExhaustFlame(MainCarControllerVV3* vehicle, bool state) {
  // seam: MainCar_Exhaust fills this: previewFlames = state on every exhaust among the vehicle's children.
  (void)vehicle;
  (void)state;
}

void MainCar_Customization::SetSmokeColor(MainCarControllerVV3* vehicle, int indexOfGroundMaterial, Color color) {
  (void)indexOfGroundMaterial;
  if (!CheckVehicle(vehicle)) return;
  // The colour goes to each particle system of each wheel, whatever the ground index. Only r, g
  // and b are taken and every system keeps its own alpha, so an opaque colour does not make faint
  // smoke solid.
  for (Main_WheelCollider* w : vehicle->GetComponentsInChildren<Main_WheelCollider>(true))
    for (const Ref<ParticleSystem>& p : w->allWheelParticles)
      if (ParticleSystem* ps = p.get()) ps->main.startColor = Color{color.r, color.g, color.b, ps->main.startColor.a};
}

void MainCar_Customization::SetHeadlightsColor(MainCarControllerVV3* vehicle, Color color) {
  if (!CheckVehicle(vehicle)) return;
  // A side effect to know about: loading a stored headlight colour or resetting the car also
  // switches the low beams on.
  vehicle->lowBeamHeadLightsOn = true;
  // seam: MainCar_Light fills this: every HeadLight, ParkLight and HighBeamHeadLight child's light gets `color`.
  (void)color;
}

void MainCar_Customization::SetFrontCambers(MainCarControllerVV3* vehicle, float camberAngle) {
  if (!CheckVehicle(vehicle)) return;
  // Walks the wheel components below the vehicle and picks the front ones by comparing pointers
  // with the controller's two front references.
  for (Main_WheelCollider* w : vehicle->GetComponentsInChildren<Main_WheelCollider>(true))
    if (w == vehicle->FrontLeftWheelCollider.get() || w == vehicle->FrontRightWheelCollider.get())
      w->camber = camberAngle;
}

void MainCar_Customization::SetRearCambers(MainCarControllerVV3* vehicle, float camberAngle) {
  if (!CheckVehicle(vehicle)) return;
  // Rear here means any wheel that is not one of the two front references, so extra rear wheels
  // get the camber too. It also means that a front wheel whose reference is not set counts as
  // rear.
  for (Main_WheelCollider* w : vehicle->GetComponentsInChildren<Main_WheelCollider>(true))
    if (w != vehicle->FrontLeftWheelCollider.get() && w != vehicle->FrontRightWheelCollider.get())
      w->camber = camberAngle;
}

// Puts a copy of `wheel` on each wheel in place of its visible model. The old model is hidden and
// not destroyed, because its transform gives the copy its position and rotation and becomes its
// parent. A wheel without a component or a model is skipped and the others are still changed. A
// null `wheel` changes nothing.
void MainCar_Customization::ChangeWheels(MainCarControllerVV3* vehicle, const GameObject* wheel, bool applyRadius) {
  if (!CheckVehicle(vehicle) || !wheel) return;
  World& world = vehicle->world();
  for (const Ref<Main_WheelCollider>& ref : vehicle->allWheelColliders) {
    Main_WheelCollider* w = ref.get();
    if (!w) continue;
    Transform* model = w->wheelModel.get();
    if (!model) continue;
    if (auto* renderer = model->gameObject().GetComponent<MeshRenderer>()) renderer->SetEnabled(false);
    // Must run before Instantiate: the new rim becomes a child of the model and would otherwise be
    // hidden with the rest. On a later call this also hides the rim that an earlier call added.
    for (Transform* child : model->children()) child->gameObject().SetActive(false);
    GameObject* rim = world.Instantiate(*wheel, model->position(), model->rotation(), model);
    // Wheels at positive local x get a mirrored rim, so one model can face outwards on both sides
    // of the car: a scale of (1, 1, 1) becomes (-1, 1, 1).
    if (model->localPosition().x > 0.0f) {
      Vec3 s = rim->transform().localScale();
      s.x = -s.x;
      rim->transform().SetLocalScale(s);
    }
    // The radius is measured on the source `wheel`, not on the placed copy, so the mirroring and
    // the parent's scale do not enter into it.
    if (applyRadius)
      if (WheelCollider* pw = w->wheelCollider()) pw->radius = MainCar_GetBounds::MaxBoundsExtent(wheel->transform());
  }
}

void MainCar_Customization::SetFrontSuspensionsTargetPos(MainCarControllerVV3* vehicle, float targetPosition) {
  if (!CheckVehicle(vehicle)) return;
  // The collider's target runs the opposite way to the parameter: 0.2 becomes 0.8. The result is
  // held to 0..1, so 1.5 gives 0 and -1 gives 1.
  const float t = Clamp(1.0f - targetPosition, 0.0f, 1.0f);
  for (const auto* w : {&vehicle->FrontLeftWheelCollider, &vehicle->FrontRightWheelCollider})
    if (WheelCollider* pw = Physics(*w)) pw->suspensionSpring.targetPosition = t;
}

void MainCar_Customization::SetRearSuspensionsTargetPos(MainCarControllerVV3* vehicle, float targetPosition) {
  if (!CheckVehicle(vehicle)) return;
  const float t = Clamp(1.0f - targetPosition, 0.0f, 1.0f);
  for (const auto* w : {&vehicle->RearLeftWheelCollider, &vehicle->RearRightWheelCollider})
    if (WheelCollider* pw = Physics(*w)) pw->suspensionSpring.targetPosition = t;
}

// Both calls check the vehicle themselves, so no check is needed here.
void MainCar_Customization::SetAllSuspensionsTargetPos(MainCarControllerVV3* vehicle, float targetPosition) {
  SetFrontSuspensionsTargetPos(vehicle, targetPosition);
  SetRearSuspensionsTargetPos(vehicle, targetPosition);
}

void MainCar_Customization::SetFrontSuspensionsDistances(MainCarControllerVV3* vehicle, float distance) {
  if (!CheckVehicle(vehicle)) return;
  // Zero and negative distances become 0.05, so the suspension keeps some travel; a small positive
  // value such as 0.01 is kept as it is.
  const float d = distance <= 0.0f ? 0.05f : distance;
  for (const auto* w : {&vehicle->FrontLeftWheelCollider, &vehicle->FrontRightWheelCollider})
    if (WheelCollider* pw = Physics(*w)) pw->suspensionDistance = d;
}

void MainCar_Customization::SetRearSuspensionsDistances(MainCarControllerVV3* vehicle, float distance) {
  if (!CheckVehicle(vehicle)) return;
  const float d = distance <= 0.0f ? 0.05f : distance;
  for (const auto* w : {&vehicle->RearLeftWheelCollider, &vehicle->RearRightWheelCollider})
    if (WheelCollider* pw = Physics(*w)) pw->suspensionDistance = d;
  // Extra rear wheels follow the rear distance, whereas the target position, spring and damper
  // setters change only the rear axle's left and right wheels.
  for (const Ref<Main_WheelCollider>& w : vehicle->ExtraRearWheelsCollider)
    if (WheelCollider* pw = Physics(w)) pw->suspensionDistance = d;
}

void MainCar_Customization::SetFrontSuspensionsSpringForce(MainCarControllerVV3* vehicle, float targetValue) {
  if (!CheckVehicle(vehicle)) return;
  ForAxle(*vehicle, true, [&](WheelCollider& w, const WheelCollider& left) {
    // Starts from the left wheel's whole spring, so the right wheel also takes over its damper and
    // target position; only the stiffness is new.
    WheelCollider::Spring s = left.suspensionSpring;
    s.spring = targetValue;
    w.suspensionSpring = s;
  });
}

void MainCar_Customization::SetRearSuspensionsSpringForce(MainCarControllerVV3* vehicle, float targetValue) {
  if (!CheckVehicle(vehicle)) return;
  ForAxle(*vehicle, false, [&](WheelCollider& w, const WheelCollider& left) {
    WheelCollider::Spring s = left.suspensionSpring;
    s.spring = targetValue;
    w.suspensionSpring = s;
  });
}

void MainCar_Customization::SetFrontSuspensionsSpringDamper(MainCarControllerVV3* vehicle, float targetValue) {
  if (!CheckVehicle(vehicle)) return;
  // The counterpart of the spring setter: the stiffness is carried over from the left wheel and
  // only the damper is new. The two can therefore run one after the other, as Apply does, without
  // undoing each other.
  ForAxle(*vehicle, true, [&](WheelCollider& w, const WheelCollider& left) {
    WheelCollider::Spring s = left.suspensionSpring;
    s.damper = targetValue;
    w.suspensionSpring = s;
  });
}

void MainCar_Customization::SetRearSuspensionsSpringDamper(MainCarControllerVV3* vehicle, float targetValue) {
  if (!CheckVehicle(vehicle)) return;
  // Works on the rear axle as the front version does, with the rear left wheel as the source of
  // the stiffness and target position.
  ForAxle(*vehicle, false, [&](WheelCollider& w, const WheelCollider& left) {
    WheelCollider::Spring s = left.suspensionSpring;
    s.damper = targetValue;
    w.suspensionSpring = s;
  });
}

void MainCar_Customization::SetDrivetrainMode(MainCarControllerVV3* vehicle, WheelType mode) {
  if (CheckVehicle(vehicle)) vehicle->wheelTypeChoise = mode;
}

void MainCar_Customization::SetGearShiftingThreshold(MainCarControllerVV3* vehicle, float targetValue) {
  if (CheckVehicle(vehicle)) vehicle->gearShiftingThreshold = targetValue;
}

void MainCar_Customization::SetClutchThreshold(MainCarControllerVV3* vehicle, float targetValue) {
  if (CheckVehicle(vehicle)) vehicle->clutchInertia = targetValue;
}

void MainCar_Customization::SetCounterSteering(MainCarControllerVV3* vehicle, bool state) {
  if (CheckVehicle(vehicle)) vehicle->useCounterSteering = state;
}
void MainCar_Customization::SetNOS(MainCarControllerVV3* vehicle, bool state) {
  if (CheckVehicle(vehicle)) vehicle->useNOS = state;
}
void MainCar_Customization::SetTurbo(MainCarControllerVV3* vehicle, bool state) {
  if (CheckVehicle(vehicle)) vehicle->useTurbo = state;
}
void MainCar_Customization::SetUseExhaustFlame(MainCarControllerVV3* vehicle, bool state) {
  if (CheckVehicle(vehicle)) vehicle->useExhaustFlame = state;
}
void MainCar_Customization::SetRevLimiter(MainCarControllerVV3* vehicle, bool state) {
  if (CheckVehicle(vehicle)) vehicle->useRevLimiter = state;
}
void MainCar_Customization::SetESP(MainCarControllerVV3* vehicle, bool state) {
  if (CheckVehicle(vehicle)) vehicle->ESP = state;
}
void MainCar_Customization::SetABS(MainCarControllerVV3* vehicle, bool state) {
  if (CheckVehicle(vehicle)) vehicle->ABS = state;
}
void MainCar_Customization::SetTCS(MainCarControllerVV3* vehicle, bool state) {
  if (CheckVehicle(vehicle)) vehicle->TCS = state;
}
void MainCar_Customization::SetSH(MainCarControllerVV3* vehicle, bool state) {
  if (CheckVehicle(vehicle)) vehicle->steeringHelper = state;
}

// One value drives both the linear and the angular strength, and setting it switches the helper
// on, even for 0. To turn the helper off, call SetSH afterwards. SaveStats stores the switch but
// not the strengths.
void MainCar_Customization::SetSHStrength(MainCarControllerVV3* vehicle, float value) {
  if (!CheckVehicle(vehicle)) return;
  vehicle->steerHelperLinearVelStrength = value;
  vehicle->steerHelperAngularVelStrength = value;
  vehicle->steeringHelper = true;
}

void MainCar_Customization::SetMaximumSpeed(MainCarControllerVV3* vehicle, float targetValue) {
  // Values outside the limits are pulled in and not refused: 500 gives 300 and 0 gives 10.
  // LoadStats and ResetStats come through here as well, so this clamp, like those for torque and
  // brake, also bounds stored and default values.
  if (CheckVehicle(vehicle)) vehicle->maxspeed = Clamp(targetValue, 10.0f, 300.0f);
}
void MainCar_Customization::SetMaximumTorque(MainCarControllerVV3* vehicle, float targetValue) {
  if (CheckVehicle(vehicle)) vehicle->maxEngineTorque = Clamp(targetValue, 50.0f, 50000.0f);
}
void MainCar_Customization::SetMaximumBrake(MainCarControllerVV3* vehicle, float targetValue) {
  if (CheckVehicle(vehicle)) vehicle->brakeTorque = Clamp(targetValue, 0.0f, 50000.0f);
}

void MainCar_Customization::Repair(MainCarControllerVV3* vehicle) {
  // Only raises the request flag; nothing is repaired within this call.
  if (CheckVehicle(vehicle)) vehicle->repairNow = true;
}

// Changes the shared settings asset and not one vehicle, so it takes no vehicle and its value is
// not among the per-car keys that SaveStats writes.
void MainCar_Customization::SetTransmission(bool automatic) {
  if (MainCar_Settings* s = MainCar_Settings::Instance()) s->useAutomaticGear = automatic;
}

void MainCar_Customization::SaveStats(MainCarControllerVV3* vehicle) {
  if (!CheckVehicle(vehicle)) return;
  MainCarControllerVV3& v = *vehicle;
  // The left wheel stands for its whole axle. Suspension values come from the physics collider and
  // camber from the wheel component, so each is tested on its own. Where one is missing its keys
  // are not written, and what was stored earlier stays.
  const WheelCollider* fl = Physics(v.FrontLeftWheelCollider);
  const WheelCollider* rl = Physics(v.RearLeftWheelCollider);
  const Main_WheelCollider* flm = v.FrontLeftWheelCollider.get();
  // Also the source of the smoke colour further down, taken from its first particle system;
  // without one, that key is not written.
  const Main_WheelCollider* rlm = v.RearLeftWheelCollider.get();
  if (flm) PlayerPrefs::SetFloat(Key(v, "_FrontCamber"), flm->camber);
  if (rlm) PlayerPrefs::SetFloat(Key(v, "_RearCamber"), rlm->camber);
  if (fl) PlayerPrefs::SetFloat(Key(v, "_FrontSuspensionsDistance"), fl->suspensionDistance);
  if (rl) PlayerPrefs::SetFloat(Key(v, "_RearSuspensionsDistance"), rl->suspensionDistance);
  if (fl) PlayerPrefs::SetFloat(Key(v, "_FrontSuspensionsSpring"), fl->suspensionSpring.spring);
  if (rl) PlayerPrefs::SetFloat(Key(v, "_RearSuspensionsSpring"), rl->suspensionSpring.spring);
  if (fl) PlayerPrefs::SetFloat(Key(v, "_FrontSuspensionsDamper"), fl->suspensionSpring.damper);
  if (rl) PlayerPrefs::SetFloat(Key(v, "_RearSuspensionsDamper"), rl->suspensionSpring.damper);
  // From here on the values come from the controller itself, so they are written whether or not
  // the wheels are present.
  PlayerPrefs::SetFloat(Key(v, "_MaximumSpeed"), v.maxspeed);
  PlayerPrefs::SetFloat(Key(v, "_MaximumBrake"), v.brakeTorque);
  PlayerPrefs::SetFloat(Key(v, "_MaximumTorque"), v.maxEngineTorque);
  // Stored as text, so reordering the enum does not change the meaning of saved setups.
  PlayerPrefs::SetString(Key(v, "_DrivetrainMode"), WheelTypeName(v.wheelTypeChoise));
  PlayerPrefs::SetFloat(Key(v, "_GearShiftingThreshold"), v.gearShiftingThreshold);
  PlayerPrefs::SetFloat(Key(v, "_ClutchingThreshold"), v.clutchInertia);
  Main_PlayerPrefsX::SetBool(Key(v, "_CounterSteering"), v.useCounterSteering);
  // seam: MainCar_Light fills this: "_HeadlightsColor" from the first HeadLight's light colour (none yet: skipped).
  if (rlm && !rlm->allWheelParticles.empty())
    if (const ParticleSystem* ps = rlm->allWheelParticles.front().get())
      Main_PlayerPrefsX::SetColor(Key(v, "_WheelsSmokeColor"), ps->main.startColor);
  Main_PlayerPrefsX::SetBool(Key(v, "_ABS"), v.ABS);
  Main_PlayerPrefsX::SetBool(Key(v, "_ESP"), v.ESP);
  Main_PlayerPrefsX::SetBool(Key(v, "_TCS"), v.TCS);
  Main_PlayerPrefsX::SetBool(Key(v, "_SH"), v.steeringHelper);
  // These four suffixes have no leading underscore. LoadStats spells them the same way, and
  // changing either side alone would leave the saved values unread.
  Main_PlayerPrefsX::SetBool(Key(v, "NOS"), v.useNOS);
  Main_PlayerPrefsX::SetBool(Key(v, "Turbo"), v.useTurbo);
  Main_PlayerPrefsX::SetBool(Key(v, "ExhaustFlame"), v.useExhaustFlame);
  Main_PlayerPrefsX::SetBool(Key(v, "RevLimiter"), v.useRevLimiter);
}

namespace {

// The values LoadStats and ResetStats apply, in their order, from a vehicle or from the store.
struct Stats {
  // The wheel values stay at 0 when StatsOf finds no wheel to read them from.
  float frontCamber = 0, rearCamber = 0, frontDistance = 0, rearDistance = 0, frontSpring = 0, rearSpring = 0,
        frontDamper = 0, rearDamper = 0, maxSpeed = 0, maxBrake = 0, maxTorque = 0;
  std::string drivetrain;
  float gearShift = 0, clutch = 0;
  bool counterSteering = false, abs = false, esp = false, tcs = false, sh = false, nos = false, turbo = false,
       flame = false, limiter = false;
};

// Reads the car as SaveStats does, with the left wheel standing for its axle. A right wheel that
// was set differently is therefore not remembered, and Apply brings both sides to the left wheel's
// values.
Stats StatsOf(const MainCarControllerVV3& v) {
  Stats s;
  const WheelCollider* fl = Physics(v.FrontLeftWheelCollider);
  const WheelCollider* rl = Physics(v.RearLeftWheelCollider);
  if (const Main_WheelCollider* w = v.FrontLeftWheelCollider.get()) s.frontCamber = w->camber;
  if (const Main_WheelCollider* w = v.RearLeftWheelCollider.get()) s.rearCamber = w->camber;
  if (fl) {
    s.frontDistance = fl->suspensionDistance;
    s.frontSpring = fl->suspensionSpring.spring;
    s.frontDamper = fl->suspensionSpring.damper;
  }
  if (rl) {
    s.rearDistance = rl->suspensionDistance;
    s.rearSpring = rl->suspensionSpring.spring;
    s.rearDamper = rl->suspensionSpring.damper;
  }
  s.maxSpeed = v.maxspeed;
  s.maxBrake = v.brakeTorque;
  s.maxTorque = v.maxEngineTorque;
  s.drivetrain = MainCar_Customization::WheelTypeName(v.wheelTypeChoise);
  s.gearShift = v.gearShiftingThreshold;
  s.clutch = v.clutchInertia;
  s.counterSteering = v.useCounterSteering;
  s.abs = v.ABS;
  s.esp = v.ESP;
  s.tcs = v.TCS;
  s.sh = v.steeringHelper;
  s.nos = v.useNOS;
  s.turbo = v.useTurbo;
  s.flame = v.useExhaustFlame;
  s.limiter = v.useRevLimiter;
  return s;
}

// Goes through the public setters, so their clamps and the smallest suspension distance hold for
// loaded and default values alike. A distance of 0 in the Stats, for instance, reaches the wheels
// as 0.05, and a top speed of 400 reaches the controller as 300.
void Apply(MainCarControllerVV3* v, const Stats& s) {
  using C = MainCar_Customization;
  C::SetFrontCambers(v, s.frontCamber);
  C::SetRearCambers(v, s.rearCamber);
  C::SetFrontSuspensionsDistances(v, s.frontDistance);
  C::SetRearSuspensionsDistances(v, s.rearDistance);
  C::SetFrontSuspensionsSpringForce(v, s.frontSpring);
  C::SetRearSuspensionsSpringForce(v, s.rearSpring);
  C::SetFrontSuspensionsSpringDamper(v, s.frontDamper);
  C::SetRearSuspensionsSpringDamper(v, s.rearDamper);
  C::SetMaximumSpeed(v, s.maxSpeed);
  C::SetMaximumBrake(v, s.maxBrake);
  C::SetMaximumTorque(v, s.maxTorque);
  if (s.drivetrain == "FWD")
    C::SetDrivetrainMode(v, C::WheelType::FWD);
  else if (s.drivetrain == "RWD")
    C::SetDrivetrainMode(v, C::WheelType::RWD);
  else if (s.drivetrain == "AWD")
    C::SetDrivetrainMode(v, C::WheelType::AWD);
  C::SetGearShiftingThreshold(v, s.gearShift);
  C::SetClutchThreshold(v, s.clutch);
  C::SetCounterSteering(v, s.counterSteering);
  C::SetABS(v, s.abs);
  C::SetESP(v, s.esp);
  C::SetTCS(v, s.tcs);
  C::SetSH(v, s.sh);
  C::SetNOS(v, s.nos);
  C::SetTurbo(v, s.turbo);
  C::SetUseExhaustFlame(v, s.flame);
  C::SetRevLimiter(v, s.limiter);
}

}  // namespace

void MainCar_Customization::LoadStats(MainCarControllerVV3* vehicle) {
  if (!CheckVehicle(vehicle)) return;
  MainCarControllerVV3& v = *vehicle;
  // Begins with what the car has now, so a key that is absent or unreadable falls back to the
  // car's present value and not to zero.
  Stats s = StatsOf(v);
  s.frontCamber = ReadFloat(Key(v, "_FrontCamber"), s.frontCamber);
  s.rearCamber = ReadFloat(Key(v, "_RearCamber"), s.rearCamber);
  s.frontDistance = ReadFloat(Key(v, "_FrontSuspensionsDistance"), s.frontDistance);
  s.rearDistance = ReadFloat(Key(v, "_RearSuspensionsDistance"), s.rearDistance);
  s.frontSpring = ReadFloat(Key(v, "_FrontSuspensionsSpring"), s.frontSpring);
  s.rearSpring = ReadFloat(Key(v, "_RearSuspensionsSpring"), s.rearSpring);
  s.frontDamper = ReadFloat(Key(v, "_FrontSuspensionsDamper"), s.frontDamper);
  s.rearDamper = ReadFloat(Key(v, "_RearSuspensionsDamper"), s.rearDamper);
  s.maxSpeed = ReadFloat(Key(v, "_MaximumSpeed"), s.maxSpeed);
  s.maxBrake = ReadFloat(Key(v, "_MaximumBrake"), s.maxBrake);
  s.maxTorque = ReadFloat(Key(v, "_MaximumTorque"), s.maxTorque);
  const std::string drive = Key(v, "_DrivetrainMode");
  if (PlayerPrefs::HasKey(drive)) {
    // The fallback equals none of the accepted names, so if GetString returns it, the warning is
    // logged and the car's own drivetrain name is kept.
    const std::string stored = PlayerPrefs::GetString(drive, "\x01");
    if (stored == "FWD" || stored == "RWD" || stored == "AWD" || stored == "BIASED")
      s.drivetrain = stored;
    else
      Log::Warning("Customization: stored \"" + drive + "\" is not a drivetrain; keeping " + s.drivetrain);
  }
  s.gearShift = ReadFloat(Key(v, "_GearShiftingThreshold"), s.gearShift);
  s.clutch = ReadFloat(Key(v, "_ClutchingThreshold"), s.clutch);
  s.counterSteering = ReadBool(Key(v, "_CounterSteering"), s.counterSteering);
  s.abs = ReadBool(Key(v, "_ABS"), s.abs);
  s.esp = ReadBool(Key(v, "_ESP"), s.esp);
  s.tcs = ReadBool(Key(v, "_TCS"), s.tcs);
  s.sh = ReadBool(Key(v, "_SH"), s.sh);
  s.nos = ReadBool(Key(v, "NOS"), s.nos);
  s.turbo = ReadBool(Key(v, "Turbo"), s.turbo);
  s.flame = ReadBool(Key(v, "ExhaustFlame"), s.flame);
  s.limiter = ReadBool(Key(v, "RevLimiter"), s.limiter);
  // Applied in one go after the keys above have been read, so the values that the warnings report
  // as kept are those from before the load.
  Apply(vehicle, s);
  // Colours are handled outside Stats because they are optional: without a readable stored colour
  // the setter is not called, so the smoke keeps its own colour and the low beams are not switched
  // on.
  Color c;
  if (ReadColor(Key(v, "_WheelsSmokeColor"), c)) SetSmokeColor(vehicle, 0, c);
  if (ReadColor(Key(v, "_HeadlightsColor"), c)) SetHeadlightsColor(vehicle, c);
}

// Does nothing when either car is missing, so the stored setup survives a reset that has no
// default car to copy from. The default car is only read.
void MainCar_Customization::ResetStats(MainCarControllerVV3* vehicle, const MainCarControllerVV3* defaultCar) {
  if (!CheckVehicle(vehicle) || !defaultCar) return;
  Apply(vehicle, StatsOf(*defaultCar));
  // Stats carries no colours, so smoke and headlights go to white here and not to the default
  // car's colours. The smoke systems keep their own alpha.
  SetSmokeColor(vehicle, 0, Color{1, 1, 1, 1});
  SetHeadlightsColor(vehicle, Color{1, 1, 1, 1});
  // Must come last, because it reads the vehicle back: what is stored is the setup after the
  // setters' clamps, with the white smoke included.
  SaveStats(vehicle);
}
