#pragma once

#include "platform/scene/Scene.h"
#include "shell/AdSlots.h"

// The menu's advertising controller: starts the SDK, keeps the loading overlay up for 5 s of game
// time, then loads the top banner; preloads one interstitial at once. The banner view and the
// interstitial live in `slots` and go with the component.
class ADS : public platform::Component {
 public:
  platform::Ref<platform::GameObject> loading;  // overlay hidden after the start-up delay
  AdSlots slots;

  static inline bool interIsShow = false;  // declared by the game, no behaviour
  static inline int ads = 0;               // likewise

  ADS() = default;
  ADS(const ADS& other) : platform::Component(other), loading(other.loading) {}

  void LoadAdBanner() { slots.LoadAdBanner(); }
  void CreateBannerView() { slots.CreateBannerView(); }
  void ShowAd() { slots.ShowAd(); }
  void HideAd() { slots.HideAd(); }
  void DestroyAd() { slots.DestroyAd(); }
  void LoadInterstitialAd() { slots.LoadInterstitialAd(); }
  void ShowAdInter() { slots.ShowAdInter(); }

  void Start() override;
  /// Takes the SDK's answers on the main thread.
  void Update() override { slots.Drain(); }

 private:
  platform::Routine StartUp();
};
