/*
 * Keeps one SDK in a function-local static, creating the house network on demand; Install destroys
 * the previous SDK, so references from Get end there.
 */
#include "platform/ads/AdvertisingSdk.h"

#include "platform/ads/LocalAdNetwork.h"

namespace platform {

namespace {
std::unique_ptr<AdvertisingSdk>& Installed() {
  static std::unique_ptr<AdvertisingSdk> sdk;
  return sdk;
}
}  // namespace

AdvertisingSdk& AdvertisingSdk::Get() {
  auto& sdk = Installed();
  if (!sdk) sdk = std::make_unique<LocalAdNetwork>();
  return *sdk;
}

void AdvertisingSdk::Install(std::unique_ptr<AdvertisingSdk> sdk) { Installed() = std::move(sdk); }

}  // namespace platform
