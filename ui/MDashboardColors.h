#pragma once

#include <vector>

#include "platform/core/Math.h"
#include "platform/scene/Component.h"
#include "platform/scene/Object.h"

namespace platform {
class Image;
class Slider;
}  // namespace platform

// Keeps a HUD colour in step with three sliders (the colour is for whoever paints the HUD images).
class MDashboardColors : public platform::Component {
 public:
  std::vector<platform::Ref<platform::Image>> huds;
  platform::Color hudColor{1, 1, 1, 1};
  platform::Ref<platform::Slider> hudColor_R, hudColor_G, hudColor_B;

  void Start() override;
  void Update() override;
};
