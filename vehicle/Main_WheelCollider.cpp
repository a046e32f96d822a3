/*
 * Runs one wheel of a vehicle: it reads the ground contact, sets tyre friction for that ground,
 * and makes skid marks, sound and dust from the slip. Start links the wheel to its controller, and
 * the physics step does nothing without that link. Order matters within the step: the contact
 * gives groundIndex, Frictions picks the ground's sound, SkidMarks updates totalSlip, and Audio
 * and Particles then use these results. Update only poses the visible model. Torque, brake and
 * steering values enter through the Apply methods, and StabilityBraking uses the brake one as
 * well.
 */
#include "vehicle/Main_WheelCollider.h"

#include <algorithm>
#include <cmath>

#include "platform/assets/Resources.h"
#include "platform/audio/AudioSource.h"
#include "platform/physics/Collider.h"
#include "platform/physics/RigidBody.h"
#include "platform/physics/Terrain.h"
#include "platform/physics/TerrainData.h"
#include "platform/physics/WheelCollider.h"
#include "vehicle/MainCarControllerVV3.h"
#include "vehicle/MainCar_GroundMaterials.h"
#include "vehicle/MainCar_Settings.h"
#include "vehicle/Main_SkidmarksManager.h"

using namespace platform;

namespace {

// Ackermann factors in degrees: atan(wheelbase / (radius -+ half track)) for a 2.55 m wheelbase, a 6 m
// turning radius and a 0.75 m half track; the inner wheel turns more.
constexpr float kInnerWheelFactor = 25.906507f;
constexpr float kOuterWheelFactor = 20.695452f;

}  // namespace

// ---- properties ----

MainCar_Settings& Main_WheelCollider::MainCarSettings() {
  // Looked up once and cached. The fallback object stands in when there is no settings instance,
  // so callers can take a reference without a null test.
  if (!MainCarSettingsInstance) {
    MainCarSettingsInstance = MainCar_Settings::Instance();
    if (!MainCarSettingsInstance) MainCarSettingsInstance = &MainCar_Settings::Fallback();
  }
  return *MainCarSettingsInstance;
}

MainCar_GroundMaterials* Main_WheelCollider::MainCarGroundMaterials() {
  // A failed lookup is not remembered, so later calls try again. The const methods read the cached
  // pointer directly and therefore depend on an earlier call to this one.
  if (!MainCarGroundMaterialsInstance) MainCarGroundMaterialsInstance = MainCar_GroundMaterials::Instance();
  return MainCarGroundMaterialsInstance;
}

std::vector<MainCar_GroundMaterials::GroundMaterialFrictions>* Main_WheelCollider::physicsFrictions() {
  MainCar_GroundMaterials* table = MainCarGroundMaterials();
  return table ? &table->frictions : nullptr;
}

WheelCollider* Main_WheelCollider::wheelCollider() {
  if (!_wheelCollider) _wheelCollider = GetComponent<WheelCollider>();
  return _wheelCollider.get();
}

// Unlike the overload above, this one cannot look the component up, so it returns null until the
// non-const overload has found it.
const WheelCollider* Main_WheelCollider::wheelCollider() const { return _wheelCollider.get(); }

// A wheel's position is decided by which controller slot points to it, not by its place in the
// scene. These four tests are false until Start has found the controller.
bool Main_WheelCollider::IsFrontLeft() const { return carController && carController->FrontLeftWheelCollider == this; }
bool Main_WheelCollider::IsFrontRight() const {
  return carController && carController->FrontRightWheelCollider == this;
}
bool Main_WheelCollider::IsRearLeft() const { return carController && carController->RearLeftWheelCollider == this; }
bool Main_WheelCollider::IsRearRight() const { return carController && carController->RearRightWheelCollider == this; }

// ---- lifecycle ----

