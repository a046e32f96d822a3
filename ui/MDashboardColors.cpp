/*
 * Seeds the three sliders from the stored colour once, then reads the colour back from them each
 * frame; with no HUD images listed the component switches itself off.
 */
#include "ui/MDashboardColors.h"

#include "platform/ui/Slider.h"

using namespace platform;

void MDashboardColors::Start() {
  if (huds.empty()) {
    SetEnabled(false);
    return;
  }
  if (Slider* s = hudColor_R.get()) s->SetValue(hudColor.r);
  if (Slider* s = hudColor_G.get()) s->SetValue(hudColor.g);
  if (Slider* s = hudColor_B.get()) s->SetValue(hudColor.b);
}

void MDashboardColors::Update() {
  const Slider* r = hudColor_R.get();
  const Slider* g = hudColor_G.get();
  const Slider* b = hudColor_B.get();
  // All three sliders are needed; otherwise the colour stays as it was.
  if (!r || !g || !b) return;
  hudColor = Color(r->value(), g->value(), b->value(), 1.0f);
}
