#include <gtest/gtest.h>

#include "../support/AllocationCounter.h"
#include "UITestWorld.h"
#include "platform/ui/RectTransform.h"
#include "platform/ui/UIDrawList.h"
#include "ui/MainCar_MobileButtons.h"

using namespace platform;

namespace {

// Takes the shapes and drops them; text is measured as a fixed advance per character.
class NullDrawList final : public UIDrawList {
 public:
  void Rect(Vec2, Vec2, const Color&) override { ++calls; }
  void Quad(UITextureId, const Vec2[4], const Vec2[4], const Color&) override { ++calls; }
  void Triangles(UITextureId, const UIVertex*, int count) override { calls += count / 3; }
  void Circle(Vec2, float, const Color&, int) override { ++calls; }
  void Text(Vec2, float, const Color&, std::string_view, float) override { ++calls; }
  Vec2 MeasureText(std::string_view text, float size, float) override {
    return {0.5f * size * static_cast<float>(text.size()), size};
  }
  void PushClipRect(Vec2, Vec2) override {}
  void PopClipRect() override {}
  long calls = 0;
};

class HudSteadyState : public UITestWorld {};

// A drive with the HUD up: two fingers on the gas pedal and the wheel, readings changing every frame,
// the HUD laid out and drawn every frame. After warming up, a frame allocates nothing.
TEST_F(HudSteadyState, DrivingFramesWithTheHudDoNotAllocate) {
  settings->controllerType = MainCar_Settings::ControllerType::Mobile;
  settings->mobileController = MainCar_Settings::MobileController::SteeringWheel;
  Car();
  GameObject& hud = LoadHud();
  Frames(2);
  const auto centre = [&](const char* path) {
    return hud.transform().Find(path)->gameObject().GetComponent<RectTransform>()->screenRect().center();
  };
  const Vec2 gas = centre("Controls/Gas");
  const Vec2 wheel = centre("Controls/Steering Wheel");
  input.InjectTouchBegin(0, gas);
  input.InjectTouchBegin(1, wheel + Vec2(0, 60));
  NullDrawList list;
  int frame = 0;
  const auto step = [&] {
    const float t = static_cast<float>(frame++);
    car->engineRPM = 1000.0f + 37.0f * t;
    car->speed = 0.5f * t;
    car->currentGear = (frame / 30) % 4;
    input.InjectTouchMove(1, wheel + Vec2(60.0f * std::sin(0.05f * t), 60.0f * std::cos(0.05f * t)));
    Frames(1);
    ui.Draw(list);
  };
  for (int i = 0; i < 60; ++i) step();
  allocation_counter::Begin();
  for (int i = 0; i < 120; ++i) step();
  const long allocations = allocation_counter::End();
  EXPECT_EQ(allocations, 0) << "per-frame HUD work allocates";
  EXPECT_GT(list.calls, 1000) << "the HUD was drawn";
  const auto* collector = hud.GetComponent<MainCar_MobileButtons>();
  EXPECT_EQ(collector->inputs.throttleInput, 1.0f) << "the gas finger held";
  EXPECT_NE(collector->steeringWheelInput, 0.0f) << "the wheel finger turned it";
}

}  // namespace
