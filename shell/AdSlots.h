#pragma once

#include <cstdint>
#include <memory>
#include <string>

#include "platform/ads/AdvertisingSdk.h"
#include "platform/ads/MainThreadQueue.h"

// The banner view and interstitial one advert component holds, with the actions ADS and ADS2 share.
// Main thread only. The interstitial's completion may arrive on the SDK's thread: it is posted to
// `results` and taken in Drain(), which the owner calls every frame, so `_interstitialAd` is only
// ever written on the main thread.
class AdSlots {
 public:
  AdSlots();
  ~AdSlots();
  AdSlots(const AdSlots&) = delete;
  AdSlots& operator=(const AdSlots&) = delete;

  std::shared_ptr<platform::InterstitialAd> _interstitialAd;  // the loaded interstitial, or none
  std::unique_ptr<platform::BannerView> _bannerView;          // the banner view, or none
  std::string _adUnitId;                                      // banner ad unit (Script::AdmobBanner)

  void LoadAdBanner();
  void CreateBannerView();
  void ShowAd();
  void HideAd();
  void DestroyAd();
  void LoadInterstitialAd();
  void ShowAdInter();

  /// Takes the SDK's answers that have arrived (main thread, once a frame).
  void Drain() { results_->Drain(); }
  /// Answers still waiting for Drain (tests).
  bool pending() const { return !results_->empty(); }

 private:
  std::shared_ptr<platform::MainThreadQueue> results_ = platform::MainThreadQueue::Create();
  // Every request gets a number; an answer to an older one is dropped (its advert destroyed).
  std::shared_ptr<uint32_t> latest_ = std::make_shared<uint32_t>(0);
};
