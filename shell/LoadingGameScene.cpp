/*
 * Waits out the delay in a coroutine begun at Start, then hides the overlay.
 */
#include "shell/LoadingGameScene.h"

using namespace platform;

void LoadingGameScene::Start() { StartCoroutine(Hide()); }

Routine LoadingGameScene::Hide() {
  co_await WaitForSeconds{delay};
  if (GameObject* overlay = loadwind.get()) overlay->SetActive(false);
}
