#pragma once

#include "platform/ads/AdTypes.h"

namespace platform {

/// A banner slot created by the advertising SDK. Fills itself when the network answers a Load;
/// nothing is awaited. Main thread only.
class BannerView {
 public:
  virtual ~BannerView() = default;
  virtual void LoadAd(const AdRequest& request) = 0;
  virtual void Show() = 0;
  virtual void Hide() = 0;
  /// Frees the slot; the view does nothing afterwards.
  virtual void Destroy() = 0;
  /// An advert has arrived and the view is not destroyed.
  virtual bool isLoaded() const = 0;
  /// Shown and loaded: on the screen now.
  virtual bool isShowing() const = 0;
};

}  // namespace platform