void Main_WheelCollider::Start() {
  carController = GetComponentInParent<MainCarControllerVV3>();
  if (!carController) {
    Log::Error("Main_WheelCollider on \"" + gameObject().name +
               "\" has no MainCarControllerVV3 above it; the wheel is disabled");
    SetEnabled(false);
    return;
  }
  if (!wheelCollider()) {
    Log::Error("Main_WheelCollider on \"" + gameObject().name +
               "\" has no WheelCollider on its object; the wheel is disabled");
    SetEnabled(false);
    return;
  }
  // The steps below need the controller and the collider, which is why both were checked first;
  // the body may still be null and is tested where it is used.
  rigid = carController->rigid;
  allWheelColliders.clear();
  for (Main_WheelCollider* w : carController->GetComponentsInChildren<Main_WheelCollider>(true))
    allWheelColliders.emplace_back(w);

  // Called for its side effect: it fills the cached table that GetGroundMaterialIndex and
  // isSkidding read.
  MainCarGroundMaterials();
  GetTerrainData();
  CheckBehavior();
  MainCar_Settings& settings = MainCarSettings();
  if (!settings.dontUseSkidmarks) FindSkidmarksManager();
  // The wheel's mass follows the body's: a body of 1500 gives each such wheel 100.
  if (settings.useFixedWheelColliders && rigid) wheelCollider()->mass = rigid->mass() / 15.0f;
  CreateAudio();
  if (!settings.dontUseAnyParticleEffects) CreateParticles();
  MakeModelPivot();

  // These flags are only switched on here; a flag authored as true on another wheel stays true.
  // The rear multiplier of 0.5 halves the pedal torque that StabilityBraking takes as its minimum.
  if (carController->overrideWheels) {
    if (IsFront()) {
      canSteer = true;
      canBrake = true;
      brakingMultiplier = 1.0f;
    }
    if (IsRear()) {
      canHandbrake = true;
      canBrake = true;
      brakingMultiplier = 0.5f;
    }
  }
}

void Main_WheelCollider::OnEnable() {
  // Subscribed only while enabled, with OnDisable as the matching removal. CheckBehavior needs
  // neither the controller nor anything else set by Start, so a change of behaviour may arrive
  // before Start has run.
  MainCar_Settings::OnBehaviorChanged.Add(this, &Main_WheelCollider::CheckBehavior);
}

void Main_WheelCollider::OnDisable() {
  MainCar_Settings::OnBehaviorChanged.Remove(this, &Main_WheelCollider::CheckBehavior);
}

void Main_WheelCollider::Update() {
  if (carController && carController->isActiveAndEnabled()) WheelAlign();
}

void Main_WheelCollider::FixedUpdate() {
  WheelCollider* wc = wheelCollider();
  if (!wc || !carController) return;
  isGrounded = wc->GetGroundHit(wheelHit);
  // Clearing the hit drops the last contact's slip, force and point. The zero point then makes
  // GetGroundMaterialIndex return entry 0 for a wheel in the air.
  if (!isGrounded) wheelHit = WheelHit{};
  // Must come before Frictions and the calls after it, which index the ground table with this
  // value without checking it again.
  groundIndex = GetGroundMaterialIndex();
  // Circumference times revolutions per hour, in km/h: a 0.35 m wheel at 500 rpm gives about 66.
  // Backward rotation is reported as 0.
  wheelRPM2Speed = std::max(0.0f, wc->radius * 6.28f * wc->rpm() * 60.0f / 1000.0f);

  // Evaluated every step, so a change of drive type takes effect while driving. BIASED powers all
  // wheels just as AWD does.
  if (carController->overrideWheels) {
    switch (carController->wheelTypeChoise) {
      case MainCarControllerVV3::WheelType::FWD:
        canPower = IsFront();
        break;
      case MainCarControllerVV3::WheelType::RWD:
        canPower = IsRear();
        break;
      case MainCarControllerVV3::WheelType::AWD:
      case MainCarControllerVV3::WheelType::BIASED:
        canPower = true;
        break;
    }
  }

  Frictions();
  SkidMarks();
  Audio();
  Particles();
  StabilityBraking();
}

