#pragma once

#include "platform/scene/Component.h"
#include "platform/scene/Object.h"

namespace platform {
class Slider;
class Text;
}  // namespace platform

// Writes a slider's value with one decimal into a label (customization sliders).
class MainCar_UISliderTextReader : public platform::Component {
 public:
  platform::Ref<platform::Slider> slider;  // its own, else the nearest among its ancestors
  platform::Ref<platform::Text> text;      // its own, else the first among its descendants

  void Awake() override;
  void Update() override;

 private:
  float shown_ = -1e30f;
};
