#pragma once

#include "platform/scene/Scene.h"

namespace platform {
class Button;
}

// The five-star widget of the rating prompt: a tap on star N shows the first N filled stars; one to
// three stars offer `close`, four or five the store (`market`). These actions only add stars.
class Stars : public platform::Component {
 public:
  platform::Ref<platform::Button> button1, button2, button3, button4, button5;       // empty stars, not read
  platform::Ref<platform::Button> button11, button22, button33, button44, button55;  // filled stars one to five
  platform::Ref<platform::Button> close, market;

  // Hides close, market and the filled stars.
  void Start() override;
  void Close1() { Rate(1); }
  void Close2() { Rate(2); }
  void Close3() { Rate(3); }
  void Market1() { Rate(4); }
  void Market2() { Rate(5); }

  /// Filled stars 1..n shown (and, with hideAbove, the rest hidden), then the follow-up button: for
  /// n <= 3 market is hidden before close is shown, else close is hidden before market is shown.
  static void Apply(platform::Button* const filled[5], platform::Button* closeButton, platform::Button* marketButton,
                    int n, bool hideAbove);

 private:
  void Rate(int n);
};
