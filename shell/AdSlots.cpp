/*
 * Owns one banner and one interstitial, and replaces each only after destroying the old one.
 * Interstitial answers travel from the SDK's callback through the queue to the main thread, where
 * the request number decides whether they are kept.
 */
#include "shell/AdSlots.h"

#include <optional>

#include "platform/core/Log.h"
#include "shell/Script.h"

using namespace platform;

AdSlots::AdSlots() : _adUnitId(Script::AdmobBanner) {}

AdSlots::~AdSlots() {
  DestroyAd();
  if (_interstitialAd) _interstitialAd->Destroy();
}

void AdSlots::LoadAdBanner() {
  if (!_bannerView) CreateBannerView();
  const AdRequest request;
  Log::Info("Loading banner ad.");
  _bannerView->LoadAd(request);
}

void AdSlots::CreateBannerView() {
  Log::Info("Creating banner view.");
  // The old view is destroyed first, so two banners are never held at once.
  if (_bannerView) DestroyAd();
  _bannerView = AdvertisingSdk::Get().CreateBannerView(_adUnitId, AdSize::Banner, AdPosition::Top);
  Log::Info("Banner view created.");
}

void AdSlots::ShowAd() {
  if (!_bannerView) return;
  Log::Info("Showing banner view.");
  _bannerView->Show();
}

void AdSlots::HideAd() {
  if (!_bannerView) return;
  Log::Info("Hiding banner view.");
  _bannerView->Hide();
}

void AdSlots::DestroyAd() {
  if (!_bannerView) return;
  Log::Info("Destroying banner view.");
  _bannerView->Destroy();
  _bannerView.reset();
}

void AdSlots::LoadInterstitialAd() {
  if (_interstitialAd) {
    _interstitialAd->Destroy();
    _interstitialAd.reset();
  }
  Log::Info("Loading the interstitial ad.");
  // Numbered before the request is sent, so that any earlier one still under way becomes outdated
  // at once.
  const uint32_t request = ++*latest_;
  // Runs on the SDK's thread: touches nothing but the queue it captured by value.
  auto loaded = [queue = results_, latest = std::weak_ptr<uint32_t>(latest_), slots = this, request](
                    std::shared_ptr<InterstitialAd> ad, std::optional<LoadAdError> error) {
    queue->Post([latest, slots, request, ad = std::move(ad), error = std::move(error)]() mutable {
      // Main thread. The slots are alive exactly while `latest` is (both die with the component).
      std::shared_ptr<uint32_t> current = latest.lock();
      // If request 1 is pending when request 2 starts, the counter reads 2 and answer 1 destroys
      // its advert instead of storing it.
      if (!current || *current != request) {
        if (ad) ad->Destroy();
        return;
      }
      if (!ad || error) {
        Log::Error("interstitial ad failed to load an ad with error : " + (error ? error->ToString() : std::string()));
        if (ad) ad->Destroy();
        return;
      }
      Log::Info("Interstitial ad loaded with response : " + ad->GetResponseInfo());
      slots->_interstitialAd = std::move(ad);
    });
  };
  AdvertisingSdk::Get().LoadInterstitial(Script::AdmobInter, AdRequest{}, std::move(loaded));
}

void AdSlots::ShowAdInter() {
  // Showing does not release the advert; it stays held until the next load or the destructor.
  if (!_interstitialAd || !_interstitialAd->CanShowAd()) {
    Log::Error("Interstitial ad is not ready yet.");
    return;
  }
  Log::Info("Showing interstitial ad.");
  _interstitialAd->Show();
}
