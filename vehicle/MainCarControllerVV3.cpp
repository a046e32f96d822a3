/*
 * Drives one car from pedal and steering values to wheel torque, braking and body forces. Update
 * gathers the inputs and applies the cuts that override them; FixedUpdate then derives engine
 * speed, feeds the wheels, and runs gearbox, clutch, rev limiter and assists. The two sides meet
 * in shared fields such as throttleInput, clutchInput, direction and cutGas, so a value set late
 * in one physics step acts in the next step or frame. Gear changes and delayed engine starts are
 * coroutines, and changingGear marks the time a change takes. Awake must run first, since it
 * collects the wheels, the gear table and the unmodified steering angle.
 */
#include "vehicle/MainCarControllerVV3.h"

#include <cmath>
#include <limits>
#include <string>

#include "platform/audio/AudioClip.h"
#include "platform/audio/AudioSource.h"
#include "platform/input/InputModule.h"
#include "platform/physics/Collision.h"
#include "platform/physics/RigidBody.h"
#include "platform/physics/WheelCollider.h"
#include "vehicle/MainCar.h"
#include "vehicle/MainCar_Damage.h"
#include "vehicle/MainCar_InputManager.h"
#include "vehicle/MainCar_Settings.h"
#include "vehicle/MainCar_VehicleAudio.h"
#include "vehicle/Main_WheelCollider.h"

using namespace platform;

// These events are static, so one subscription hears every vehicle. Spawning is announced only for
// vehicles without an external controller, while destruction is announced for both kinds.
Event<MainCarControllerVV3*> MainCarControllerVV3::OnMainCarPlayerSpawned;
Event<MainCarControllerVV3*> MainCarControllerVV3::OnMainCarPlayerDestroyed;
Event<MainCarControllerVV3*, const Collision&> MainCarControllerVV3::OnMainCarPlayerCollision;

namespace {

// Gear ratios by gear count, first gear first; counts above eight get ratio 0 for every gear.
float GearRatio(int totalGears, int index) {
  static const float k1[] = {1.0f};
  static const float k2[] = {2.0f, 1.0f};
  static const float k3[] = {2.0f, 1.5f, 1.0f};
  static const float k4[] = {2.86f, 1.62f, 1.0f, 0.72f};
  static const float k5[] = {4.23f, 2.52f, 1.66f, 1.22f, 1.0f};
  static const float k6[] = {4.35f, 2.5f, 1.66f, 1.23f, 1.0f, 0.85f};
  static const float k7[] = {4.5f, 2.5f, 1.66f, 1.23f, 1.0f, 0.9f, 0.8f};
  static const float k8[] = {4.6f, 2.5f, 1.86f, 1.43f, 1.23f, 1.05f, 0.9f, 0.72f};
  // The null first entry lets the gear count index the table directly, and the range check below
  // keeps it from being read. GearRatio(4, 1) gives 1.62.
  static const float* const kTables[] = {nullptr, k1, k2, k3, k4, k5, k6, k7, k8};
  if (totalGears < 1 || totalGears > 8 || index < 0 || index >= totalGears) return 0.0f;
  return kTables[totalGears][index];
}

}  // namespace

// ---- properties ----

MainCar_Settings& MainCarControllerVV3::MainCarSettings() {
  // Looked up on first use and then kept, so later calls cost one pointer test. The fallback
  // object is cached in the same way when no asset is found.
  if (!MainCarSettingsInstance) {
    MainCarSettingsInstance = MainCar_Settings::Instance();
    if (!MainCarSettingsInstance) MainCarSettingsInstance = &MainCar_Settings::Fallback();
  }
  return *MainCarSettingsInstance;
}

bool MainCarControllerVV3::runEngineAtAwake() { return MainCarSettings().runEngineAtAwake; }
// A vehicle with an external controller gets automatic reverse and automatic gears whatever the
// settings say, since it has no driver pressing shift keys.
bool MainCarControllerVV3::autoReverse() { return externalController || MainCarSettings().autoReverse; }
bool MainCarControllerVV3::automaticGear() { return externalController || MainCarSettings().useAutomaticGear; }

// ---- lifecycle ----

void MainCarControllerVV3::Awake() {
  MainCar_Settings& settings = MainCarSettings();
  if (settings.overrideFixedTimeStep) Time::SetFixedDeltaTime(settings.fixedTimeStep);

  rigid = GetComponent<RigidBody>();
  if (rigid)
    rigid->maxAngularVelocity = settings.maxAngularVelocity;
  else
    Log::Error("MainCarControllerVV3 on \"" + gameObject().name + "\" has no RigidBody: the vehicle cannot move");

  // Clamped before InitGears below reads it, so the first gear table already uses the limited
  // value.
  gearShiftingThreshold = Clamp(gearShiftingThreshold, 0.25f, 1.0f);
  engineInertia = Clamp(engineInertia, 0.02f, 0.4f);

  if (autoGenerateEngineRPMCurve) CreateEngineCurve();

  allWheelColliders.clear();
  for (Main_WheelCollider* w : GetComponentsInChildren<Main_WheelCollider>(true)) allWheelColliders.emplace_back(w);

  // The sub-step counts are one setting of the whole vehicle, given through any one of its wheels.
  for (auto& w : allWheelColliders) {
    if (WheelCollider* wc = w ? w->wheelCollider() : nullptr) {
      wc->ConfigureVehicleSubsteps(configureVehicleSubsteps.speedThreshold,
                                   configureVehicleSubsteps.stepsBelowThreshold,
                                   configureVehicleSubsteps.stepsAboveThreshold);
      break;
    }
  }

  if (FrontLeftWheelCollider) FrontLeftWheelCollider->wheelModel = FrontLeftWheelTransform;
  if (FrontRightWheelCollider) FrontRightWheelCollider->wheelModel = FrontRightWheelTransform;
  if (RearLeftWheelCollider) RearLeftWheelCollider->wheelModel = RearLeftWheelTransform;
  if (RearRightWheelCollider) RearRightWheelCollider->wheelModel = RearRightWheelTransform;
  // Extra wheels and their models are paired by index. A wheel with no matching transform keeps
  // the wheelModel it already has.
  for (size_t i = 0; i < ExtraRearWheelsCollider.size(); ++i)
    if (ExtraRearWheelsCollider[i] && i < ExtraRearWheelsTransform.size())
      ExtraRearWheelsCollider[i]->wheelModel = ExtraRearWheelsTransform[i];

  // Keeps the authored low-speed angle. Engine() overwrites steerAngle on every physics step and
  // blends from this copy, so without it the reduction would compound from step to step.
  orgSteerAngle = steerAngle;

  allContactParticles = world().CreateObject("All Contact Particles", &transform());

  InitGears();
  CreateAudios();
  if (useDamage) InitDamage();
  CheckBehavior();

  // Sets the fields directly, so the engine runs from the first frame without the one-second delay
  // or the start sound.
  if (runEngineAtAwake() || externalController) {
    engineRunning = true;
    fuelInput = 1.0f;
  }
}

