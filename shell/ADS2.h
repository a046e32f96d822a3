#pragma once

#include "platform/scene/Scene.h"
#include "shell/AdSlots.h"

// A second advertising controller for scenes where the SDK is already started: loads an interstitial
// and a banner at once.
class ADS2 : public platform::Component {
 public:
  AdSlots slots;

  ADS2() = default;
  ADS2(const ADS2& other) : platform::Component(other) {}

  void LoadAdBanner() { slots.LoadAdBanner(); }
  void CreateBannerView() { slots.CreateBannerView(); }
  void ShowAd() { slots.ShowAd(); }
  void HideAd() { slots.HideAd(); }
  void DestroyAd() { slots.DestroyAd(); }
  void LoadInterstitialAd() { slots.LoadInterstitialAd(); }
  void ShowAdInter() { slots.ShowAdInter(); }

  void Start() override {
    LoadInterstitialAd();
    LoadAdBanner();
  }
  void Update() override { slots.Drain(); }
};
