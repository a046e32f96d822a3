/*
 * Hides the rating prompt and backdrop, each only if still referenced, or opens the running app's
 * market page.
 */
#include "shell/CloseRat.h"

#include "platform/render/Application.h"
#include "platform/ui/Image.h"

using namespace platform;

void CloseRat::CloseRate() {
  if (Image* prompt = rat.get()) prompt->gameObject().SetActive(false);
  if (Image* backdrop = grey.get()) backdrop->gameObject().SetActive(false);
}

void CloseRat::Open() { Application::OpenURL("market://details?id=" + Application::identifier()); }
