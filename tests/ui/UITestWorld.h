#pragma once

#include <gtest/gtest.h>

#include <memory>

#include "platform/input/InputModule.h"
#include "platform/scene/Scene.h"
#include "platform/ui/EventSystem.h"
#include "platform/ui/UIModule.h"
#include "scene/MainCar_SceneManager.h"
#include "vehicle/MainCarControllerVV3.h"
#include "vehicle/MainCar_Settings.h"

// An 844x390 landscape phone screen with input, UI and event dispatch, fresh settings, a scene manager
// and a bodied vehicle (no wheels, no gravity) registered as the player's and stopped, so tests write
// its readings themselves.
class UITestWorld : public ::testing::Test {
 protected:
  void SetUp() override;
  void TearDown() override;

  // Frames of `dt` seconds each.
  void Frames(int n, float dt = 0.02f) { world.RunFrames(n, dt); }
  // The HUD template instanced into the scene, woken.
  platform::GameObject& LoadHud();
  // A registered player vehicle whose own steps are off.
  MainCarControllerVV3& Car();

  std::shared_ptr<MainCar_Settings> settings;
  std::unique_ptr<platform::World> worldOwner = std::make_unique<platform::World>();
  platform::World& world = *worldOwner;
  platform::InputModule& input = world.Module<platform::InputModule>();
  platform::EventSystem& events = world.Module<platform::EventSystem>();
  platform::UIModule& ui = world.Module<platform::UIModule>();
  MainCar_SceneManager* manager = nullptr;
  MainCarControllerVV3* car = nullptr;
};