// ---- model ----

void Main_WheelCollider::MakeModelPivot() {
  // Wraps the model in a pivot at the centre of its mesh bounds, so that WheelAlign turns it about
  // its middle even when the model's own origin lies elsewhere.
  Transform* model = wheelModel.get();
  if (!model) return;
  const Vec3 center = MainCar_Core::MeshBoundsCenter(*model);
  GameObject* pivot = world().CreateObject("Pivot_" + model->gameObject().name, model->parent());
  pivot->transform().SetPositionAndRotation(center, transform().rotation());
  const float outward = pivot->transform().localPosition().x > 0.0f ? 1.0f : -1.0f;
  // The model moves outward by offset before it is attached, and WheelAlign later places the pivot
  // inward by the same amount. The two cancel sideways, leaving the wheel in place while camber
  // tilts it about the inset point.
  model->SetPosition(model->position() + transform().right() * (offset * outward));
  model->SetParent(&pivot->transform(), true);
  // From here on wheelModel means the pivot, so a second call would wrap the pivot in another one.
  wheelModel = &pivot->transform();
}

void Main_WheelCollider::WheelAlign() {
  // Having no model switches off the whole component, not just the alignment.
  if (!wheelModel) {
    SetEnabled(false);
    return;
  }
  WheelCollider* wc = wheelCollider();
  if (!wc) return;
  Vec3 position;
  Quat rotation;
  wc->GetWorldPose(position, rotation);
  Transform& pivot = *wheelModel;
  const bool rightSide = transform().localPosition().x >= 0.0f;
  // The pose is written afresh from the collider every frame, so the camber turn below starts from
  // an untilted wheel and does not build up. Offset and camber are mirrored between sides; a local
  // x of exactly 0 counts as right.
  pivot.SetPositionAndRotation(position + transform().right() * (rightSide ? -offset : offset), rotation);
  pivot.RotateAround(pivot.position(), transform().forward(), rightSide ? camber : -camber);
}

// ---- friction ----

void Main_WheelCollider::CheckBehavior() {
  WheelCollider* wc = wheelCollider();
  if (!wc) return;
  // Starts from the collider's current curves so that values the preset does not cover, such as
  // stiffness, survive. Without a preset the curves are written back unchanged.
  forwardFrictionCurve = wc->forwardFriction;
  sidewaysFrictionCurve = wc->sidewaysFriction;
  if (const BehaviorType* p = MainCarSettings().selectedBehaviorType()) {
    forwardFrictionCurve = SetFrictionCurves(forwardFrictionCurve, p->forwardExtremumSlip, p->forwardExtremumValue,
                                             p->forwardAsymptoteSlip, p->forwardAsymptoteValue);
    sidewaysFrictionCurve = SetFrictionCurves(sidewaysFrictionCurve, p->sidewaysExtremumSlip, p->sidewaysExtremumValue,
                                              p->sidewaysAsymptoteSlip, p->sidewaysAsymptoteValue);
  }
  wc->forwardFriction = forwardFrictionCurve;
  wc->sidewaysFriction = sidewaysFrictionCurve;
}

// Works on a copy and replaces the four shape values only; the caller has to assign the result.
WheelFrictionCurve Main_WheelCollider::SetFrictionCurves(const WheelFrictionCurve& curve, float extremumSlip,
                                                         float extremumValue, float asymptoteSlip,
                                                         float asymptoteValue) {
  WheelFrictionCurve c = curve;
  c.extremumSlip = extremumSlip;
  c.extremumValue = extremumValue;
  c.asymptoteSlip = asymptoteSlip;
  c.asymptoteValue = asymptoteValue;
  return c;
}

