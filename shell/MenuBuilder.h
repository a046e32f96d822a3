#pragma once

#include <functional>
#include <string>

#include "platform/core/Math.h"
#include "platform/ui/Text.h"
#include "shell/MenuArt.h"

namespace platform {
class Button;
class GameObject;
class Slider;
class Toggle;
class Transform;
class World;
}  // namespace platform

// Builds menu widgets in code: the menus are laid out for a landscape phone (844 x 390 canvas units,
// scaled with the screen height) and every widget that a player or an input script taps has a
// stable object name.
class MenuBuilder {
 public:
  static constexpr float kReferenceWidth = 844.0f;
  static constexpr float kReferenceHeight = 390.0f;

  explicit MenuBuilder(platform::World& world) : world_(world) {}

  /// A root canvas scaled from the reference size by the screen height.
  platform::GameObject* Canvas(const std::string& name, int sortingOrder) const;
  /// A rect under `parent`: anchor point (fractions of the parent), offset from it, size, pivot.
  platform::GameObject* Rect(platform::GameObject* parent, const std::string& name, platform::Vec2 anchor,
                             platform::Vec2 offset, platform::Vec2 size, platform::Vec2 pivot = {0.5f, 0.5f}) const;
  /// A rect stretched over its parent.
  platform::GameObject* Fill(platform::GameObject* parent, const std::string& name) const;
  /// Art on an object.
  MenuArt* Art(platform::GameObject* go, MenuArt::Kind kind, const platform::Color& color,
               MenuArt::Glyph glyph = MenuArt::Glyph::None, const platform::Color& accent = {1, 1, 1, 1}) const;
  /// A label filling an object of its own under `parent`.
  platform::Text* Label(platform::GameObject* parent, const std::string& name, const std::string& text, float size,
                        platform::Vec2 anchor, platform::Vec2 offset, platform::Vec2 rectSize,
                        platform::TextAnchor alignment = platform::TextAnchor::MiddleCenter,
                        const platform::Color& color = {1, 1, 1, 1}) const;
  /// A button on an object that already draws something; `onClick` runs on every click.
  platform::Button* Clickable(platform::GameObject* go, std::function<void()> onClick) const;
  /// A horizontal slider (track, fill, handle) from min to max.
  platform::Slider* Slider(platform::GameObject* parent, const std::string& name, platform::Vec2 anchor,
                           platform::Vec2 offset, platform::Vec2 size, float min, float max,
                           const platform::Color& fill) const;
  /// A toggle drawn as a switch: the knob shows while on.
  platform::Toggle* Switch(platform::GameObject* parent, const std::string& name, platform::Vec2 anchor,
                           platform::Vec2 offset, const platform::Color& on) const;

  platform::World& world() const { return world_; }

 private:
  platform::World& world_;
};