void MainCarControllerVV3::OnEnable() {
  StartCoroutine(AnnounceSpawn());
  // Paired with the Remove in OnDisable, so the event does not call into a vehicle that is
  // disabled or gone.
  MainCar_Settings::OnBehaviorChanged.Add(this, &MainCarControllerVV3::CheckBehavior);
}

void MainCarControllerVV3::OnDisable() {
  MainCar_Settings::OnBehaviorChanged.Remove(this, &MainCarControllerVV3::CheckBehavior);
}

void MainCarControllerVV3::OnDestroy() {
  OnMainCarPlayerDestroyed.Invoke(this);
  // Any followed vehicle may carry the rig (hood and wheel views ride inside it), parked ones too.
  if (detachCameraRigHook) detachCameraRigHook(*this);
}

// Waits for the end of the frame before reading externalController, so code that marks the vehicle
// as externally driven during its spawn frame still suppresses the event.
Routine MainCarControllerVV3::AnnounceSpawn() {
  co_await EndOfFrame{};
  if (!externalController) OnMainCarPlayerSpawned.Invoke(this);
}

// ---- every frame ----

void MainCarControllerVV3::Update() {
  // Inputs must come first: the lines after it cut or adjust what it has just written. They also
  // apply to an external controller's values, for which Inputs returns early.
  Inputs();
  // With no fuel feed the pedal has no effect, so a stopped engine cannot drive the wheels.
  if (fuelInput <= 0.0f) throttleInput = 0.0f;
  if (changingGear || cutGas) throttleInput = 0.0f;
  // Boost passes only with NOS enabled, at least 5 units left and the throttle at 0.75 or more. It
  // is zeroed here because Wheels() multiplies torque by 1 + boostInput without further checks.
  if (!(useNOS && NoS >= 5.0f && throttleInput >= 0.75f)) boostInput = 0.0f;
  // Adds steering in proportion to the rear slip found by DriftVariables. A driftAngle of 0.3 with
  // a factor of 0.5 adds 0.15, and the clamp below keeps the sum within full lock.
  if (useCounterSteering) steerInput += driftAngle * counterSteeringFactor;
  steerInput = Clamp(steerInput, -1.0f, 1.0f);
  if (!externalController) AutomaticReverse();
  Audio();
  ResetCar();
  if (useDamage) Repair();
  OtherVisuals();
  const float dt = Time::deltaTime();
  indicatorTimer += dt;
  // Measures how long the car has been under throttle, for Clutch(). Full throttle fills it in one
  // second and half throttle in two; below 0.1 it drains at one unit per second. The 0.25 that
  // Clutch() waits for thus takes a quarter second at full throttle.
  launched = Clamp(launched + (throttleInput >= 0.1f ? throttleInput * dt : -dt), 0.0f, 1.0f);
}

void MainCarControllerVV3::Inputs() {
  if (externalController) return;  // the AI driver or replay writes the input fields itself
  // A vehicle nobody controls gets its pedals released and the handbrake set, so it stays parked.
  // Returning here also skips the light, engine and gear commands and permanentGas.
  if (!canControl) {
    throttleInput = 0.0f;
    brakeInput = 0.0f;
    steerInput = 0.0f;
    boostInput = 0.0f;
    handbrakeInput = 1.0f;
    return;
  }
  inputs = &MainCar_InputManager::GetInputs();
  const bool gasCut = changingGear || cutGas;
  // With manual or semi-automatic gears the pedals keep their meaning in reverse, so the throttle
  // drives the car backwards.
  if (!automaticGear() || semiAutomaticGear) {
    throttleInput = gasCut ? 0.0f : Clamp01(inputs->throttleInput);
    brakeInput = Clamp01(inputs->brakeInput);
  } else {
    // The automatic gearbox swaps the pedals in reverse and in neutral.
    const bool forward = direction == 1;
    // In reverse a brake pedal at 0.8 becomes throttleInput 0.8, which Wheels() multiplies by
    // direction -1 to push the car backwards. The throttle pedal becomes the brake in the same
    // way.
    throttleInput = gasCut ? 0.0f : Clamp01(forward ? inputs->throttleInput : inputs->brakeInput);
    // The rev limiter's cut releases the brake value as well, while a gear change leaves it in
    // force.
    brakeInput = cutGas ? 0.0f : Clamp01(forward ? inputs->brakeInput : inputs->throttleInput);
  }
  steerInput = inputs->steerInput;
  handbrakeInput = inputs->handbrakeInput;
  boostInput = inputs->boostInput;
  // Called last because permanentGas must override the throttle computed above.
  GetExternalInputs();
}

void MainCarControllerVV3::GetExternalInputs() {
  MainCar_Settings& s = MainCarSettings();
  const MainCar_InputBindings* b = nullptr;
  // The assignment inside the condition makes this branch run only when bindings exist, so b is
  // not null inside it. Without bindings no commands are read, but permanentGas at the end still
  // applies.
  if (s.controllerType == MainCar_Settings::ControllerType::Keyboard && (b = MainCar_InputManager::GetBindings(s))) {
    InputModule& in = *b->module;
    // Low beams toggle on each press, while high beams below stay on only as long as the key is
    // held.
    if (in.GetKeyDown(s.lowBeamHeadlightsKB)) lowBeamHeadLightsOn = !lowBeamHeadLightsOn;
    if (in.GetKeyDown(s.highBeamHeadlightsKB))
      highBeamHeadLightsOn = true;
    else if (in.GetKeyUp(s.highBeamHeadlightsKB))
      highBeamHeadLightsOn = false;
    if (in.GetKeyDown(s.startEngineKB)) KillOrStartEngine();
    if (in.GetKeyDown(s.trailerAttachDetach)) DetachTrailer();
    // Pressing the active side again switches the indicators off; pressing another one switches
    // straight over to it.
    if (in.GetKeyDown(s.rightIndicatorKB))
      indicatorsOn = indicatorsOn != IndicatorsOn::Right ? IndicatorsOn::Right : IndicatorsOn::Off;
    if (in.GetKeyDown(s.leftIndicatorKB))
      indicatorsOn = indicatorsOn != IndicatorsOn::Left ? IndicatorsOn::Left : IndicatorsOn::Off;
    if (in.GetKeyDown(s.hazardIndicatorKB))
      indicatorsOn = indicatorsOn != IndicatorsOn::All ? IndicatorsOn::All : IndicatorsOn::Off;
    if (in.GetKeyDown(s.NGear))
      NGear = true;
    else if (in.GetKeyUp(s.NGear))
      NGear = false;
    if (!automaticGear()) {
      if (in.GetKeyDown(s.shiftGearUp)) GearShiftUp();
      if (in.GetKeyDown(s.shiftGearDown)) GearShiftDown();
    }
  } else if (s.controllerType == MainCar_Settings::ControllerType::XBox360One &&
             (b = MainCar_InputManager::GetBindings(s))) {
    InputModule& in = *b->module;
    if (in.GetButtonDown(b->xboxLowBeam)) lowBeamHeadLightsOn = !lowBeamHeadLightsOn;
    if (in.GetButtonDown(b->xboxHighBeam))
      highBeamHeadLightsOn = true;
    else if (in.GetButtonUp(b->xboxHighBeam))
      highBeamHeadLightsOn = false;
    if (in.GetButtonDown(b->xboxStartEngine)) KillOrStartEngine();
    if (in.GetButtonDown(b->xboxTrailer)) DetachTrailer();
    // Continuous: the hazard direction overrides the indicator direction; releasing both turns them off.
    if (in.GetAxis(b->xboxHazard) >= 0.5f)
      indicatorsOn = IndicatorsOn::All;
    else if (in.GetAxis(b->xboxIndicator) >= 0.5f)
      indicatorsOn = IndicatorsOn::Right;
    else if (in.GetAxis(b->xboxIndicator) <= -0.5f)
      indicatorsOn = IndicatorsOn::Left;
    else
      indicatorsOn = IndicatorsOn::Off;
    if (!automaticGear()) {
      if (in.GetButtonDown(b->xboxShiftUp)) GearShiftUp();
      if (in.GetButtonDown(b->xboxShiftDown)) GearShiftDown();
    }
  }
  // Other families read no commands here: touch controls and the dashboard call the vehicle themselves.
  if (permanentGas) throttleInput = 1.0f;
}