void Main_WheelCollider::Frictions() {
  MainCar_GroundMaterials* table = MainCarGroundMaterials();
  if (!table || table->frictions.empty()) return;  // no table: the wheel keeps its authored grip
  // The index is in range here because GetGroundMaterialIndex returns 0 or a position inside the
  // table, and an empty table has already returned.
  const auto& ground = table->frictions[static_cast<size_t>(groundIndex)];
  // Pulling the handbrake past 0.75 takes a quarter of the sideways grip from the rear wheels,
  // which lets the tail slide.
  const float handbrakeFactor = (IsRear() && carController->handbrakeInput > 0.75f) ? 0.75f : 1.0f;
  // Stiffness is assigned from the table rather than scaled from its last value, so the factors do
  // not compound from step to step.
  forwardFrictionCurve.stiffness = ground.forwardStiffness;
  sidewaysFrictionCurve.stiffness = handbrakeFactor * ground.sidewaysStiffness * tractionHelpedSidewaysStiffness;
  const BehaviorType* preset = MainCarSettings().selectedBehaviorType();
  // Drift edits the curve fields only, so it has to run before they are copied to the collider.
  if (preset && preset->applyExternalWheelFrictions) Drift();
  WheelCollider* wc = wheelCollider();
  wc->forwardFriction = forwardFrictionCurve;
  wc->sidewaysFriction = sidewaysFrictionCurve;
  wc->wheelDampingRate = ground.damp;
  audioClip = ground.groundSound;
  audioVolume = ground.volume;
}

void Main_WheelCollider::Drift() {
  const Vec3 velocity = rigid ? rigid->velocity() : Vec3(0);
  const float sideways = Dot(velocity, transform().right());
  const float spin = wheelHit.forwardSlip;
  const float d = sideways * sideways / 10.0f + spin * spin;
  // Clamp lets the lower bound win when it is above the upper one, which pins the rear forward values.
  const bool front = IsFront();
  forwardFrictionCurve.extremumValue = Clamp(1.0f - d, front ? 0.5f : 1.0f, maxForwardStiffness);
  forwardFrictionCurve.asymptoteValue = Clamp(0.75f - d * 0.5f, front ? 0.5f : 1.2f, minForwardStiffness);
  sidewaysFrictionCurve.extremumValue = Clamp(1.0f - d, front ? 0.4f : 0.375f, maxSidewaysStiffness);
  sidewaysFrictionCurve.asymptoteValue = Clamp(0.75f - d * 0.5f, front ? 0.4f : 0.375f, minSidewaysStiffness);
}

// ---- slip, marks, sound, dust ----

void Main_WheelCollider::SkidMarks() {
  if (isGrounded) {
    wheelSlipAmountForward = std::fabs(wheelHit.forwardSlip);
    wheelSlipAmountSideways = std::fabs(wheelHit.sidewaysSlip);
  } else {
    wheelSlipAmountForward = 0.0f;
    wheelSlipAmountSideways = 0.0f;
  }
  // Moves totalSlip towards the average of both slips by a fraction of the gap: with a 0.02 s step
  // that is a tenth, so an average of 0.5 takes it from 0 to 0.05, then to 0.095. The clamp
  // prevents overshoot with long steps.
  totalSlip +=
      ((wheelSlipAmountForward + wheelSlipAmountSideways) / 2.0f - totalSlip) * Clamp01(5.0f * Time::fixedDeltaTime());
  // Placed after the smoothing because Audio, Particles and isSkidding need totalSlip even when
  // marks are turned off.
  if (MainCarSettings().dontUseSkidmarks) return;
  MainCar_GroundMaterials* table = MainCarGroundMaterials();
  // Marks need slip above the ground's threshold and a body moving faster than 1 m/s, so wheels
  // spinning on a standing vehicle leave none. Otherwise the trail is broken and the next slide
  // starts a new one.
  const bool sliding = table && !table->frictions.empty() &&
                       totalSlip > table->frictions[static_cast<size_t>(groundIndex)].slip && rigid &&
                       Magnitude(rigid->velocity()) > 1.0f;
  if (sliding)
    AddSkidMark();
  else
    lastSkidmark = -1;
}

