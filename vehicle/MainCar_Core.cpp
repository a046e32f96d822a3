/*
 * Works on the vehicle or scene object passed in and keeps no state of its own. SetBehavior writes
 * a preset's flags and limits into the controller, while the audio helpers hang new sources under
 * an owner and attach filters to them. CloneEmitter hands out emitters that start switched off,
 * for SetEmission to turn on later. CreateWheelColliders turns the wheel models into physics
 * wheels, so the model fields must be filled before it runs.
 */
#include "vehicle/MainCar_Core.h"

#include <algorithm>
#include <string>

#include "platform/assets/Resources.h"
#include "platform/audio/AudioClip.h"
#include "platform/audio/AudioHighPassFilter.h"
#include "platform/audio/AudioLowPassFilter.h"
#include "platform/audio/AudioMixerGroup.h"
#include "platform/audio/AudioSource.h"
#include "platform/physics/RigidBody.h"
#include "platform/physics/WheelCollider.h"
#include "platform/render/ParticleSystem.h"
#include "platform/render/Renderer.h"
#include "vehicle/MainCarControllerVV3.h"
#include "vehicle/MainCar_Settings.h"
#include "vehicle/Main_WheelCollider.h"

using namespace platform;

namespace {

// lo when x < lo, else hi when x > hi, else x: when a preset's bounds cross, a value above both takes the upper.
float ClampToRange(float x, float lo, float hi) {
  // With crossed bounds lo = 5 and hi = 3, x = 4 gives 5 and x = 6 gives 3; std::clamp has
  // undefined behaviour for such bounds.
  if (x < lo) return lo;
  if (x > hi) return hi;
  return x;
}

}  // namespace

void MainCar_Core::SetBehavior(MainCarControllerVV3& vehicle) {
  const MainCar_Settings& settings = vehicle.MainCarSettings();
  const BehaviorType* preset = settings.selectedBehaviorType();
  if (!preset) {
    // Warns only when an override was asked for and presets exist, so a vehicle that keeps its own
    // handling stays quiet.
    if (settings.overrideBehavior && !settings.behaviorTypes.empty())
      Log::Warning("behaviorSelectedIndex " + std::to_string(settings.behaviorSelectedIndex) + " is outside the " +
                   std::to_string(settings.behaviorTypes.size()) + " behaviour presets; no preset applied");
    return;
  }
  const BehaviorType& p = *preset;
  vehicle.steeringHelper = p.steeringHelper;
  vehicle.tractionHelper = p.tractionHelper;
  vehicle.ABS = p.ABS;
  vehicle.ESP = p.ESP;
  vehicle.TCS = p.TCS;
  // The vehicle's own tuning survives where it already lies within the preset's limits: for a
  // range of 10 to 30, 20 stays and 40 becomes 30.
  vehicle.highspeedsteerAngle =
      ClampToRange(vehicle.highspeedsteerAngle, p.highSpeedSteerAngleMinimum, p.highSpeedSteerAngleMaximum);
  vehicle.highspeedsteerAngleAtspeed = ClampToRange(
      vehicle.highspeedsteerAngleAtspeed, p.highSpeedSteerAngleAtspeedMinimum, p.highSpeedSteerAngleAtspeedMaximum);
  vehicle.steerHelperAngularVelStrength =
      ClampToRange(vehicle.steerHelperAngularVelStrength, p.steerHelperAngularVelStrengthMinimum,
                   p.steerHelperAngularVelStrengthMaximum);
  vehicle.steerHelperLinearVelStrength =
      ClampToRange(vehicle.steerHelperLinearVelStrength, p.steerHelperLinearVelStrengthMinimum,
                   p.steerHelperLinearVelStrengthMaximum);
  vehicle.tractionHelperStrength =
      ClampToRange(vehicle.tractionHelperStrength, p.tractionHelperStrengthMinimum, p.tractionHelperStrengthMaximum);
  // Anti-roll has a lower limit only, so a vehicle that is already stiffer than the preset keeps
  // its value.
  vehicle.antiRollFrontHorizontal = std::max(vehicle.antiRollFrontHorizontal, p.antiRollFrontHorizontalMinimum);
  vehicle.antiRollRearHorizontal = std::max(vehicle.antiRollRearHorizontal, p.antiRollRearHorizontalMinimum);
  vehicle.gearShiftingDelay = ClampToRange(vehicle.gearShiftingDelay, 0.0f, p.gearShiftingDelayMaximum);
  // The preset's angularDrag is a floor here, not the value assigned: with 0.1, a body at 0.05
  // rises to 0.1, one at 0.5 stays and one at 2 drops to 1.
  if (RigidBody* body = vehicle.rigid.get()) body->angularDrag = ClampToRange(body->angularDrag, p.angularDrag, 1.0f);
}