void MainCarControllerVV3::AutomaticReverse() {
  if (!rigid) return;
  // Speed along the car's own forward axis in metres per second, negative when rolling backwards.
  // Using the total speed would hide the direction.
  const float forwardVelocity = transform().InverseTransformDirection(rigid->velocity()).z;
  const bool automatic = automaticGear() && !semiAutomaticGear;
  // Reverse needs a nearly full brake pedal while the car moves forward at less than 1 m/s. The
  // changingGear test keeps a held pedal from starting another change on each frame of the shift
  // delay.
  if (brakeInput > 0.9f && forwardVelocity < 1.0f && canGoReverseNow && automatic && !changingGear && direction != -1) {
    StartCoroutine(ChangeGear(-1));
  } else if (throttleInput < 0.1f && !cutGas && forwardVelocity > -1.0f && direction == -1 && !changingGear &&
             automatic) {
    // A throttle the rev limiter cut (wheelspin backwards) is not the driver letting go of the pedal.
    StartCoroutine(ChangeGear(0));
  }
}

void MainCarControllerVV3::ResetCar() {
  // Waits for a nearly stopped, non-kinematic body, so a car still tumbling at 5 km/h or more is
  // left to the physics.
  if (!rigid || speed >= 5.0f || rigid->isKinematic() || !MainCarSettings().autoReset) return;
  const Vec3 euler = EulerAngles(transform().rotation());
  // Roll wraps at 360 degrees, so 60 to 300 means tilted by more than 60 degrees to either side. A
  // lean of -70 reads as 290 and counts; one of -30 reads as 330 and does not.
  if (!(euler.z > 60.0f && euler.z < 300.0f)) return;
  resetTime += Time::deltaTime();
  if (resetTime > 3.0f) {
    // Lifts the car by 3 units so it drops clear of the ground, and keeps the heading while
    // removing pitch and roll.
    transform().SetPositionAndRotation(transform().position() + Vec3(0, 3, 0), Euler(0, euler.y, 0));
    resetTime = 0.0f;
  }
}

// ---- every physics step ----

void MainCarControllerVV3::FixedUpdate() {
  if ((autoGenerateEngineRPMCurve && oldEngineTorque != maxEngineTorque) || oldMaxTorqueAtRPM != maxEngineTorqueAtRPM ||
      oldMinEngineRPM != minEngineRPM || oldMaxEngineRPM != maxEngineRPM)
    CreateEngineCurve();
  // The values are recorded after the comparison, so one change causes one rebuild instead of one
  // per step.
  oldEngineTorque = maxEngineTorque;
  oldMaxTorqueAtRPM = maxEngineTorqueAtRPM;
  oldMinEngineRPM = minEngineRPM;
  oldMaxEngineRPM = maxEngineRPM;

  // With totalGears at 0 the rebuild gives an empty table again and is retried on each step. The
  // flag holds the log to one warning until a table exists.
  if (gears.empty()) {
    if (!gearTableWarned_) {
      Log::Warning("Gear can not be 0! Recreating gears...");
      gearTableWarned_ = true;
    }
    InitGears();
  }
  if (!gears.empty()) gearTableWarned_ = false;

  // Counted before Engine, Wheels, Clutch and RevLimiter, which divide by it. They use at least 1,
  // so a car with no powered wheels does not divide by zero.
  poweredWheels = 0;
  for (auto& w : allWheelColliders)
    if (w && w->canPower) ++poweredWheels;

  // Runs before Wheels() because it sets the engine speed and steering angle used there. The
  // clutch is updated later, so both calls work with the previous step's clutchInput.
  Engine();
  EngineSounds();
  Wheels();
  // Without control no gear is changed here, and clutchInput keeps its last value.
  if (canControl) {
    GearBox();
    Clutch();
  }
  AntiRollBars();

  // One airborne wheel makes the whole vehicle count as not grounded. With no wheels at all the
  // value stays true.
  bool allGrounded = true;
  for (auto& w : allWheelColliders)
    if (w && !w->isGrounded) allGrounded = false;
  isGrounded = allGrounded;

  DriftVariables();
  // Sets cutGas after the wheels have received their torque, so the cut acts through the next
  // Update, which zeroes the throttle, and the next Clutch(), which opens the clutch.
  RevLimiter();
  Turbo();
  NOS();
  if (useFuelConsumption) Fuel();
  if (useEngineHeat) EngineHeat();
  if (steeringHelper) SteerHelper();
  if (tractionHelper) TractionHelper();
  if (angularDragHelper) AngularDragHelper();
  if (ESP) {
    ESPCheck(FrontLeftWheelCollider && FrontLeftWheelCollider->wheelCollider()
                 ? FrontLeftWheelCollider->wheelCollider()->steerAngle
                 : 0.0f);
  } else {
    // Switched off while acting: nothing else clears the flags, and they hold the pedal back.
    underSteering = overSteering = ESPAct = false;
  }
  const BehaviorType* preset = MainCarSettings().selectedBehaviorType();
  if (preset && preset->applyRelativeTorque && RearLeftWheelCollider && RearLeftWheelCollider->isGrounded)
    PresetRelativeTorque();

  if (rigid) {
    if (COM) {
      // A marker right under the root needs no world-space round trip (and its float noise).
      const Vec3 local =
          COM->parent() == &transform() ? COM->localPosition() : transform().InverseTransformPoint(COM->position());
      rigid->SetCenterOfMass(local);
    }
    // Downforce grows linearly with speed in km/h and acts along the car's own down axis. At 100
    // km/h a downForce of 25 gives 2500.
    rigid->AddRelativeForce(Vec3(0, -1, 0) * (speed * downForce));
  }
}

void MainCarControllerVV3::PlayRandomClip(AudioSource& source, const std::vector<AssetRef<AudioClip>>& clips) {
  // An empty list leaves the source as it was. A list entry without a clip clears the source's
  // clip and plays nothing.
  if (clips.empty()) return;
  source.clip = clips[static_cast<size_t>(Random::Range(0, static_cast<int>(clips.size())))].asset;
  if (source.clip) source.Play();
}

