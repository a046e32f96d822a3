#pragma once

#include <string>

namespace platform {

/// A loaded full-screen advert. Main thread only.
class InterstitialAd {
 public:
  virtual ~InterstitialAd() = default;
  /// Loaded, not yet shown, not destroyed.
  virtual bool CanShowAd() const = 0;
  virtual void Show() = 0;
  virtual void Destroy() = 0;
  /// Printable description of the network's response, for the log.
  virtual std::string GetResponseInfo() const = 0;
};

}  // namespace platform
