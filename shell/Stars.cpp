/*
 * Apply holds the star logic for both star widgets and keeps no state; what is lit lives in the
 * buttons themselves.
 */
#include "shell/Stars.h"

#include "platform/ui/Button.h"

using namespace platform;

namespace {
void Show(Button* b, bool on) {
  if (b) b->gameObject().SetActive(on);
}
}  // namespace

void Stars::Apply(Button* const filled[5], Button* closeButton, Button* marketButton, int n, bool hideAbove) {
  // Index i is star i + 1. For n = 2 without hideAbove, the first two are shown and the rest left
  // alone, so a tap on two after four still shows four.
  for (int i = 0; i < 5; ++i)
    if (i < n)
      Show(filled[i], true);
    else if (hideAbove)
      Show(filled[i], false);
  if (n <= 3) {
    Show(marketButton, false);
    Show(closeButton, true);
  } else {
    Show(closeButton, false);
    Show(marketButton, true);
  }
}

void Stars::Start() {
  Show(close.get(), false);
  Show(market.get(), false);
  for (Button* b : {button11.get(), button22.get(), button33.get(), button44.get(), button55.get()}) Show(b, false);
}

void Stars::Rate(int n) {
  Button* const filled[5] = {button11.get(), button22.get(), button33.get(), button44.get(), button55.get()};
  Apply(filled, close.get(), market.get(), n, false);
}
