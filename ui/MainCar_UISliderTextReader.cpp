/*
 * Copies a slider's value into a label, checking each frame but formatting only when the raw value
 * has changed or the label is empty; 0.26 is shown as 0.3.
 */
#include "ui/MainCar_UISliderTextReader.h"

#include <cstdio>

#include "platform/scene/GameObject.h"
#include "platform/ui/Slider.h"
#include "platform/ui/Text.h"

using namespace platform;

void MainCar_UISliderTextReader::Awake() {
  if (!slider) slider = GetComponentInParent<Slider>();
  if (!text) text = GetComponentInChildren<Text>(true);
}

void MainCar_UISliderTextReader::Update() {
  Slider* s = slider.get();
  Text* t = text.get();
  if (!s || !t) return;
  if (s->value() == shown_ && !t->text.empty()) return;
  char buf[32];
  std::snprintf(buf, sizeof buf, "%.1f", static_cast<double>(s->value()));
  t->text = buf;
  shown_ = s->value();
}
