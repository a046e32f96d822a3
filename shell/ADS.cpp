/*
 * Start launches the delayed banner coroutine and the immediate interstitial load; both go through
 * slots.
 */
#include "shell/ADS.h"

using namespace platform;

void ADS::Start() {
  AdvertisingSdk::Get().Initialize([] {});
  StartCoroutine(StartUp());
  LoadInterstitialAd();
}

Routine ADS::StartUp() {
  co_await WaitForSeconds{5.0f};
  if (GameObject* overlay = loading.get()) overlay->SetActive(false);
  LoadAdBanner();
}