AudioSource* MainCar_Core::NewAudioSource(const std::shared_ptr<AudioMixerGroup>& mixerGroup, GameObject& owner,
                                          const std::string& name, float minDistance, float maxDistance, float volume,
                                          const std::shared_ptr<AudioClip>& clip, bool loop, bool playNow,
                                          bool destroyAfterFinished) {
  World& world = owner.world();
  // Later sources of the same owner reuse this holder, so it is created and zeroed once.
  Transform* holder = owner.transform().Find("All Audio Sources");
  if (!holder) {
    holder = &world.CreateObject("All Audio Sources", &owner.transform())->transform();
    holder->SetLocalPosition(Vec3(0));
    holder->SetLocalRotation(IdentityQuat());
  }
  GameObject* go = world.CreateObject(name, holder);
  go->transform().SetPositionAndRotation(owner.transform().position(), owner.transform().rotation());
  AudioSource* source = go->AddComponent<AudioSource>();
  if (mixerGroup) source->outputGroup = mixerGroup;
  source->minDistance = minDistance;
  source->maxDistance = maxDistance;
  source->volume = volume;
  source->clip = clip;
  source->loop = loop;
  source->dopplerLevel = 0.5f;
  // Two zero distances are the caller's way to ask for a sound that is equally loud everywhere;
  // one non-zero distance is enough to make it positional.
  source->spatialBlend = (minDistance == 0.0f && maxDistance == 0.0f) ? 0.0f : 1.0f;
  source->playOnAwake = playNow;
  if (playNow && clip) source->Play();
  // The delay counts from now, so a looping source also goes after one clip length. The returned
  // pointer then refers to an object due for removal and must not be kept beyond that.
  if (destroyAfterFinished) world.Destroy(go, clip ? clip->length() : 0.0f);
  return source;
}

AudioHighPassFilter* MainCar_Core::NewHighPassFilter(AudioSource* source, float frequency, int level) {
  if (!source) return nullptr;
  // The filter joins the source's own object. NewAudioSource gives each sound a separate object,
  // so filtering one leaves its siblings alone.
  AudioHighPassFilter* filter = source->gameObject().AddComponent<AudioHighPassFilter>();
  filter->cutoffFrequency = frequency;
  filter->highpassResonanceQ = static_cast<float>(level);
  return filter;
}

AudioLowPassFilter* MainCar_Core::NewLowPassFilter(AudioSource* source, float frequency) {
  if (!source) return nullptr;
  AudioLowPassFilter* filter = source->gameObject().AddComponent<AudioLowPassFilter>();
  filter->cutoffFrequency = frequency;
  return filter;
}

namespace {

// World box around the mesh renderers at and under root; false when there are none.
bool MeshBox(const Transform& root, Bounds& box) {
  bool any = false;
  for (Renderer* r : root.gameObject().GetComponentsInChildren<Renderer>(true)) {
    if (r->kind() != RendererKind::Mesh) continue;
    // The first mesh seeds the box; encapsulating into the default box instead would pull its
    // position into the result.
    if (!any)
      box = r->bounds();
    else
      box.Encapsulate(r->bounds());
    any = true;
  }
  return any;
}

}  // namespace

Vec3 MainCar_Core::MeshBoundsCenter(const Transform& root) {
  Bounds box;
  // The box is read only after MeshBox reports a mesh, because otherwise it was not filled.
  return MeshBox(root, box) ? box.center : root.position();
}

Ref<ParticleSystem> MainCar_Core::CloneEmitter(const std::string& templatePath, Transform& parent) {
  if (templatePath.empty()) return nullptr;
  World& world = parent.gameObject().world();
  GameObject* source = Resources::LoadTemplate(world, templatePath).ValueOr(nullptr);  // logged
  if (!source) return nullptr;
  GameObject* clone = world.Instantiate(*source, parent.position(), parent.rotation());
  ParticleSystem* emitter = clone->GetComponentInChildren<ParticleSystem>(true);
  if (!emitter) {
    Log::Warning("template \"" + templatePath + "\" has no ParticleSystem; no emitter made");
    // The copy is already in the scene by now, so it has to be removed or a template without an
    // emitter would leave a stray object behind.
    world.Destroy(clone);
    return nullptr;
  }
  emitter->emission.enabled = false;
  clone->transform().SetParent(&parent, false);
  // The clone's root is what gets centred on the parent, so an emitter deeper in the template
  // keeps its offset from that root.
  clone->transform().SetLocalPosition(Vec3(0));
  clone->transform().SetLocalRotation(IdentityQuat());
  return emitter;
}

void MainCar_Core::SetEmission(const Ref<ParticleSystem>& emitter, bool on) {
  if (ParticleSystem* e = emitter.get()) e->emission.enabled = on;
}

