/*
 * Shows a short message on the object's own text and hides it again by a timer. ShowInfo sets the
 * text and restarts the timer, and Update makes the text visible while the timer is below one
 * second. ShowInfoCo shows it directly and shifts the same timer to allow other durations.
 */
#include "ui/MainCar_InfoLabel.h"

#include "platform/core/Time.h"
#include "platform/scene/GameObject.h"
#include "platform/scene/World.h"
#include "platform/ui/Text.h"

using namespace platform;

Ref<MainCar_InfoLabel> MainCar_InfoLabel::instance;

MainCar_InfoLabel* MainCar_InfoLabel::Instance() {
  World* w = World::Active();
  if (!w) return nullptr;
  // The static reference outlives a scene change, so a label from another world is not accepted.
  if (MainCar_InfoLabel* cached = instance.get(); cached && &cached->world() == w) return cached;
  instance = w->FindObjectOfType<MainCar_InfoLabel>();
  return instance.get();
}

void MainCar_InfoLabel::Start() {
  text = GetComponent<Text>();
  if (Text* t = text.get()) t->SetEnabled(false);
}

void MainCar_InfoLabel::Update() {
  if (Text* t = text.get()) {
    const bool shown = timer < 1.0f;
    if (t->enabled() != shown) t->SetEnabled(shown);
  }
  timer += Time::deltaTime();
}

void MainCar_InfoLabel::ShowInfo(const std::string& info) {
  if (Text* t = text.get()) t->text = info;
  timer = 0.0f;
}

Routine MainCar_InfoLabel::ShowInfoCo(std::string info, float time) {
  if (Text* t = text.get()) {
    t->SetEnabled(true);
    t->text = std::move(info);
  }
  // For 3 seconds the timer starts at -2 and reaches the limit of 1 just as the wait ends.
  timer = 1.0f - time;  // the per-frame check keeps it up for the same time instead of hiding it at once
  co_await WaitForSeconds{time};
  if (Text* t = text.get()) t->SetEnabled(false);
}