// Returns a signed sum, not an average: wheels turning backwards count negative. The callers
// divide by the powered wheel count and take the absolute value.
float MainCarControllerVV3::PoweredWheelsRPM() const {
  float sum = 0.0f;
  for (const auto& w : allWheelColliders)
    if (w && w->canPower)
      if (const WheelCollider* wc = w->wheelCollider()) sum += wc->rpm();
  return sum;
}

// True when the stability control handles this wheel's brakes, in which case Wheels() withholds
// the pedal. Understeer claims the two front wheels and oversteer the two rear ones. The flags
// come from the previous step's ESPCheck, and a handbrake at 0.5 or more overrides them.
bool MainCarControllerVV3::StabilityBrakes(const Main_WheelCollider& wheel) const {
  if (!ESPAct || !ESP || handbrakeInput >= 0.5f) return false;
  const bool front = FrontLeftWheelCollider == &wheel || FrontRightWheelCollider == &wheel;
  const bool rear = RearLeftWheelCollider == &wheel || RearRightWheelCollider == &wheel;
  return (underSteering && front) || (overSteering && rear);
}

// An index outside the table gives ratio 0, which means no drive torque rather than a read past
// the end.
float MainCarControllerVV3::CurrentGearRatio() const {
  if (currentGear < 0 || currentGear >= static_cast<int>(gears.size())) return 0.0f;
  return gears[static_cast<size_t>(currentGear)].maxRatio;
}

void MainCarControllerVV3::Engine() {
  const float dt = Time::fixedDeltaTime();
  speed = rigid ? Magnitude(rigid->velocity()) * 3.6f : 0.0f;
  // Blends from the authored angle to the high-speed one. With 40 degrees at rest and 10 at 100
  // km/h, 50 km/h gives 25. A reference speed of 0 or less applies the high-speed angle at once.
  const float steerBlend = highspeedsteerAngleAtspeed > 0.0f ? Clamp01(speed / highspeedsteerAngleAtspeed) : 1.0f;
  steerAngle = orgSteerAngle + (highspeedsteerAngle - orgSteerAngle) * steerBlend;

  const float wheelRPM = std::fabs(PoweredWheelsRPM() / static_cast<float>(std::max(poweredWheels, 1)));
  // An open clutch (1) lets the throttle rev the engine freely, while a closed one (0) ties it to
  // the wheels. With idle 1000 and limit 7000, full throttle on an open clutch aims at 7500.
  // Closed, with 500 wheel rpm, ratio 2 and final ratio 3.5, the target is 1000 + 3500 = 4500. A
  // fuelInput of 0 makes the target 0, so a stopped engine runs down.
  const float target =
      fuelInput * (minEngineRPM + (maxEngineRPM + 500.0f - minEngineRPM) * Clamp01(clutchInput * throttleInput) +
                   (1.0f - clutchInput) * finalRatio * wheelRPM * CurrentGearRatio());
  // Critically damped step whose velocity term starts from zero every step.
  const float k = SmoothDampFactor(engineInertia, dt);
  // k is the share of the gap to the target that remains after this step.
  engineRPM = target + (engineRPM - target) * k;
  // The ceiling lies 500 above the limit, so the engine speed can reach maxEngineRPM and trip the
  // rev limiter.
  engineRPM = Clamp(engineRPM, 0.0f, maxEngineRPM + 500.0f);

  // Without automatic reverse the driver must let the brake up below 5 km/h before reverse is
  // allowed. Braking while rolling forward at more than 1 m/s withdraws it, so holding the pedal
  // through a stop does not run on into reverse. In between, the last answer stands.
  if (autoReverse()) {
    canGoReverseNow = true;
  } else if (brakeInput < 0.5f && speed < 5.0f) {
    canGoReverseNow = true;
  } else if (brakeInput > 0.0f && rigid && transform().InverseTransformDirection(rigid->velocity()).z > 1.0f) {
    canGoReverseNow = false;
  }
}

void MainCarControllerVV3::Wheels() {
  // Torque for one powered wheel: a curve value of 300 with ratio 2, final ratio 3.5 and two
  // powered wheels gives 1050 each at full throttle with the clutch closed. A boostInput of 1
  // doubles it, direction -1 reverses it, and neutral or an open clutch makes it 0.
  const float drive = throttleInput * static_cast<float>(direction) * (1.0f - clutchInput) * (1.0f + boostInput) *
                      engineTorqueCurve.Evaluate(engineRPM) * CurrentGearRatio() * finalRatio /
                      static_cast<float>(std::max(poweredWheels, 1));
  for (auto& ref : allWheelColliders) {
    Main_WheelCollider* w = ref.get();
    if (!w) continue;
    if (w->canPower) w->ApplyMotorTorque(drive * w->powerMultiplier);
    if (w->canSteer) w->ApplySteering(steerInput * w->steeringMultiplier, steerAngle);
    // The handbrake adds to the pedal rather than replacing it: the stronger of the two acts. The axle
    // the stability control acts on gets its single-wheel braking (Main_WheelCollider); every other
    // wheel keeps the pedal, so releasing it also releases them.
    const bool handbraked = handbrakeInput > 0.5f && w->canHandbrake;
    // With brakeTorque 2000 and multipliers of 1, a full handbrake gives 2000 and a half-pressed
    // pedal 1000, so the wheel gets 2000 and not 3000.
    const float hand = handbraked ? handbrakeInput * brakeTorque * w->handbrakeMultiplier : 0.0f;
    const bool pedalled = w->canBrake && !StabilityBrakes(*w);
    const float pedal = pedalled ? brakeInput * brakeTorque * w->brakingMultiplier : 0.0f;
    if (handbraked || pedalled) w->ApplyBrakeTorque(std::max(hand, pedal));
    if (WheelCollider* wc = w->wheelCollider()) {
      // ApplyMotorTorque is not called for an unpowered wheel, so torque left from a time when
      // canPower was set is cleared here.
      if (!w->canPower) wc->motorTorque = 0.0f;
      if (!w->canBrake) wc->brakeTorque = 0.0f;
    }
    if (!w->canSteer) w->ApplySteering(0.0f, 0.0f);
  }
}

void MainCarControllerVV3::RevLimiter() {
  // In reverse the wheels' side of the clutch counts too: the slipping clutch keeps the engine speed
  // itself below the limit while still passing torque, and with no gear to shift up to the car would
  // run on past the gear's top. Forward, the automatic up-shift watches the engine speed, so a cut from
  // the wheels' side there would hold the car in its gear for good.
  float rpm = engineRPM;
  if (direction == -1)
    rpm = std::max(rpm, std::fabs(PoweredWheelsRPM() / static_cast<float>(std::max(poweredWheels, 1))) * finalRatio *
                            CurrentGearRatio());
  // Cutting and restoring use different limits, so the throttle does not flicker at the edge. With
  // a limit of 7000 the gas is cut from 7000 and comes back below 6650; between the two, cutGas
  // keeps its state.
  if (useRevLimiter && rpm >= maxEngineRPM)
    cutGas = true;
  else if (rpm < maxEngineRPM * 0.95f)
    cutGas = false;
}

