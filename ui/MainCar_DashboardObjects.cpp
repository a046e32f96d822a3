/*
 * Drives the needles, number readouts and interior lights of one car's cockpit from that car's
 * controller. Awake finds the controller and any unassigned needles, and records each needle's
 * rest rotation. Update then passes four readings through Turn, which builds every angle from that
 * rest rotation, and sets the lights from the low beams.
 */
#include "ui/MainCar_DashboardObjects.h"

#include <climits>
#include <cmath>
#include <cstdio>
#include <string_view>
#include <utility>

#include "platform/render/Light.h"
#include "platform/scene/GameObject.h"
#include "platform/ui/Text.h"
#include "vehicle/MainCarControllerVV3.h"
#include "vehicle/MainCar_Settings.h"

using namespace platform;

namespace {

// A needle left unset in the template is taken by its conventional object name anywhere under the car.
GameObject* FindByName(Transform& root, std::string_view name) {
  // Depth first: a child's whole subtree is searched before its next sibling, and the first match
  // wins.
  for (Transform* child : root.children()) {
    if (child->gameObject().name == name) return &child->gameObject();
    if (GameObject* found = FindByName(*child, name)) return found;
  }
  return nullptr;
}

}  // namespace

void MainCar_DashboardObjects::Awake() {
  carController = GetComponentInParent<MainCarControllerVV3>();
  Transform& root = carController ? carController->transform() : transform();
  const std::pair<Dial*, const char*> named[] = {
      {&rPMDial, "RPMDial"}, {&speedDial, "SpeedoMeterDial"}, {&fuelDial, "FuelDial"}, {&heatDial, "HeatDial"}};
  for (const auto& [d, name] : named)
    if (!d->dial) d->dial = FindByName(root, name);
  // Runs after the name lookup so that needles found by name get their rest rotation recorded too.
  for (Dial* d : {static_cast<Dial*>(&rPMDial), static_cast<Dial*>(&speedDial), static_cast<Dial*>(&fuelDial),
                  static_cast<Dial*>(&heatDial)})
    if (GameObject* needle = d->dial.get()) d->dialOrgRotation = needle->transform().localRotation();
  const MainCar_Settings* s = MainCar_Settings::Instance();
  const bool vertex = (s ? *s : MainCar_Settings::Fallback()).useLightsAsVertexLights;
  for (InteriorLight& l : interiorLights)
    if (Light* light = l.light.get())
      light->renderMode = vertex ? LightRenderMode::ForceVertex : LightRenderMode::ForcePixel;
}

void MainCar_DashboardObjects::Turn(Dial& d, float value) {
  GameObject* needle = d.dial.get();
  if (!needle) return;
  Vec3 axis(0, 0, 1);
  if (d.rotateAround == RotateAround::X) axis = Vec3(1, 0, 0);
  if (d.rotateAround == RotateAround::Y) axis = Vec3(0, 1, 0);
  // Starting from the rest rotation each time keeps turns from adding up. With a multiplier of
  // 0.05, 3000 rpm is a turn of -150 degrees.
  needle->transform().SetLocalRotation(d.dialOrgRotation * AngleAxis(-d.multiplier * value, axis));
  if (Text* t = d.text.get()) {
    const int shown = static_cast<int>(std::lround(value));
    // The slot is picked by the dial's address, so d has to be one of this component's own four
    // members, not a copy.
    int& last = shown_[&d == &rPMDial ? 0 : &d == &speedDial ? 1 : &d == &fuelDial ? 2 : 3];
    // The string is rebuilt only when the rounded number changes, or when the text has been
    // emptied.
    if (shown != last || t->text.empty()) {
      char buf[24];
      std::snprintf(buf, sizeof buf, "%d", shown);
      t->text = buf;
      last = shown;
    }
  }
}

void MainCar_DashboardObjects::Update() {
  const MainCarControllerVV3* car = carController.get();
  if (!car) return;
  Turn(rPMDial, car->engineRPM);
  Turn(speedDial, car->speed);
  Turn(fuelDial, car->fuelTank);
  Turn(heatDial, car->engineHeat);
  for (InteriorLight& l : interiorLights) {
    Light* light = l.light.get();
    if (!light) continue;
    if (!light->enabled()) light->SetEnabled(true);
    // The light stays enabled and is darkened through its intensity alone.
    light->intensity = car->lowBeamHeadLightsOn ? l.intensity : 0.0f;
  }
}