int Main_WheelCollider::GetGroundMaterialIndex() const {
  // A zero point is what FixedUpdate leaves for a wheel without contact. This and the other early
  // exits fall back to entry 0.
  if (wheelHit.point == Vec3(0)) return 0;
  const MainCar_GroundMaterials* table = MainCarGroundMaterialsInstance;
  if (!table || !wheelHit.collider) return 0;
  const PhysicMaterial* material = wheelHit.collider->material.get();
  if (!material) return 0;
  const int count = static_cast<int>(table->frictions.size());
  int found = -1;
  for (int i = 0; i < count; ++i)
    if (table->frictions[static_cast<size_t>(i)].groundMaterial.get() == material) found = i;  // the later entry wins
  if (found >= 0) return found;

  // Reached only when no ground entry has the collider's material. A matching terrain entry then
  // chooses the ground from the texture layer painted under the wheel.
  int index = 0;
  for (const auto& terrain : table->terrainFrictions) {
    if (terrain.groundMaterial.get() != material || mSplatmapData.empty()) continue;
    const Vec2 cell = ConvertToSplatMapCoordinate(transform().position());
    const int column = static_cast<int>(cell.x);
    const int row = static_cast<int>(cell.y);
    const int layers = static_cast<int>(mNumTextures);
    // A wheel beyond the map's edge skips this entry, which keeps the read below inside the array.
    if (column < 0 || row < 0 || column >= alphamapWidth || row >= alphamapHeight || layers <= 0) continue;
    int layer = 0;
    // Weights are stored row by row with all layers of a cell side by side. In a map 512 wide with
    // 4 layers, column 3 of row 2 starts at (2 * 512 + 3) * 4 = 4108.
    const size_t base = (static_cast<size_t>(row) * static_cast<size_t>(alphamapWidth) + static_cast<size_t>(column)) *
                        static_cast<size_t>(layers);
    // The highest-numbered layer with any weight is taken, whatever its share: weights of 0.9, 0.1
    // and 0 select layer 1.
    for (int j = 0; j < layers; ++j)
      if (mSplatmapData[base + static_cast<size_t>(j)] > 0.0f) layer = j;
    if (layer < static_cast<int>(terrain.splatmapIndexes.size())) {
      const int mapped = terrain.splatmapIndexes[static_cast<size_t>(layer)].index;
      // A mapped index outside the table becomes 0, so callers can index the table directly.
      index = (mapped >= 0 && mapped < count) ? mapped : 0;
    }
  }
  return index;
}

void Main_WheelCollider::GetTerrainData() {
  // Only the terrain active when Start runs is read, and its weights are kept as a copy;
  // GetGroundMaterialIndex does not look at later changes to them.
  Terrain* terrain = Terrain::activeTerrain;
  if (!terrain || !terrain->terrainData) return;
  mTerrainData = terrain->terrainData;
  alphamapWidth = mTerrainData->alphamapWidth();
  alphamapHeight = mTerrainData->alphamapHeight();
  const size_t cells = static_cast<size_t>(alphamapWidth) * static_cast<size_t>(alphamapHeight);
  mSplatmapData = cells > 0 ? mTerrainData->GetAlphamaps(0, 0, alphamapWidth, alphamapHeight) : std::vector<float>();
  // The layer count is derived from the array: 1048576 weights over 512 * 512 cells give 4. The
  // test on cells avoids dividing by zero for an empty map.
  mNumTextures = cells > 0 ? static_cast<float>(mSplatmapData.size() / cells) : 0.0f;
}

