/*
 * Uses Stars::Apply with hideAbove set, so a lower rating also turns off the stars above it.
 */
#include "shell/starsactive.h"

#include "platform/ui/Button.h"
#include "shell/Stars.h"

void starsactive::Rate(int n) {
  platform::Button* const filled[5] = {button11.get(), button22.get(), button33.get(), button44.get(), button55.get()};
  Stars::Apply(filled, close.get(), market.get(), n, true);
}