void MainCarControllerVV3::Turbo() {
  if (!useTurbo) return;
  MainCar_Settings& settings = MainCarSettings();
  // Created on the first step with the turbo enabled, so a car without one carries no extra audio
  // source.
  if (!turboSound) {
    turboSound = NewAudioSource(settings.audioMixer.asset, gameObject(), "Turbo Sound AudioSource", 0.1f, 0.5f, 0.0f,
                                settings.turboClip.asset, true, true, false);
    NewHighPassFilter(turboSound.get(), 10000.0f, 10);
  }
  // Turbo and NOS share this source; whichever runs first creates it, with the same arguments in
  // both places.
  if (!blowSound)
    blowSound = NewAudioSource(settings.audioMixer.asset, gameObject(), "NOS Blow", 1.0f, 10.0f, 1.0f, nullptr, false,
                               false, false);
  const float dt = Time::fixedDeltaTime();
  const float rpmShare = maxEngineRPM > 0.0f ? engineRPM / maxEngineRPM : 0.0f;
  // The tenth powers keep pressure low until throttle or engine speed is near its maximum: 0.8
  // throttle alone adds about 3.2 of 30. Both at full add up to 60, which the clamp limits to 30.
  const float target = Clamp(30.0f * std::pow(throttleInput, 10.0f) + 30.0f * std::pow(rpmShare, 10.0f), 0.0f, 30.0f);
  // Closes a fifth of the gap per step at a 0.02 s time step. The clamp prevents overshoot when
  // steps are long.
  turboBoost += (target - turboBoost) * Clamp01(10.0f * dt);

  AudioSource& turbo = *turboSound;
  // The pressure is falling from high: blow it off.
  if (turboBoost >= 25.0f && turboBoost < 30.0f * turbo.volume && blowSound && !blowSound->isPlaying())
    PlayRandomClip(*blowSound, settings.blowoutClip);
  const float follow = Clamp01(5.0f * dt);
  // The volume follows at half the rate of the pressure, which is what the blow-off test above
  // relies on. When pressure falls to 27 while the volume is still 0.95, 27 is below 28.5 and the
  // sound plays.
  turbo.volume += (turboBoost / 30.0f - turbo.volume) * follow;
  const float pitch = Clamp(turbo.pitch, 2.0f, 3.0f);
  turbo.pitch = pitch + (2.0f * turboBoost / 30.0f - pitch) * follow;
}

void MainCarControllerVV3::NOS() {
  if (!useNOS) return;
  MainCar_Settings& settings = MainCarSettings();
  if (!NOSSound)
    NOSSound = NewAudioSource(settings.audioMixer.asset, gameObject(), "NOS Sound AudioSource", 5.0f, 10.0f, 1.0f,
                              settings.NOSClip.asset, true, false, false);
  if (!blowSound)
    blowSound = NewAudioSource(settings.audioMixer.asset, gameObject(), "NOS Blow", 1.0f, 10.0f, 1.0f, nullptr, false,
                               false, false);
  const float dt = Time::fixedDeltaTime();
  // Burning stops once the supply is down to 5. While it lasts the regeneration timer is held at
  // 0, so the pause before refilling starts when the boost ends.
  if (boostInput >= 0.8f && throttleInput >= 0.8f && NoS > 5.0f) {
    NoS -= NoSConsumption * dt;
    NoSRegenerateTime = 0.0f;
    if (!NOSSound->isPlaying() && NOSSound->clip) NOSSound->Play();
    return;
  }
  // After more than 3 seconds without boost the supply refills at two thirds of the rate it burns:
  // a consumption of 30 per second gives back 20.
  if (NoS < 100.0f && NoSRegenerateTime > 3.0f) NoS += NoSConsumption / 1.5f * dt;
  NoSRegenerateTime += dt;
  // The loop is still playing on the first step after a boost. Stopping it makes this true once
  // per boost, so the blow-out sound is not repeated.
  if (NOSSound->isPlaying()) {
    NOSSound->Stop();
    PlayRandomClip(*blowSound, settings.blowoutClip);
  }
}

void MainCarControllerVV3::Fuel() {
  // Consumption follows engine speed, not throttle, so an idling engine uses fuel as well. At 5000
  // rpm a rate of 0.1 takes 0.05 per second.
  fuelTank =
      Clamp(fuelTank - engineRPM / 10000.0f * fuelConsumptionRate * Time::fixedDeltaTime(), 0.0f, fuelTankCapacity);
}

void MainCarControllerVV3::EngineHeat() {
  const float dt = Time::fixedDeltaTime();
  // Heat rises with engine speed and is removed in two stages: a tenth of engineCoolRate at all
  // times and the full rate on top above the threshold. With a heat rate of 5 and a cool rate of
  // 10, 5000 rpm adds 2.5 per second against 1 below the threshold and 11 above it.
  engineHeat += engineRPM / 10000.0f * engineHeatRate * dt;
  if (engineHeat > engineCoolingWaterThreshold) engineHeat -= engineCoolRate * dt;
  engineHeat -= engineCoolRate / 10.0f * dt;
  engineHeat = Clamp(engineHeat, 15.0f, 120.0f);
}

// ---- gearbox and clutch ----

void MainCarControllerVV3::GearBox() {
  if (automaticGear()) {
    const int n = static_cast<int>(gears.size());
    // Up- and down-shifts use separated speeds to avoid hunting. If first gear's target is 40
    // km/h, second is taken from 40, given enough engine speed, and first returns only below 20.
    // Both pass keepDirection, so a reverse engaged during the delay is not undone.
    if (currentGear >= 0 && currentGear < n - 1 && !changingGear &&
        speed >= static_cast<float>(gears[static_cast<size_t>(currentGear)].targetSpeedForNextGear) &&
        engineRPM >= gearShiftUpRPM && direction != -1) {
      // Reverse has one ratio: an up-shift there would select a forward gear while the car rolls back.
      StartCoroutine(ChangeGear(currentGear + 1, true));
    }
    // After the up-shift check, whose routine has already set changingGear.
    if (currentGear > 0 && currentGear <= n && !changingGear &&
        speed < 0.5f * static_cast<float>(gears[static_cast<size_t>(currentGear - 1)].targetSpeedForNextGear) &&
        direction != -1) {
      StartCoroutine(ChangeGear(currentGear - 1, true));
    }
  }
  ReversingSound();
}