Vec2 Main_WheelCollider::ConvertToSplatMapCoordinate(const Vec3& position) const {
  if (!mTerrainData) return Vec2(0);
  // Positions are measured from the terrain's corner: 250 m into a 1000 m terrain with a map 512
  // wide is column 128.
  const Vec3 corner = Terrain::activeTerrain ? Terrain::activeTerrain->GetPosition() : Vec3(0);
  const Vec3& size = mTerrainData->size();
  // Truncated toward zero, as map cells are addressed.
  const float column = std::trunc((position.x - corner.x) / size.x * static_cast<float>(alphamapWidth));
  const float row = std::trunc((position.z - corner.z) / size.z * static_cast<float>(alphamapHeight));
  return Vec2(column, row);
}

// ---- torque, brake, steering ----

void Main_WheelCollider::ApplyMotorTorque(float torque) {
  WheelCollider* wc = wheelCollider();
  if (!wc || !carController) return;
  MainCarControllerVV3& vehicle = *carController;
  if (vehicle.TCS) {
    // Traction control stays out below 100 rpm in either direction, so it does not weaken the pull
    // from a standstill.
    if (std::fabs(wc->rpm()) >= 100.0f) {
      const MainCar_GroundMaterials* table = MainCarGroundMaterials();
      const float groundSlip =
          (table && !table->frictions.empty()) ? table->frictions[static_cast<size_t>(groundIndex)].slip : 0.25f;
      const float s = wheelHit.forwardSlip;
      // For forward torque, slip above the ground's threshold cuts torque in proportion: 400 with
      // slip 0.5 and strength 0.5 loses 100. Slip between 0 and the threshold changes nothing, and
      // negative slip reduces torque without setting the flag.
      if (s > groundSlip) {
        vehicle.TCSAct = true;
        torque -= std::max(0.0f, s * torque * vehicle.TCSStrength);
      } else {
        vehicle.TCSAct = false;
        torque += std::min(0.0f, s * torque * vehicle.TCSStrength);
      }
    } else {
      vehicle.TCSAct = false;
    }
  }
  // Applied after traction control so that overspeed or a stopped engine has the last word.
  if (OverTorque()) torque = 0.0f;
  // Torques of 1 or less in size are treated as none, so small leftovers do not drive the wheel.
  wc->motorTorque = std::fabs(torque) > 1.0f ? torque : 0.0f;
}

void Main_WheelCollider::ApplyBrakeTorque(float torque) {
  WheelCollider* wc = wheelCollider();
  if (!wc || !carController) return;
  MainCarControllerVV3& vehicle = *carController;
  // With the handbrake above 0.1 the anti-lock step is skipped and the wheel is allowed to lock.
  if (vehicle.ABS && vehicle.handbrakeInput <= 0.1f) {
    // Clamp01 makes any torque of 1 or more count as 1, so slip alone decides: 0.4 against a
    // threshold of 0.35 releases the brake. The release lasts until the next call, which judges
    // the slip again.
    if (Clamp01(torque) * std::fabs(wheelHit.forwardSlip) >= vehicle.ABSThreshold) {
      vehicle.ABSAct = true;
      torque = 0.0f;
    } else {
      vehicle.ABSAct = false;
    }
  }
  wc->brakeTorque = std::fabs(torque) > 1.0f ? torque : 0.0f;
}

void Main_WheelCollider::ApplySteering(float steerInput, float angle) {
  WheelCollider* wc = wheelCollider();
  if (!wc) return;
  // Scales the factors by the requested angle; the scale is 1 near 22.5 degrees. At 40 degrees it
  // is about 1.78, so full input turns the inner wheel about 46 degrees and the outer about 37.
  // Positive input makes the right wheel the inner one.
  const float a = angle * kDeg2Rad * 2.55f;
  const bool rightSide = transform().localPosition().x >= 0.0f;
  if (steerInput > 0.0f)
    wc->steerAngle = steerInput * (rightSide ? kInnerWheelFactor : kOuterWheelFactor) * a;
  else if (steerInput < 0.0f)
    wc->steerAngle = steerInput * (rightSide ? kOuterWheelFactor : kInnerWheelFactor) * a;
  else
    wc->steerAngle = 0.0f;
}

