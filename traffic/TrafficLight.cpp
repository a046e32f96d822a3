/*
 * Compares one status code with each lamp's own digit, so an unmatched code leaves all lamps dark
 * and both stop volumes active.
 */
#include "traffic/TrafficLight.h"

using namespace platform;

namespace Bramlet {

namespace {
void Show(const Ref<GameObject>& o, bool on) {
  if (GameObject* g = o.get(); g && g->activeSelf() != on) g->SetActive(on);
}
}  // namespace

void TrafficLight::SetStatus(std::string_view s) {
  Show(Red, s == "1");
  Show(Yellow, s == "2");
  Show(Green, s == "3");
  Show(Pedestrians, s == "4");
  Show(StopCollider, s != "3");
  Show(StopPedestrianCollider, s != "4");
}

}  // namespace Bramlet
