#pragma once

#include <string>

namespace platform {

/// What an advert is asked for with. The house network and the phone SDKs take it empty.
struct AdRequest {};

/// The SDK's standard banner: 320 x 50 density-independent pixels.
enum class AdSize { Banner };

/// Where a banner sits on the screen.
enum class AdPosition { Top, Bottom };

/// Why a load failed, in the network's words.
struct LoadAdError {
  int code = 0;
  std::string message;
  /// Printable text for the log.
  std::string ToString() const { return "code " + std::to_string(code) + ": " + message; }
};

}  // namespace platform
