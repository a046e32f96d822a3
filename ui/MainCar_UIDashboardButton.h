#pragma once

#include <cstdint>

#include "platform/scene/Component.h"
#include "platform/scene/Object.h"

namespace platform {
class Graphic;
class Scrollbar;
}  // namespace platform

class MainCarControllerVV3;

// One dashboard button: a click works the player vehicle's switch of its type, and the button's
// image shows whether that switch is on. The Gear type is worked by a scrollbar instead.
class MainCar_UIDashboardButton : public platform::Component {
 public:
  enum class ButtonType : int32_t {
    Start = 0,
    ABS = 1,
    ESP = 2,
    TCS = 3,
    Headlights = 4,
    LeftIndicator = 5,
    RightIndicator = 6,
    Gear = 7,
    Low = 8,
    Med = 9,
    High = 10,
    SH = 11,
    GearUp = 12,
    GearDown = 13,
    HazardLights = 14,
    SlowMo = 15,
    Record = 16,
    Replay = 17,
    Neutral = 18,
    ChangeCamera = 19
  };

  ButtonType _buttonType = ButtonType::Start;
  platform::Ref<platform::Scrollbar> gearSlider;  // Gear type: found among the descendants
  int gearDirection = 0;                          // last scrollbar position, 0..2

  // What a click does (the pointer handler and scripted taps both come here).
  void OnClicked();
  // Colours the button's image after its switch.
  void Check();
  // Gear type: a new scrollbar value picks first gear, neutral or reverse.
  void ChangeGearByScrollbar(float value);

  void OnEnable() override;
  void Start() override;
  void OnDestroy() override;
  void OnPointerClick(const platform::PointerEventData& e) override;

 private:
  static MainCarControllerVV3* Vehicle();
  uint64_t gearListener_ = 0;
};
