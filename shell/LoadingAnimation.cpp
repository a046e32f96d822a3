/*
 * Adds up the game time passed and derives both the spinner's turn and the bar's fill from that
 * one total.
 */
#include "shell/LoadingAnimation.h"

#include <cmath>

#include "platform/core/Time.h"
#include "shell/MenuArt.h"

void LoadingAnimation::Update() {
  elapsed_ += platform::Time::deltaTime();
  // Keeps the fraction only, so the spinner turns once a second: 2.25 s gives 0.25.
  if (MenuArt* s = spinner.get()) s->value = elapsed_ - std::floor(elapsed_);
  // A duration of zero or less shows a full bar and avoids the division.
  if (MenuArt* b = bar.get()) b->value = duration > 0.0f ? platform::Clamp(elapsed_ / duration, 0.0f, 1.0f) : 1.0f;
}
