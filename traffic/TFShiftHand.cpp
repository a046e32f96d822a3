/*
 * Shows the one of three scene objects that matches the hand value and hides the others, skipping
 * empty references.
 */
#include "traffic/TFShiftHand.h"

using namespace platform;

namespace Bramlet {

namespace {
void Show(const Ref<GameObject>& o, bool on) {
  if (GameObject* g = o.get()) g->SetActive(on);
}
}  // namespace

void TFShiftHand::rightHand(int active) {
  Show(rightHandObjects, active == 0);
  Show(leftHandObjects, active == 1);
  Show(leftHandObjectsJapan, active == 2);
}

}  // namespace Bramlet
