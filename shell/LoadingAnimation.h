#pragma once

#include "platform/scene/Scene.h"

class MenuArt;

// Turns a loading overlay's spinner and fills its bar over `duration` seconds of game time while the
// overlay is up.
class LoadingAnimation : public platform::Component {
 public:
  platform::Ref<MenuArt> spinner;
  platform::Ref<MenuArt> bar;
  float duration = 5.0f;  // s for the bar to fill

  void OnEnable() override { elapsed_ = 0.0f; }
  void Update() override;

 private:
  float elapsed_ = 0.0f;
};
