/*
 * OnEnable starts a one-shot timer that ends in startRate, which shows the prompt; CloseRat hides
 * it, and Open leaves it as it is.
 */
#include "shell/Rat.h"

#include "platform/render/Application.h"
#include "platform/ui/Image.h"

using namespace platform;

void Rat::OnEnable() {
  if (!startt) return;
  Invoke([this] { startRate(); }, delay);
  startt = false;
}

void Rat::startRate() {
  if (Image* prompt = rat.get()) prompt->gameObject().SetActive(true);
}

void Rat::CloseRat() {
  if (Image* prompt = rat.get()) prompt->gameObject().SetActive(false);
}

void Rat::Open() { Application::OpenURL("market://details?id=" + Application::identifier()); }
