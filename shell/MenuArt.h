#pragma once

#include <cstdint>
#include <string>

#include "platform/ui/Graphic.h"

// The menu's procedural art: backdrops, panels, buttons and icons drawn from shapes in the graphic's
// colour (which the theme sets), so the menu needs no image files and stays sharp at any size.
// Language-neutral icons stand in for words wherever a phone game would use one.
class MenuArt final : public platform::Graphic {
 public:
  enum class Kind : int32_t {
    Backdrop,  // sky gradient with a city skyline and a road, filling the rect
    Panel,     // rounded card with a soft shadow and a light rim
    Button,    // raised rounded button
    Round,     // raised round button
    Logo,      // the game's name on a slanted ribbon
    Icon,      // just the glyph
    Dots,      // pager: `count` dots, dot `value` lit
    Bar,       // progress bar filled to `value` (0..1)
    Scrim,     // translucent full-rect shade behind a modal
  };
  enum class Glyph : int32_t {
    None,
    Play,
    ArrowLeft,
    ArrowRight,
    Cog,
    Star,
    Shield,
    Home,
    Pause,
    Close,
    Speaker,
    Note,
    Tilt,
    Joystick,
    Pedals,
    Wheel,
    Tune,
    Check,
    Paint,
    Spinner,
  };

  Kind kind = Kind::Panel;
  Glyph glyph = Glyph::None;
  platform::Color accent{1, 1, 1, 1};  // glyph and highlight colour
  float value = 0.0f;                  // Dots: lit index; Bar: fill; Spinner: turn (0..1)
  int32_t count = 5;                   // Dots
  std::string label;                   // Logo text; Button caption drawn beside the glyph

  void Draw(platform::UIDrawList& list, const platform::UIDrawContext& context) const override;
  bool Raycast(platform::Vec2 screen, const platform::UILayout& layout) const override;

  /// Draws glyph `g` in the square around `center` of half-size `r`.
  static void DrawGlyph(platform::UIDrawList& list, Glyph g, platform::Vec2 center, float r, const platform::Color& c,
                        float turn = 0.0f);
};
