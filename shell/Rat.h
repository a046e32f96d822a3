#pragma once

#include "platform/scene/Scene.h"

namespace platform {
class Image;
}

// The rating prompt's timer: the first time the component is enabled it schedules the prompt for
// 60 s later; later enables schedule nothing.
class Rat : public platform::Component {
 public:
  platform::Ref<platform::Image> rat;  // the prompt
  bool startt = true;                  // no prompt scheduled yet
  float delay = 60.0f;                 // s

  void OnEnable() override;
  void startRate();
  void CloseRat();
  // The running app's own store page.
  void Open();
};