void MainCarControllerVV3::Clutch() {
  const float dt = Time::fixedDeltaTime();
  // Shows how far the engine has fallen below idle: 800 rpm with an idle of 1000 gives 0.2. A
  // stopped engine or a non-positive idle speed gives 0, which also avoids the division by zero.
  idleInput = (engineRunning && engineRPM < minEngineRPM && minEngineRPM > 0.0f)
                  ? 1.0f - Clamp01(engineRPM / minEngineRPM)
                  : 0.0f;
  // Unsigned, as the engine speed takes it: in reverse the wheels turn backwards, and a signed value
  // would hold the clutch slipping for good, passing torque past the rev limit.
  const float wheelRPM = std::fabs(PoweredWheelsRPM() / static_cast<float>(std::max(poweredWheels, 1)));

  float target;
  // Above first gear the clutch is closed except during a change. First gear has its own rules
  // below because the car pulls away in it.
  if (currentGear != 0) {
    target = changingGear ? 1.0f : 0.0f;
  } else if (launched < 0.25f) {
    // Fully open at standstill: 1 / speed is unbounded there and the clamp below makes it 1.
    target = speed > 0.0f ? 1.0f / speed : std::numeric_limits<float>::max();
  } else {
    // The clutch closes as the wheels speed up and the throttle is pressed. With clutchInertia
    // 0.25 and closing 0.5, slipLeft is 0.125: full throttle aims at 0.125, half throttle at
    // 0.5625, and no throttle at 1, fully open.
    const float firstUpShift = gears.empty() ? 0.0f : static_cast<float>(gears[0].targetSpeedForNextGear);
    const float closing = firstUpShift > 0.0f ? Clamp01(wheelRPM / firstUpShift) : 1.0f;
    const float slipLeft = clutchInertia * (1.0f - closing);
    target = 1.0f + std::min(std::fabs(throttleInput), 1.0f) * (slipLeft - 1.0f);
  }

  // The rev limiter and the handbrake open the clutch at once, so the engine is released without
  // delay. Otherwise it moves a tenth of the gap per step at 0.02 s.
  if (cutGas || handbrakeInput >= 0.1f)
    clutchInput = 1.0f;
  else
    clutchInput += (target - clutchInput) * Clamp01(5.0f * dt);
  // Applied after the easing, so a held neutral key wins over whatever target was chosen.
  if (NGear) clutchInput = 1.0f;
  clutchInput = Clamp01(clutchInput);
}

// In reverse an up-shift selects first gear forward rather than second. Requests during a change
// or in the top gear are ignored.
void MainCarControllerVV3::GearShiftUp() {
  if (currentGear < static_cast<int>(gears.size()) - 1 && !changingGear)
    StartCoroutine(ChangeGear(direction == -1 ? 0 : currentGear + 1));
}

// From first gear the requested gear is -1, which ChangeGear takes as reverse.
void MainCarControllerVV3::GearShiftDown() {
  // A change already in progress does not block a down-shift.
  if (currentGear >= 0) StartCoroutine(ChangeGear(currentGear - 1));
}

// Accepts -1 for reverse up to the last gear of the table; other values and the current gear are
// ignored.
void MainCarControllerVV3::GearShiftTo(int gear) {
  if (gear >= -1 && gear < static_cast<int>(gears.size()) && gear != currentGear) StartCoroutine(ChangeGear(gear));
}

Routine MainCarControllerVV3::ChangeGear(int gear, bool keepDirection) {
  // Set before the wait, so callers see it as soon as StartCoroutine returns. Until it is cleared
  // the throttle is cut and the clutch is driven open, while currentGear and direction keep their
  // old values.
  changingGear = true;
  MainCar_Settings& settings = MainCarSettings();
  if (settings.useTelemetry) Log::Info("Shifted to: " + std::to_string(gear));
  if (!settings.gearShiftingClips.empty()) {
    const auto& clip = settings.gearShiftingClips[static_cast<size_t>(
        Random::Range(0, static_cast<int>(settings.gearShiftingClips.size())))];
    gearShiftingSound = NewAudioSource(settings.audioMixer.asset, gameObject(), "Gear Shifting AudioSource", 1.0f, 5.0f,
                                       settings.maxGearShiftingSoundVolume, clip.asset, false, true, true);
  }
  co_await WaitForSeconds{gearShiftingDelay};
  // The table may have been rebuilt smaller meanwhile: never select a gear it does not hold.
  const int last = std::max(static_cast<int>(gears.size()) - 1, 0);
  if (gear == -1) {
    // Reverse uses first gear's ratio; the backward motion comes from direction alone, as a factor
    // in Wheels().
    currentGear = 0;
    direction = -1;
  } else {
    currentGear = Clamp(gear, 0, last);
    // The automatic rules shift within the direction; a reverse engaged meanwhile stays engaged.
    if (!keepDirection || direction == 0) direction = 1;
  }
  // Checked last, so neutral wins over the direction just chosen if the key is still held when the
  // delay ends. The next completed change without the key leaves neutral again.
  if (NGear) direction = 0;
  changingGear = false;
}

// ---- engine ----

void MainCarControllerVV3::CreateEngineCurve() {
  // Starts from an empty curve, since a rebuild would otherwise add keys to the old ones. Torque
  // rises from 0 to its peak and falls to two thirds at maximum engine speed: a peak of 300 ends
  // at 200.
  engineTorqueCurve = MainCar_EngineCurve();
  engineTorqueCurve.AddKey(0.0f, 0.0f);
  engineTorqueCurve.AddKey(maxEngineTorqueAtRPM, maxEngineTorque);
  engineTorqueCurve.AddKey(maxEngineRPM, maxEngineTorque / 1.5f);
  engineTorqueCurve.SmoothAllTangents();
  // Recording the inputs here keeps the next FixedUpdate from rebuilding a curve that Awake has
  // just made.
  oldEngineTorque = maxEngineTorque;
  oldMaxTorqueAtRPM = maxEngineTorqueAtRPM;
  oldMinEngineRPM = minEngineRPM;
  oldMaxEngineRPM = maxEngineRPM;
}

void MainCarControllerVV3::InitGears() {
  const int n = std::max(totalGears, 0);
  gears.assign(static_cast<size_t>(n), Gear());
  const float threshold = Clamp01(gearShiftingThreshold);
  for (int i = 0; i < n; ++i) {
    const float step = static_cast<float>(i + 1);
    // Top speeds are spaced evenly and each up-shift lies at a fixed share of its gear's top. With
    // 4 gears, maxspeed 240 and a threshold of 0.75, second gear tops out at 120 and shifts up at
    // 90. Fractions are cut off.
    const int top = static_cast<int>(maxspeed / static_cast<float>(n) * step);
    const int upShift = static_cast<int>(threshold * maxspeed * step / static_cast<float>(n));
    gears[static_cast<size_t>(i)].SetGear(GearRatio(n, i), top, upShift);
  }
}

// Ignored while the engine runs; otherwise the engine comes on one second later.
void MainCarControllerVV3::StartEngine() {
  if (!engineRunning) StartCoroutine(StartEngineDelayed());
}

void MainCarControllerVV3::StartEngine(bool instantStart) {
  if (instantStart) {
    fuelInput = 1.0f;
    engineRunning = true;
  } else {
    StartCoroutine(StartEngineDelayed());
  }
}

void MainCarControllerVV3::KillEngine() {
  // With fuelInput at 0, Update drops the throttle and Engine() lets the engine speed run down
  // towards 0 instead of stopping it at once.
  fuelInput = 0.0f;
  engineRunning = false;
}

