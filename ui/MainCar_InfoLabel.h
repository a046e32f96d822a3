#pragma once

#include <string>

#include "platform/scene/Component.h"
#include "platform/scene/Object.h"
#include "platform/scene/Routine.h"

namespace platform {
class Text;
}

// A one-line message shown for a second (engine started, recording, ...). One per scene.
class MainCar_InfoLabel : public platform::Component {
 public:
  // The scene's label: the cached one, else the first in the active world; nullptr without one.
  static MainCar_InfoLabel* Instance();

  platform::Ref<platform::Text> text;  // its own
  float timer = 1.0f;                  // seconds since the last message

  // Shows `info` for one second from now.
  void ShowInfo(const std::string& info);
  // Shows `info`, waits `time` seconds, hides it (the caller runs the routine).
  platform::Routine ShowInfoCo(std::string info, float time);

  void Start() override;
  void Update() override;

 private:
  static platform::Ref<MainCar_InfoLabel> instance;
};
