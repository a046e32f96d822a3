/*
 * Switches a junction between its light assemblies by activating the owning object of the matching
 * one and deactivating the others; empty references are skipped.
 */
#include "traffic/TFShiftHand2.h"

#include "platform/scene/GameObject.h"
#include "traffic/TrafficLights2.h"

using namespace platform;

namespace Bramlet {

namespace {
void Show(const Ref<TrafficLights2>& a, bool on) {
  if (TrafficLights2* l = a.get()) l->gameObject().SetActive(on);
}
}  // namespace

void TFShiftHand2::RightHand(int active) {
  Show(rightHandObjects, active == 0);
  Show(leftHandObjects, active == 1);
  Show(leftHandObjectsJapan, active == 2);
}

}  // namespace Bramlet
