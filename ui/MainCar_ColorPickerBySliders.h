#pragma once

#include "platform/core/Math.h"
#include "platform/scene/Component.h"
#include "platform/scene/Object.h"

namespace platform {
class Slider;
}

// A colour made from three sliders (customization: smoke and headlight colours).
class MainCar_ColorPickerBySliders : public platform::Component {
 public:
  platform::Color color{1, 1, 1, 1};
  platform::Ref<platform::Slider> redSlider, greenSlider, blueSlider;

  void Update() override;
};
