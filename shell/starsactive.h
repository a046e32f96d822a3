#pragma once

#include "platform/scene/Scene.h"

namespace platform {
class Button;
}

// The five-star widget's second set of actions: a tap on star N shows stars 1..N and hides the ones
// above, then offers close (one to three) or the store (four, five), as Stars does.
class starsactive : public platform::Component {
 public:
  platform::Ref<platform::Button> button1, button2, button3, button4, button5;       // empty stars, not read
  platform::Ref<platform::Button> button11, button22, button33, button44, button55;  // filled stars one to five
  platform::Ref<platform::Button> close, market;

  void Close11() { Rate(1); }
  void Close22() { Rate(2); }
  void Close33() { Rate(3); }
  void Market11() { Rate(4); }
  void Market22() { Rate(5); }

 private:
  void Rate(int n);
};
