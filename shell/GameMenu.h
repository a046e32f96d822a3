#pragma once

#include "platform/scene/Scene.h"

namespace platform {
class InputModule;
}
class MainCar_CustomizerExample;
class PageController;
class SettingsPage;

// The game scene's own screens, built in code: the 5 s loading overlay, the pause and tune buttons, the
// pause overlay (resume, settings, home) opened by the button, Escape or the phone's back key, the
// settings page and the customization panel. Pausing stops game time; leaving or going home restores it.
class GameMenu : public platform::Component {
 public:
  platform::Ref<platform::GameObject> pauseMenu;
  platform::Ref<SettingsPage> settingsPage;
  platform::Ref<MainCar_CustomizerExample> customizer;
  platform::Ref<PageController> pages;

  void Awake() override;
  /// Escape / back: closes the settings page if open, else toggles the pause overlay.
  void Update() override;
  void OnDestroy() override;

  void Pause();
  void Resume();
  void Home();
  bool paused() const { return paused_; }

 private:
  platform::InputModule* input_ = nullptr;
  bool paused_ = false;
  float timeScaleBefore_ = 1.0f;
};