void MainCarControllerVV3::KillOrStartEngine() {
  if (engineRunning)
    KillEngine();
  else
    StartEngine();
}

void MainCarControllerVV3::SetEngine(bool state) {
  if (state)
    StartEngine();
  else
    KillEngine();
}

Routine MainCarControllerVV3::StartEngineDelayed() {
  // Remembered across the wait, so a call made while the engine was already running changes
  // nothing afterwards, even if the engine is switched off during that second.
  const bool wasRunning = engineRunning;
  if (!wasRunning)
    engineStartSound = NewAudioSource(MainCarSettings().audioMixer.asset, gameObject(), "Engine Start AudioSource",
                                      1.0f, 10.0f, 1.0f, engineStartClip.asset, false, true, true);
  co_await WaitForSeconds{1.0f};
  if (!wasRunning) {
    engineRunning = true;
    fuelInput = 1.0f;
  }
}

// Control and permanentGas go together because permanentGas is applied in GetExternalInputs, which
// is not reached without control. The kinematic body stays in place while the wheels are driven.
void MainCarControllerVV3::PreviewSmokeParticle(bool state) {
  canControl = state;
  permanentGas = state;
  if (rigid) rigid->SetKinematic(state);
}

void MainCarControllerVV3::DetachTrailer() {
  // Without an installed hook the request does nothing.
  if (detachTrailerHook) detachTrailerHook(*this);
}

// Runs from Awake and again on each behaviour change while the vehicle is enabled.
void MainCarControllerVV3::CheckBehavior() { MainCar_Core::SetBehavior(*this); }

// ---- hooks of the vehicle audio and damage (filled by those parts) ----

void MainCarControllerVV3::CreateAudios() { MainCar_VehicleAudio::CreateAudios(*this); }
void MainCarControllerVV3::EngineSounds() { MainCar_VehicleAudio::EngineSounds(*this); }
void MainCarControllerVV3::Audio() { MainCar_VehicleAudio::Audio(*this); }
void MainCarControllerVV3::ReversingSound() { MainCar_VehicleAudio::ReversingSound(*this); }
void MainCarControllerVV3::InitDamage() { MainCar_Damage::InitDamage(*this); }
void MainCarControllerVV3::Repair() { MainCar_Damage::Repair(*this); }
// The damage model's handler also raises OnMainCarPlayerCollision for the active player vehicle.
void MainCarControllerVV3::OnCollisionEnter(const Collision& collision) {
  MainCar_Damage::OnCollision(*this, collision);
}

// ---- steering and driving assists ----

void MainCarControllerVV3::OtherVisuals() {
  Transform* model = SteeringWheel.get();
  if (!model) return;
  // A zero rotation means nothing is stored yet: the model's authored pose becomes the straight-ahead one.
  if (EulerAngles(orgSteeringWheelRot) == Vec3(0.0f)) orgSteeringWheelRot = model->localRotation();
  Vec3 axis = kRight;
  if (steeringWheelRotateAround == SteeringWheelRotateAround::YAxis) axis = kUp;
  if (steeringWheelRotateAround == SteeringWheelRotateAround::ZAxis) axis = kForward;
  // Built from the stored straight-ahead pose each frame, so the turns do not add up. Half
  // steering at 40 degrees with a multiplier of 3 turns the model by -60 degrees.
  model->SetLocalRotation(orgSteeringWheelRot *
                          AngleAxis(steerInput * steerAngle * -steeringWheelAngleMultiplier, axis));
}

namespace {

// Suspension travel, 0 fully compressed .. 1 fully extended (and 1 in the air).
float WheelTravel(const Main_WheelCollider& wheel) {
  const WheelCollider* wc = wheel.wheelCollider();
  if (!wheel.isGrounded || !wc || wc->suspensionDistance <= 0.0f) return 1.0f;
  // The contact point lies below the wheel's origin, so y is negative. With radius 0.35,
  // suspension 0.2 and y = -0.45, the travel is (0.45 - 0.35) / 0.2 = 0.5.
  const float y = wheel.transform().InverseTransformPoint(wheel.wheelHit.point).y;
  return (-y - wc->radius) / wc->suspensionDistance;
}

// Pushes the body along the wheel's up axis at the wheel; only a wheel on the ground can push.
void PushAtWheel(RigidBody& body, const Main_WheelCollider& wheel, float force) {
  if (!wheel.isGrounded) return;
  const Transform& t = wheel.transform();
  body.AddForceAtPosition(t.up() * force, t.position());
}

}  // namespace

void MainCarControllerVV3::AntiRollBars() {
  Main_WheelCollider* fl = FrontLeftWheelCollider.get();
  Main_WheelCollider* fr = FrontRightWheelCollider.get();
  Main_WheelCollider* rl = RearLeftWheelCollider.get();
  Main_WheelCollider* rr = RearRightWheelCollider.get();
  RigidBody* body = rigid.get();
  // The bars link the four main wheels, so one missing wheel turns them off altogether. Extra rear
  // wheels take no part.
  if (!fl || !fr || !rl || !rr || !body) return;
  // The four travels are read before the first push, so each pair works from the same suspension
  // state.
  const float travelFL = WheelTravel(*fl);
  const float travelFR = WheelTravel(*fr);
  const float travelRL = WheelTravel(*rl);
  const float travelRR = WheelTravel(*rr);

  // Front axle, rear axle, then the left and the right side front to rear.
  const float front = (travelFL - travelFR) * antiRollFrontHorizontal;
  // The more compressed side is pushed up and the other down. With travel 0.2 on the left, 0.6 on
  // the right and a stiffness of 1000, front is -400: the left wheel's push is +400 and the right
  // one's -400, which levels the car.
  PushAtWheel(*body, *fl, -front);
  PushAtWheel(*body, *fr, front);
  const float rear = (travelRL - travelRR) * antiRollRearHorizontal;
  PushAtWheel(*body, *rl, -rear);
  PushAtWheel(*body, *rr, rear);
  // The front-to-rear pairs work the same way against pitching under braking and acceleration.
  const float left = (travelFL - travelRL) * antiRollVertical;
  PushAtWheel(*body, *fl, -left);
  PushAtWheel(*body, *rl, left);
  const float right = (travelFR - travelRR) * antiRollVertical;
  PushAtWheel(*body, *fr, -right);
  PushAtWheel(*body, *rr, right);
}

void MainCarControllerVV3::DriftVariables() {
  // The rear right wheel alone stands for the whole car. A slip of 0.4 counts as drifting and
  // gives a driftAngle of 0.3, but at 10 km/h or less the angle is 0, so slow manoeuvres get no
  // counter-steering.
  const float slip = RearRightWheelCollider ? RearRightWheelCollider->wheelHit.sidewaysSlip : 0.0f;
  driftingNow = std::fabs(slip) > 0.25f;
  driftAngle = speed > 10.0f ? slip * 0.75f : 0.0f;
}

