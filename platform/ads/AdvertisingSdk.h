#pragma once

#include <functional>
#include <memory>
#include <optional>
#include <string>

#include "platform/ads/AdTypes.h"
#include "platform/ads/BannerView.h"
#include "platform/ads/InterstitialAd.h"

namespace platform {

/// The seam a phone advertising SDK plugs into. Calls come from the main thread; the interstitial
/// completion callback may run on any thread the SDK chooses, so callers hand its result to their
/// main thread (MainThreadQueue) instead of touching game state there.
class AdvertisingSdk {
 public:
  /// Exactly one of ad and error is set.
  using InterstitialLoaded = std::function<void(std::shared_ptr<InterstitialAd> ad, std::optional<LoadAdError> error)>;

  virtual ~AdvertisingSdk() = default;
  /// Starts the SDK; `done` runs once it is ready (on any thread).
  virtual void Initialize(std::function<void()> done) = 0;
  /// A banner slot that is not yet loaded.
  virtual std::unique_ptr<BannerView> CreateBannerView(const std::string& adUnitId, AdSize size,
                                                       AdPosition position) = 0;
  /// Requests one interstitial; `loaded` is called exactly once with the outcome.
  virtual void LoadInterstitial(const std::string& adUnitId, const AdRequest& request, InterstitialLoaded loaded) = 0;

  /// The process-wide SDK: the one installed, else the local house network.
  static AdvertisingSdk& Get();
  /// Replaces the process-wide SDK (a phone build's, or a test's); nullptr goes back to the house network.
  static void Install(std::unique_ptr<AdvertisingSdk> sdk);
};

}  // namespace platform