bool Main_WheelCollider::OverTorque() const {
  return carController && (carController->speed > carController->maxspeed || !carController->engineRunning);
}

// Tells whether any wheel of the vehicle slides, not just this one, with every wheel measured
// against the threshold of the ground under this wheel.
bool Main_WheelCollider::isSkidding() const {
  const MainCar_GroundMaterials* table = MainCarGroundMaterialsInstance;
  if (!table || table->frictions.empty()) return false;
  const float limit = table->frictions[static_cast<size_t>(groundIndex)].slip;
  for (const auto& w : allWheelColliders)
    if (w && w->totalSlip > limit) return true;
  return false;
}

void Main_WheelCollider::StabilityBraking() {
  MainCarControllerVV3& vehicle = *carController;
  if (!vehicle.isActiveAndEnabled() || !vehicle.ESP || vehicle.handbrakeInput >= 0.5f) return;
  // Each wheel carries out its own share of the stability control's single-wheel braking, never less
  // than the driver's pedal asks of it.
  const float b = vehicle.brakeTorque * vehicle.ESPStrength;
  // ApplyBrakeTorque replaces the collider's torque rather than adding to it, so the pedal's share
  // has to be included in the value passed.
  const float pedal = canBrake ? vehicle.brakeInput * vehicle.brakeTorque * brakingMultiplier : 0.0f;
  // The slip's sign picks the side. With b at 1000 and a rearSlip of -0.2, the front left wheel
  // gets at least 200 and the front right only the pedal's torque. Oversteer does the same at the
  // rear with frontSlip.
  if (vehicle.underSteering) {
    if (IsFrontLeft()) ApplyBrakeTorque(std::max(pedal, b * std::max(0.0f, -vehicle.rearSlip)));
    if (IsFrontRight()) ApplyBrakeTorque(std::max(pedal, b * std::max(0.0f, vehicle.rearSlip)));
  }
  if (vehicle.overSteering) {
    if (IsRearLeft()) ApplyBrakeTorque(std::max(pedal, b * std::max(0.0f, -vehicle.frontSlip)));
    if (IsRearRight()) ApplyBrakeTorque(std::max(pedal, b * std::max(0.0f, vehicle.frontSlip)));
  }
}

// ---- sound and dust ----

void Main_WheelCollider::CreateAudio() {
  MainCar_Settings& settings = MainCarSettings();
  audioSource = NewAudioSource(settings.audioMixer.asset, carController->gameObject(), "Skid Sound AudioSource", 5.0f,
                               50.0f, 0.0f, audioClip.asset, true, true, false);
  // The source belongs to the vehicle's object, so it is moved to the wheel for the sound to come
  // from there.
  if (audioSource) audioSource->transform().SetPosition(transform().position());
}

void Main_WheelCollider::Audio() {
  AudioSource* source = audioSource.get();
  MainCar_GroundMaterials* table = MainCarGroundMaterials();
  if (source && table && !table->frictions.empty()) {
    if (totalSlip > table->frictions[static_cast<size_t>(groundIndex)].slip) {
      // Frictions may have changed audioClip for new ground, so the source is updated only when
      // the clip differs; the next line starts it if it is not playing.
      if (source->clip != audioClip.asset) source->clip = audioClip.asset;
      if (!source->isPlaying() && source->clip) source->Play();
      if (rigid && Magnitude(rigid->velocity()) > 1.0f) {
        // A totalSlip of 0.6 with a ground volume of 0.5 gives volume 0.3 and pitch 0.94, so
        // heavier slides sound louder and slightly lower.
        source->volume = Clamp01(totalSlip) * audioVolume;
        source->pitch = 1.0f - 0.2f * Clamp01(source->volume);
      } else {
        source->volume = 0.0f;
      }
    } else {
      source->volume = 0.0f;
      if (source->isPlaying()) source->Stop();
    }
  }

  // A sudden rise of the suspension force is a bump worth hearing.
  bumpForce = wheelHit.force - oldForce;
  const auto& bumpClip = MainCarSettings().bumpClip;
  // The level passed grows from 0 at a rise of 5000 to 1 at 8000; a rise of 6500 gives 0.5. A new
  // source is created for every bump.
  if (bumpForce >= 5000.0f && bumpClip) {
    AudioSource* bump =
        NewAudioSource(MainCarSettings().audioMixer.asset, carController->gameObject(), "Bump Sound AudioSource", 5.0f,
                       50.0f, (bumpForce - 5000.0f) / 3000.0f, bumpClip.asset, false, true, true);
    bump->pitch = Random::Range(0.9f, 1.1f);
  }
  // Stored on every step, bump or not, so that bumpForce is the change over a single step.
  oldForce = wheelHit.force;
}

