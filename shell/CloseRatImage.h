#pragma once

#include "platform/scene/Scene.h"

namespace platform {
class Image;
}

// A button handler of the rating prompt: closes it with its grey backdrop, or opens the store page.
class CloseRatImage : public platform::Component {
 public:
  platform::Ref<platform::Image> rat;   // the prompt
  platform::Ref<platform::Image> grey;  // backdrop closed with it

  void CloseRate();
  // The running app's own store page.
  void Open();
};