// Collects the models, builds one collider object per model, then searches the vehicle for the new
// components and stores them in the wheel fields by position.
void MainCar_Core::CreateWheelColliders(MainCarControllerVV3& vehicle) {
  std::vector<Transform*> models = {vehicle.FrontLeftWheelTransform.get(), vehicle.FrontRightWheelTransform.get(),
                                    vehicle.RearLeftWheelTransform.get(), vehicle.RearRightWheelTransform.get()};
  if (!models[0]) return;
  // Unset extras may enter the list here; the build loop skips empty entries.
  if (!vehicle.ExtraRearWheelsTransform.empty() && vehicle.ExtraRearWheelsTransform[0])
    for (const auto& extra : vehicle.ExtraRearWheelsTransform) models.push_back(extra.get());

  Transform& root = vehicle.transform();
  World& world = vehicle.world();
  // Renderer bounds are aligned to the world axes, so the vehicle is turned upright while
  // measuring. On its side, a wheel 0.7 high and 0.2 wide would have a box 0.2 high and get radius
  // 0.1 instead of 0.35. Returning before the rotation is restored at the end would leave the
  // vehicle turned.
  const Quat savedRotation = root.rotation();
  root.SetRotation(IdentityQuat());
  GameObject* holder = world.CreateObject("Wheel Colliders", &root);
  holder->transform().SetLocalPosition(Vec3(0));
  holder->transform().SetLocalRotation(IdentityQuat());
  holder->transform().SetLocalScale(Vec3(1));

  for (Transform* model : models) {
    if (!model) continue;
    GameObject* go = world.CreateObject(model->gameObject().name, &holder->transform());
    go->transform().SetPositionAndRotation(MeshBoundsCenter(*model), root.rotation());
    // The radius is half the height of the model's largest mesh, in the vehicle's unscaled units.
    float radius = 0.0f;
    // Starting below zero lets even a mesh with an empty box be taken first. Sizes are squared
    // diagonals, used only for comparison, and on a tie the earlier mesh wins.
    float largest = -1.0f;
    for (Renderer* r : model->gameObject().GetComponentsInChildren<Renderer>(true)) {
      if (r->kind() != RendererKind::Mesh) continue;
      const Bounds b = r->bounds();
      const float size = SqrMagnitude(b.size());
      if (size > largest) {
        largest = size;
        radius = b.extents.y;
      }
    }
    // Bounds are in world units while the radius is wanted unscaled: at a vertical scale of 2, a
    // half height of 0.7 gives 0.35. A zero scale skips the division.
    const float verticalScale = root.lossyScale().y;
    if (verticalScale != 0.0f) radius /= verticalScale;
    WheelCollider* wc = go->AddComponent<WheelCollider>();
    // A model without a usable mesh leaves the collider at its default radius.
    if (radius > 0.0f) wc->radius = radius;
    wc->suspensionSpring.spring = 40000.0f;
    wc->suspensionSpring.damper = 1500.0f;
    wc->suspensionSpring.targetPosition = 0.5f;
    wc->suspensionDistance = 0.2f;
    wc->forceAppPointDistance = 0.0f;
    wc->mass = 40.0f;
    wc->wheelDampingRate = 1.0f;
    wc->forwardFriction = WheelFrictionCurve{0.3f, 1.0f, 0.8f, 0.6f, 1.5f};
    wc->sidewaysFriction = WheelFrictionCurve{0.3f, 1.0f, 0.5f, 0.8f, 1.5f};
    // This component is what the search after the loop finds, so it must be added before the
    // fields are assigned.
    go->AddComponent<Main_WheelCollider>();
  }

  // Matching goes by position in the search result, not by name: the first four fill front left,
  // front right, rear left and rear right, and the rest become extra rear wheels. The order of the
  // models list above therefore matters.
  const std::vector<Main_WheelCollider*> wheels = vehicle.GetComponentsInChildren<Main_WheelCollider>(true);
  platform::Ref<Main_WheelCollider>* named[4] = {&vehicle.FrontLeftWheelCollider, &vehicle.FrontRightWheelCollider,
                                                 &vehicle.RearLeftWheelCollider, &vehicle.RearRightWheelCollider};
  for (size_t i = 0; i < 4 && i < wheels.size(); ++i) *named[i] = wheels[i];
  // Cleared first so that building again does not append to the previous entries.
  vehicle.ExtraRearWheelsCollider.clear();
  for (size_t i = 4; i < wheels.size(); ++i) vehicle.ExtraRearWheelsCollider.emplace_back(wheels[i]);
  // The new colliders are children of the root, so they turn with it and stay lined up with their
  // models.
  root.SetRotation(savedRotation);
}