void Main_WheelCollider::CreateParticles() {
  allWheelParticles.clear();
  MainCar_GroundMaterials* table = MainCarGroundMaterials();
  if (!table) return;
  // One slot per ground entry, kept in step with the table even where an entry has no emitter.
  for (const auto& ground : table->frictions)
    allWheelParticles.emplace_back(CloneEmitter(ground.groundParticles, transform()));
}

void Main_WheelCollider::Particles() {
  if (MainCarSettings().dontUseAnyParticleEffects) return;
  MainCar_GroundMaterials* table = MainCarGroundMaterials();
  if (!table || table->frictions.empty()) return;
  const bool sliding = totalSlip > table->frictions[static_cast<size_t>(groundIndex)].slip;
  for (size_t i = 0; i < allWheelParticles.size(); ++i) {
    // At most one emitter runs at a time. Going through all slots also turns off the emitter of
    // the ground the wheel has just left.
    emission = sliding && static_cast<int>(i) == groundIndex;
    SetEmission(allWheelParticles[i], emission);
  }
}

// ---- hooks filled by the skid marks ----

void Main_WheelCollider::FindSkidmarksManager() {
  // An existing manager is preferred, so wheels share one set of mark renderers instead of each
  // creating its own.
  skidmarksManager = world().FindObjectOfType<Main_SkidmarksManager>();
  if (skidmarksManager) return;
  const std::string& path = MainCarSettings().skidmarksManager;
  GameObject* source = path.empty() ? nullptr : Resources::LoadTemplate(world(), path).ValueOr(nullptr);
  if (!source) return;  // no template: this wheel leaves no marks
  GameObject* manager = world().Instantiate(*source, Vec3(0.0f), IdentityQuat());
  skidmarksManager = manager->GetComponent<Main_SkidmarksManager>();
  if (!skidmarksManager) Log::Warning("skid-mark manager template \"" + path + "\" has no Main_SkidmarksManager");
}

void Main_WheelCollider::AddSkidMark() {
  Main_SkidmarksManager* manager = skidmarksManager.get();
  MainCar_GroundMaterials* table = MainCarGroundMaterials();
  // Forgetting the section number makes the next mark start a new trail. An empty table needs no
  // test here, because SkidMarks calls this only after finding entries.
  if (!manager || !table || !rigid) {
    lastSkidmark = -1;
    return;
  }
  // Placed ahead by two steps of the body's motion: the mark is drawn after the body has moved on.
  const float slip = table->frictions[static_cast<size_t>(groundIndex)].slip;
  // At 20 m/s with a 0.02 s step the mark lies 0.8 m ahead of the contact point. Its darkness is
  // the slip above the threshold, so 0.6 on ground with 0.25 gives 0.35. The returned number links
  // the next section to this one.
  lastSkidmark = manager->AddSkidMark(wheelHit.point + rigid->velocity() * (2.0f * Time::fixedDeltaTime()),
                                      wheelHit.normal, totalSlip - slip, lastSkidmark, groundIndex);
}
