#pragma once

#include <atomic>
#include <memory>

#include "platform/ui/Graphic.h"

namespace platform {

/// What the network's worker hands a banner: whether an advert arrived and which. Written on the
/// worker, read by the drawing on the main thread.
struct AdFill {
  std::atomic<bool> filled{false};
  std::atomic<int> creative{0};
};

/// The art of a house advert: a banner strip or a full-screen card with one of the game's cars on a
/// sunset sky, its name and a call to action. Drawn from shapes, no image files.
class HouseAdGraphic final : public Graphic {
 public:
  enum class Format { Banner, Interstitial };
  Format format = Format::Banner;
  int creative = 0;  // LocalAdNetwork::CreativeAt; a fill, when set, decides instead
  /// Banner slot: nothing is drawn or hit until the network has filled it.
  std::shared_ptr<const AdFill> fill;

  void Draw(UIDrawList& list, const UIDrawContext& context) const override;
  bool Raycast(Vec2 screen, const UILayout& layout) const override;
};

}  // namespace platform
