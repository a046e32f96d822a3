/*
 * Turns SDK requests into text lines in `calls` and parks interstitial callbacks in `pending`
 * until Answer() runs the oldest one. Initialization and banner calls finish inside the call
 * itself. Both lists are touched only under `mutex`, which lets a test answer from another thread
 * while the component runs.
 */
#pragma once

#include <memory>
#include <mutex>
#include <string>
#include <vector>

#include "platform/ads/AdvertisingSdk.h"

// An SDK that records what it is asked and answers interstitial loads only when the test says so
// (from any thread). Banner views report their calls into `calls`.
class FakeAdvertisingSdk final : public platform::AdvertisingSdk {
 public:
  struct Interstitial final : platform::InterstitialAd {
    bool shown = false, destroyed = false;
    // Showing uses the advert up: after Show() or Destroy() it can't be shown again.
    bool CanShowAd() const override { return !shown && !destroyed; }
    void Show() override { shown = true; }
    void Destroy() override { destroyed = true; }
    std::string GetResponseInfo() const override { return "fake response"; }
  };
  struct Banner final : platform::BannerView {
    explicit Banner(FakeAdvertisingSdk& sdk, int id) : sdk_(sdk), id_(id) {}
    void LoadAd(const platform::AdRequest&) override { sdk_.Note("load " + std::to_string(id_)); }
    void Show() override { sdk_.Note("show " + std::to_string(id_)); }
    void Hide() override { sdk_.Note("hide " + std::to_string(id_)); }
    void Destroy() override { sdk_.Note("destroy " + std::to_string(id_)); }
    bool isLoaded() const override { return false; }
    bool isShowing() const override { return false; }
    FakeAdvertisingSdk& sdk_;
    int id_;
  };

  void Initialize(std::function<void()> done) override {
    Note("initialize");
    if (done) done();
  }
  std::unique_ptr<platform::BannerView> CreateBannerView(const std::string& adUnitId, platform::AdSize,
                                                         platform::AdPosition position) override {
    // Ids start at 1 and rise by one, so the first view is logged as "create 1" and its later
    // calls as "load 1" or "hide 1".
    Note("create " + std::to_string(++banners) + " " + adUnitId +
         (position == platform::AdPosition::Top ? " top" : " bottom"));
    return std::make_unique<Banner>(*this, banners);
  }
  void LoadInterstitial(const std::string& adUnitId, const platform::AdRequest&, InterstitialLoaded loaded) override {
    // Note() locks the same non-recursive mutex, so it has to return before the lock below is
    // taken.
    Note("interstitial " + adUnitId);
    std::lock_guard<std::mutex> lock(mutex);
    pending.push_back(std::move(loaded));
  }

  // Answers the oldest pending interstitial request (on the calling thread).
  std::shared_ptr<Interstitial> Answer(bool succeed) {
    // Moved out under the lock but called after its release, so a callback may request another
    // interstitial without deadlocking.
    InterstitialLoaded cb;
    {
      std::lock_guard<std::mutex> lock(mutex);
      // Null here means nothing was pending; a failed answer returns null too.
      if (pending.empty()) return nullptr;
      cb = std::move(pending.front());
      pending.erase(pending.begin());
    }
    if (!succeed) {
      cb(nullptr, platform::LoadAdError{3, "No fill."});
      return nullptr;
    }
    auto ad = std::make_shared<Interstitial>();
    // The caller shares ownership with the callback, so a test can read `shown` and `destroyed`
    // afterwards.
    cb(ad, std::nullopt);
    return ad;
  }
  void Note(const std::string& s) {
    std::lock_guard<std::mutex> lock(mutex);
    calls.push_back(s);
  }
  std::vector<std::string> Calls() {
    std::lock_guard<std::mutex> lock(mutex);
    return calls;
  }

  std::mutex mutex;
  std::vector<InterstitialLoaded> pending;
  std::vector<std::string> calls;
  int banners = 0;
};
