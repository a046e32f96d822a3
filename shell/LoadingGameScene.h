#pragma once

#include "platform/scene/Scene.h"

// A scene's loading overlay: up for the first 5 s of game time, then hidden.
class LoadingGameScene : public platform::Component {
 public:
  platform::Ref<platform::GameObject> loadwind;  // the overlay
  float delay = 5.0f;                            // s

  void Start() override;

 private:
  platform::Routine Hide();
};
