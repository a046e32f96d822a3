#include "ui/MainCar_ColorPickerBySliders.h"

#include "platform/ui/Slider.h"

using namespace platform;

void MainCar_ColorPickerBySliders::Update() {
  const Slider* r = redSlider.get();
  const Slider* g = greenSlider.get();
  const Slider* b = blueSlider.get();
  // A missing slider leaves its channel as it is.
  color = Color(r ? r->value() : color.r, g ? g->value() : color.g, b ? b->value() : color.b, 1.0f);
}