void MainCarControllerVV3::SteerHelper() {
  // The markers are made once, on the first step with the helper on; that step does nothing else.
  if (!steeringDirection || !velocityDirection) {
    if (!steeringDirection) {
      GameObject* marker = world().CreateObject("Steering Direction", &transform());
      marker->transform().SetLocalPosition(Vec3(1.0f, 2.0f, 0.0f));
      marker->transform().SetLocalScale(Vec3(0.1f, 0.1f, 3.0f));
      steeringDirection = &marker->transform();
    }
    if (!velocityDirection) {
      GameObject* marker = world().CreateObject("Velocity Direction", &transform());
      marker->transform().SetLocalPosition(Vec3(-1.0f, 2.0f, 0.0f));
      marker->transform().SetLocalScale(Vec3(0.1f, 0.1f, 3.0f));
      velocityDirection = &marker->transform();
    }
    return;
  }
  RigidBody* body = rigid.get();
  if (!body) return;
  // A wheel without contact suspends the helper, yaw memory included.
  for (const auto& w : allWheelColliders)
    if (w && w->wheelHit.normal == Vec3(0.0f)) return;

  const float dt = Time::fixedDeltaTime();
  const float forwardVelocity = transform().InverseTransformDirection(body->velocity()).z;
  // Yaw rate in degrees per second, scaled by forward speed up to 1 m/s. It fades out at
  // standstill and changes sign when the car rolls backwards.
  velocityAngle = body->angularVelocity().y * Clamp(forwardVelocity, -1.0f, 1.0f) * 57.29578f;

  Transform& velocityMarker = *velocityDirection;
  Transform& steeringMarker = *steeringDirection;
  // The marker is eased towards the new angle, which smooths out single-step jumps in the yaw
  // rate.
  velocityMarker.SetLocalRotation(
      Blend(velocityMarker.localRotation(), AngleAxis(Clamp(velocityAngle / 3.0f, -45.0f, 45.0f), kUp), 20.0f * dt));
  const WheelCollider* frontLeft = FrontLeftWheelCollider ? FrontLeftWheelCollider->wheelCollider() : nullptr;
  steeringMarker.SetLocalRotation(AngleAxis(frontLeft ? frontLeft->steerAngle : 0.0f, kUp));

  const Quat& steering = steeringMarker.localRotation();
  const Quat& velocity = velocityMarker.localRotation();
  const float dot = std::fabs(glm::dot(steering, velocity));
  // Twice the arc cosine of the dot product is the angle between two rotations. Nearly equal ones
  // are set to 0, since rounding would otherwise give a small false angle.
  float gap = dot > 0.999999f ? 0.0f : 2.0f * std::acos(std::min(dot, 1.0f)) * 57.29578f;
  // The arc cosine gives no sign, so the y parts of the two yaw rotations decide it: steering at
  // 20 degrees and velocity at 5 give +15, the reverse gives -15.
  if (!(steering.y > velocity.y)) gap = -gap;
  // Changes the yaw rate directly, whatever the body's mass. A gap of 15 degrees at 10 m/s or more
  // with a strength of 0.1 adds 0.015 rad/s per step.
  body->AddRelativeTorque(
      Vec3(0.0f, gap * Clamp(forwardVelocity, -10.0f, 10.0f) / 1000.0f * steerHelperAngularVelStrength, 0.0f),
      ForceMode::VelocityChange);

  // A jump of 10 degrees or more (the 359 -> 0 wrap among them) is not a turn to follow.
  const float yaw = transform().eulerAngles().y;
  if (std::fabs(oldRotation - yaw) < 10.0f) {
    // Turns the velocity by part of the heading change so the car follows its nose. One degree of
    // turn with a strength of 0.1 rotates it by 0.05 degrees.
    const float turn = (yaw - oldRotation) * steerHelperLinearVelStrength * 0.5f;
    body->SetVelocity(AngleAxis(turn, kUp) * body->velocity());
  }
  // Stored even after a skipped jump, so the next step compares against the new heading and the
  // helper resumes.
  oldRotation = yaw;
}

void MainCarControllerVV3::TractionHelper() {
  RigidBody* body = rigid.get();
  if (!body) return;
  const Vec3 up = transform().up();
  // Removes the part of the velocity along the car's up axis, so bumps and jumps do not count as
  // sideslip.
  const Vec3 planar = body->velocity() - up * Dot(body->velocity(), up);
  const float length = Magnitude(planar);
  // A car that barely moves has no usable direction. The zero vector gives angle 0, and both front
  // wheels then keep full stiffness.
  const Vec3 v = length > 1e-5f ? planar / length : Vec3(0.0f);
  // Signed sideslip in radians; the clamp keeps rounding from pushing asin out of its domain.
  angle = std::asin(Clamp(Dot(Cross(v, transform().forward()), up), -1.0f, 1.0f));
  angularVelo = body->angularVelocity().y;
  const float softened = 1.0f - Clamp01(tractionHelperStrength * std::fabs(angularVelo));
  for (Main_WheelCollider* w : {FrontLeftWheelCollider.get(), FrontRightWheelCollider.get()}) {
    if (!w) continue;
    const WheelCollider* wc = w->wheelCollider();
    const float steer = wc ? wc->steerAngle : 0.0f;
    // Front grip is reduced only when sideslip and steering have opposite signs, and more so the
    // faster the car turns. A strength of 0.1 at 2 rad/s gives 0.8; in the other cases the value
    // returns to 1.
    w->tractionHelpedSidewaysStiffness = angle * steer < 0.0f ? softened : 1.0f;
  }
}

void MainCarControllerVV3::AngularDragHelper() {
  // Replaces the body's angular drag on each step. At 100 km/h a strength of 1 gives 1, and the
  // clamp limits the result to 10.
  if (rigid) rigid->angularDrag = Clamp01(speed * angularDragHelperStrength / 1000.0f) * 10.0f;
}

void MainCarControllerVV3::ESPCheck(float) {
  auto slipOf = [](const Ref<Main_WheelCollider>& w) { return w ? w->wheelHit.sidewaysSlip : 0.0f; };
  // The slips of an axle are added with their signs, so opposite slips cancel and a slide of the
  // whole axle adds up. Two wheels at 0.3 and 0.25 give 0.55, which passes a threshold of 0.5.
  frontSlip = slipOf(FrontLeftWheelCollider) + slipOf(FrontRightWheelCollider);
  rearSlip = slipOf(RearLeftWheelCollider) + slipOf(RearRightWheelCollider);
  underSteering = std::fabs(frontSlip) >= ESPThreshold;
  overSteering = std::fabs(rearSlip) >= ESPThreshold;
  ESPAct = underSteering || overSteering;
}

void MainCarControllerVV3::PresetRelativeTorque() {
  if (!rigid) return;
  // The push is strongest at rest, with a factor of 1.5, and falls to 0.5 from 100 km/h. At 50
  // km/h, full steering and half throttle give 0.5. The direction factor flips it in reverse and
  // removes it in neutral.
  const float yaw = (1.5f - Clamp01(speed / 100.0f)) * steerInput * throttleInput * static_cast<float>(direction);
  rigid->AddRelativeTorque(Vec3(0.0f, yaw, 0.0f), ForceMode::Acceleration);
}
